// Opens the windows that list the tables the login reads whole on a data file at
// the bounds its gate takes (tests/support/BoundTables: the accounts and their
// column layouts, the remembered values, 2,000 big classes with 20,000 small
// classes under the first, 20,000 cities in the first province, the property lists
// and the lot tool's tables at their most rows, every text at its limit), beside a
// register of N suppliers: the login (the click on 登录 until the main window and its
// category tree are painted), 随机抽签 (F5), the supplier editor on a supplier in the
// class and province with every list at its bound, the settings window and each of
// its pages, the accounts, the lot tool with its values, picks and draw. Each from
// the command until shown and painted, first run and repeats; beside it the raw read
// of the rows the window lists, on a connection of its own. The peak resident
// memory over the whole session.
//
// QT_QPA_PLATFORM=offscreen boundwindows_bench [N] [--no-gate] [--fill-only] (N by default 100000)
// --no-gate leaves out the gate's check that the file is one it takes; --fill-only
// only makes the file (kept in the cache below, when one is named).
// With SUPPLIERLIST_BENCH_CACHE=<folder> the filled file is kept there and reused.

#include "AppError.h"
#include "BenchRegister.h"
#include "BoundTables.h"
#include "Controls.h"
#include "DataFileGate.h"
#include "DataFileKey.h"
#include "Database.h"
#include "DrawWindows.h"
#include "MachineLoad.h"
#include "PasswordHash.h"
#include "ProcessMemory.h"
#include "ProgramState.h"
#include "RecordsWindows.h"
#include "SettingsPages.h"
#include "SupplierDrawIndex.h"
#include "SupplierSearchIndex.h"
#include "frmCQ.h"
#include "frmCqHistory.h"
#include "frmCqRand.h"
#include "frmCqValue.h"
#include "frmInfo.h"
#include "frmLogin.h"
#include "frmMain.h"
#include "frmRand2.h"
#include "frmSet.h"
#include "frmUsers.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QTabBar>
#include <cstdio>
#include <memory>

namespace {

frmMain* shownMain = nullptr;
// The highest peak reported: each login counts the peak afresh.
double highestPeak = 0;

// The window made, shown and painted, as the user waits for it.
template <typename Make> double shownAndPainted(Make make) {
    std::unique_ptr<QWidget> window;
    const double ms = milliseconds([&] {
        window.reset(make());
        window->show();
        QApplication::processEvents();
        window->repaint();
    });
    window.reset();
    QApplication::processEvents();
    return ms;
}

// The rows of `queries` read on a connection of its own: what the window lists, at its rawest.
double rawRead(const QString& path, const QStringList& queries, const QVariantList& params = {}) {
    Database reader;
    reader.open(path, DataFileKey::builtIn());
    return milliseconds([&] {
        for (const QString& sql : queries) {
            qint64 rows = 0;
            reader.forEachRowView(sql, sql.contains(u'?') ? params : QVariantList(),
                                  [&rows](const RowView& row) {
                                      rows += row.columnCount() > 0;
                                      return true;
                                  });
        }
    });
}

void report(const char* what, const Rounds& window, const Rounds& floor) {
    highestPeak = qMax(highestPeak, statusMegabytes("VmHWM:"));
    std::printf("  %-44s %s; raw %s; resident %.0f MB, peak %.0f MB\n", what, qPrintable(window.text()),
                qPrintable(floor.text()), statusMegabytes("VmRSS:"), statusMegabytes("VmHWM:"));
}

// The click on 登录 until the main window is painted, its list and category tree shown.
double loginThroughWindow(const BenchDataFile& file) {
    delete shownMain;
    shownMain = nullptr;
    reopenAsAtStart(file);
    frmLogin login(programSession());
    login.loadWindow();
    login.show();
    login.allowLogin();
    QApplication::processEvents();
    control<QLineEdit>(&login, QStringLiteral("txtPassword"))->setText(QStringLiteral("admin"));
    const double ms = milliseconds([&] {
        login.cmd_OK_Click();
        QApplication::processEvents();
        if (shownMain)
            shownMain->repaint();
    });
    return shownMain ? ms : -1;
}

const QStringList& loginTables() {
    static const QStringList queries = {
        QStringLiteral("SELECT * FROM Users"),
        QStringLiteral("SELECT * FROM selCol WHERE userName = 'admin'"),
        QStringLiteral("SELECT * FROM BigClass"),
        QStringLiteral("SELECT * FROM SmallClass"),
        QStringLiteral("SELECT * FROM publicSet"),
    };
    return queries;
}

const QStringList& drawTables() {
    static const QStringList queries = {
        QStringLiteral("SELECT * FROM BigClass"),
        QStringLiteral("SELECT * FROM Province"),
        QStringLiteral("SELECT * FROM moneyType"),
        QStringLiteral("SELECT * FROM Pro1"),
        QStringLiteral("SELECT * FROM Pro2"),
        QStringLiteral("SELECT * FROM Pro3"),
        QStringLiteral("SELECT * FROM Pro4"),
        QStringLiteral("SELECT * FROM Pro5"),
        QStringLiteral("SELECT * FROM Pro6"),
        QStringLiteral("SELECT * FROM Basic WHERE Field = 'CopProperty' ORDER BY lastUsed DESC LIMIT 500"),
    };
    return queries;
}

void measure(const BenchDataFile& file, const QString& lot) {
    const QString path = file.path();
    const Rounds login = rounds([&] { return loginThroughWindow(file); });
    // Its floor: the password's check at the program's cost, and the tables it lists read.
    const QString storedHash =
        dbConn->query(QStringLiteral("SELECT Password FROM Users WHERE Name = 'admin'"))
            .text(0, QStringLiteral("Password"));
    report("login: 登录 to the main window painted", login, rounds([&] {
               return milliseconds([&] { PasswordHash::verify(storedHash, QStringLiteral("admin")); }) +
                      rawRead(path, loginTables());
           }));
    if (!shownMain)
        return;
    frmMain& main = *shownMain;
    programSession().copy<SupplierSearchIndex>().waitUntilReady();
    std::printf("  the list's copy loaded: resident %.0f MB, peak %.0f MB\n", statusMegabytes("VmRSS:"),
                statusMegabytes("VmHWM:"));

    report("随机抽签 (F5)", rounds([&] {
               return shownAndPainted([&] { return new frmRand2(&main, main.session(), drawHostOf(main)); });
           }),
           rounds([&] { return rawRead(path, drawTables()); }));
    programSession().copy<SupplierDrawIndex>().waitUntilReady();
    {
        // The conditions the bound makes longest: the big class and province whose lists are whole.
        frmRand2 window(&main, main.session(), drawHostOf(main));
        window.show();
        QApplication::processEvents();
        const auto choose = [&](const char* box, const char* tick) {
            auto* list = control<QComboBox>(window, QString::fromLatin1(box), 0);
            control<QCheckBox>(window, QString::fromLatin1(tick), 0)->setChecked(false);
            list->setCurrentIndex(0);
            QApplication::processEvents();
            return milliseconds([&] {
                control<QCheckBox>(window, QString::fromLatin1(tick), 0)->setChecked(true);
                list->setCurrentIndex(1);
                QApplication::processEvents();
                window.repaint();
            });
        };
        report("  F5: 大类 ticked, the first (20,000 small classes)",
               rounds([&] { return choose("comBigClass", "chkBigClass"); }),
               rounds([&] { return rawRead(path, {QStringLiteral("SELECT * FROM SmallClass")}); }));
        report("  F5: 省份 ticked, the first (20,000 cities)",
               rounds([&] { return choose("comProvince", "chkProvince"); }),
               rounds([&] { return rawRead(path, {QStringLiteral("SELECT * FROM City")}); }));
    }

    const QStringList editorTables = {
        QStringLiteral("SELECT * FROM Supplier WHERE ID = 1"),
        QStringLiteral("SELECT * FROM BigClass"),
        QStringLiteral(
            "SELECT * FROM SmallClass WHERE BigClass = (SELECT bigClass FROM Supplier WHERE ID = 1)"),
        QStringLiteral("SELECT * FROM Province"),
        QStringLiteral("SELECT * FROM City WHERE Province = (SELECT Province FROM Supplier WHERE ID = 1)"),
        QStringLiteral("SELECT * FROM moneyType"),
        QStringLiteral("SELECT * FROM Pro1"),
        QStringLiteral("SELECT * FROM Pro2"),
        QStringLiteral("SELECT * FROM Pro3"),
        QStringLiteral("SELECT * FROM Pro4"),
        QStringLiteral("SELECT * FROM Pro5"),
        QStringLiteral("SELECT * FROM Pro6"),
        QStringLiteral("SELECT * FROM Basic WHERE Field = 'CopProperty' ORDER BY lastUsed DESC LIMIT 500"),
        QStringLiteral("SELECT * FROM Basic WHERE Field = 'CopoPersonDuty' ORDER BY lastUsed DESC LIMIT 500"),
        QStringLiteral(
            "SELECT * FROM Basic WHERE Field = 'ContactPersonDuty' ORDER BY lastUsed DESC LIMIT 500"),
    };
    report("the supplier editor (修改, every list at its bound)", rounds([&] {
               return milliseconds([&] {
                   frmInfo::modify(main, 1);
                   frmInfo* editor = frmInfo::instance();
                   while (editor && editor->tmrRead.isActive())
                       QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
                   QApplication::processEvents();
                   if (editor)
                       editor->repaint();
               });
           }),
           rounds([&] { return rawRead(path, editorTables); }));
    delete frmInfo::instance();
    QApplication::processEvents();

    report("参数设置 (the settings window)", rounds([&] {
               return shownAndPainted(
                   [&] { return new frmSet(main.session(), &main, SettingsPages::PublicSettings); });
           }),
           rounds([&] { return rawRead(path, {QStringLiteral("SELECT * FROM publicSet")}); }));
    const std::pair<int, QStringList> pages[] = {
        {SettingsPages::RememberedValues,
         {QStringLiteral("SELECT * FROM Basic WHERE Field = 'Address' ORDER BY lastUsed DESC LIMIT 500")}},
        {SettingsPages::PropertyLists, {QStringLiteral("SELECT * FROM Pro1")}},
        {SettingsPages::ProjectFields, {QStringLiteral("SELECT * FROM publicSet")}},
        {SettingsPages::Regions,
         {QStringLiteral("SELECT * FROM Province"),
          QStringLiteral("SELECT * FROM City WHERE Province = (SELECT ID FROM Province ORDER BY Sort, ID "
                         "LIMIT 1)")}},
    };
    for (const auto& [tab, queries] : pages) {
        const QByteArray what = QStringLiteral("  its page %1 opened on it").arg(tab).toUtf8();
        report(what.constData(), rounds([&, tab = tab] {
                   return shownAndPainted([&] { return new frmSet(main.session(), &main, tab); });
               }),
               rounds([&, queries = queries] { return rawRead(path, queries); }));
    }

    report("用户管理 (the accounts)", rounds([&] {
               return shownAndPainted([&] {
                   auto* window = new frmUsers(main.session(), &main);
                   window->loadWindow(main.listStyleSheet());
                   return window;
               });
           }),
           rounds([&] { return rawRead(path, {QStringLiteral("SELECT * FROM Users")}); }));

    report("抽签工具 (the lot tool)", rounds([&] {
               return shownAndPainted([&] {
                   auto* window = new frmCQ(main.session(), &main);
                   window->showList();
                   return window;
               });
           }),
           rounds([&] { return rawRead(path, {QStringLiteral("SELECT * FROM CQ")}); }));
    report("  the first lot's values", rounds([&] {
               return shownAndPainted([&] {
                   auto* window = new frmCqValue(main.session(), lot, 1, &main);
                   window->loadWindow(main.listStyleSheet());
                   return window;
               });
           }),
           rounds([&] {
               return rawRead(path, {QStringLiteral("SELECT * FROM cqValue WHERE cqName = ?")}, {lot});
           }));
    report("  the first lot's picks", rounds([&] {
               return shownAndPainted([&] {
                   auto* window = new frmCqHistory(main.session(), lot, 1, &main);
                   window->showList();
                   return window;
               });
           }),
           rounds([&] {
               return rawRead(path, {QStringLiteral("SELECT * FROM cqHistory WHERE cqName = ?")}, {lot});
           }));
    QStringList values;
    Database reader;
    reader.open(path, DataFileKey::builtIn());
    const RecordSet rows =
        reader.query(QStringLiteral("SELECT cqValue FROM cqValue WHERE cqName = ? ORDER BY Sort"), {lot});
    for (qint64 row = 0; row < rows.rowCount(); ++row)
        values << rows.text(row, QStringLiteral("cqValue"));
    report("  its draw with every value", rounds([&] {
               return shownAndPainted([&] { return new frmCqRand(main.session(), lot, values); });
           }),
           rounds([&] {
               return rawRead(path, {QStringLiteral("SELECT cqValue FROM cqValue WHERE cqName = ?")}, {lot});
           }));

    report("the category tree read again (刷新)", timedRounds([&] {
               main.showTree();
               QApplication::processEvents();
               main.repaint();
           }),
           rounds([&] {
               return rawRead(path, {QStringLiteral("SELECT * FROM BigClass"),
                                     QStringLiteral("SELECT * FROM SmallClass")});
           }));
    delete shownMain;
    shownMain = nullptr;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QStringList arguments = app.arguments();
    const bool gate = arguments.removeAll(QStringLiteral("--no-gate")) == 0;
    const bool fillOnly = arguments.removeAll(QStringLiteral("--fill-only")) > 0;
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    qputenv("QT_LOGGING_RULES", "qt.qpa.*=false");
    answerMessageBoxesWithOk();
    const qint64 size = arguments.size() > 1 ? arguments.at(1).toLongLong() : 100000;

    BenchDataFile file;
    const double filled = milliseconds([&] {
        const bool copied = fillOrCopyCached(file, "SUPPLIERLIST_BENCH_CACHE",
                                             QStringLiteral("bounds-suppliers-%1.dll").arg(size), [size] {
                                                 fillSuppliers(size);
                                                 BoundTables::fill(*dbConn);
                                             });
        if (copied)
            dbConn->open(file.path(), DataFileKey::builtIn());
    });
    if (fillOnly)
        return 0;
    // The program's own cost for the password, as an office's is stored; admin logged in
    // last, so the login window offers it first.
    PasswordHash::setCost(PasswordHash::interactiveCost());
    dbConn->execute(QStringLiteral("UPDATE Users SET Password = ?, lastLogin = '2026-12-16 08:00:00' "
                                   "WHERE Name = 'admin'"),
                    {PasswordHash::hash(QStringLiteral("admin"))});
    const QString lot = dbConn->query(QStringLiteral("SELECT cqName FROM CQ ORDER BY Sort, cqName LIMIT 1"))
                            .text(0, QStringLiteral("cqName"));
    dbConn->close();
    std::printf("every table the login reads whole at its bound, texts at their limits: filled or copied in "
                "%.1f s, "
                "data file %.0f MB; load %s\n",
                filled / 1000, QFileInfo(file.path()).size() / 1048576.0, qPrintable(loadAverage()));
    if (gate) {
        const QString staged = file.path() + QStringLiteral(".staged");
        QFile::copy(file.path(), staged);
        try {
            const double ms =
                milliseconds([&] { DataFileGate::admit(staged, QFileInfo(file.path()).path() + u'/'); });
            std::printf("the gate takes it (%.1f s)\n", ms / 1000);
        } catch (const AppError& error) {
            std::printf("the gate refuses it: %s\n", qPrintable(error.description()));
            return 1;
        }
        QFile::remove(staged);
    }

    registerDrawWindows();
    registerRecordsWindows();
    frmLogin::setWhileWaiting([](const Session& session) { session.copy<SupplierSearchIndex>().prepare(); });
    frmLogin::setMainWindowOpener([](frmLogin* login) {
        shownMain = new frmMain(login->session());
        if (!shownMain->loadWindow(login)) {
            delete shownMain;
            shownMain = nullptr;
            return false;
        }
        shownMain->resize(1024, 700);
        shownMain->show();
        return true;
    });
    resetMemoryToIdle();
    std::printf("%lld suppliers; idle %.0f MB\n", size, statusMegabytes("VmRSS:"));
    measure(file, lot);
    std::printf("peak resident over the session %.0f MB; load %s\n",
                qMax(highestPeak, statusMegabytes("VmHWM:")), qPrintable(loadAverage()));
    return 0;
}
