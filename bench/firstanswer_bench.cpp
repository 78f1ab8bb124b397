// Times the first answers after login, while the memory copies of the register
// load: a quick search by name through the shown main window, and a draw with no
// condition through the draw window (OK until the rolling display is painted),
// each round on the connection opened anew and a new main window. Beside each, in
// the same run and the same conditions (a new window, the copies loading), the
// database's own answer to the same question on a connection of its own: the
// count and the page's IDs, the draw's IDs in one pass. Once on the machine as it
// is and once with every processor kept busy by `stress-ng --cpu 0`, which the
// benchmark starts and stops itself.
//
// QT_QPA_PLATFORM=offscreen firstanswer_bench [N]   (default 1000000)
// With SUPPLIERLIST_BENCH_CACHE=<folder> the filled register is kept there and reused.

#include "AppState.h"
#include "ApplicationSetup.h"
#include "BenchRegister.h"
#include "Controls.h"
#include "Database.h"
#include "DrawWindows.h"
#include "MachineLoad.h"
#include "MessageBox.h"
#include "ProgramState.h"
#include "SupplierDrawIndex.h"
#include "SupplierListFilter.h"
#include "SupplierListQuery.h"
#include "SupplierSearchIndex.h"
#include "frmMain.h"
#include "frmRand2.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <cstdio>

namespace {

const QString kWord = QStringLiteral("金桥电子");

// Held still while a round waits for the copies' loads, which it does not
// measure: below the stress workers in priority, they would take minutes.
BusyMachine* busy = nullptr;

// The program just after login: the connection opened anew and the main window
// shown and painted, its copies of the register loading.
struct AfterLogin {
    explicit AfterLogin(const BenchDataFile& file) {
        reopenAsAtStart(file);
        window.resize(1024, 700);
        window.loadWindow(nullptr);
        window.show();
        QApplication::processEvents();
        window.repaint();
    }
    ~AfterLogin() {
        if (busy)
            busy->pause();
        programSession().copy<SupplierSearchIndex>().waitUntilReady();
        programSession().copy<SupplierDrawIndex>().waitUntilReady();
        if (busy)
            busy->resume();
    }
    frmMain window{programSession()};
};

double searchThroughWindow(const BenchDataFile& file) {
    AfterLogin login(file);
    frmMain& window = login.window;
    return milliseconds([&] {
        for (QAction* item :
             control<QToolButton>(&window, QStringLiteral("toolbarSearch"))->menu()->actions()) {
            if (item->text() == u"供应商名称")
                item->trigger();
        }
        control<QLineEdit>(&window, QStringLiteral("txtKeyWord"))->setText(kWord);
        control<QPushButton>(&window, QStringLiteral("cmdSearch"))->click();
        QApplication::processEvents();
        window.repaint();
    });
}

// The search's count and page of IDs on a connection of its own.
double searchByDatabase(const BenchDataFile& file) {
    AfterLogin login(file);
    Database reader;
    dbConn->readingOpener()(reader);
    const SqlQuery query = SupplierListFilter{SupplierListFilter::Scope::allClasses(),
                                              SupplierListFilter::AllSuppliers, QStringLiteral("Name"), kWord}
                               .query();
    return milliseconds([&] {
        const qint64 total = SupplierListQuery::count(reader, query);
        SupplierListQuery::pageIds(reader, query, total, SupplierListQuery::page(total, 20, 1));
    });
}

double drawThroughWindow(const BenchDataFile& file, CompiledConditions* compiled) {
    AfterLogin login(file);
    frmRand2 window(&login.window, login.window.session(), drawHostOf(login.window));
    control<QLineEdit>(window, "txtNum")->setText(QStringLiteral("99"));
    window.show();
    QApplication::processEvents();
    window.compileConditions();
    *compiled = window.compiled();
    const double ms = milliseconds([&] {
        control<QPushButton>(window, "cmdOK")->click();
        window.repaint();
    });
    return window.isRolling() ? ms : -1;
}

// The draw's candidates in one pass, on a connection of its own.
double drawByDatabase(const BenchDataFile& file, const CompiledConditions& compiled) {
    AfterLogin login(file);
    Database reader;
    dbConn->readingOpener()(reader);
    return milliseconds([&] {
        std::vector<qint64> ids;
        reader.forEachRowView(QStringLiteral("SELECT ID FROM Supplier INDEXED BY Supplier_Paging WHERE ") +
                                  compiled.drawWhere,
                              compiled.drawParams, [&ids](const RowView& row) {
                                  ids.push_back(row.integer(0));
                                  return true;
                              });
    });
}

void measure(const BenchDataFile& file, const char* machine, int rounds) {
    std::printf("\n%s (load %s)\n", machine, qPrintable(loadAverage()));
    Rounds searchWindow, searchDatabase, drawWindow, drawDatabase;
    CompiledConditions compiled;
    // The two forms in turn, so that both meet the same moments of the machine;
    // a first round and repeats, each with a load of the copies (fewer repeats said
    // little on a machine whose load moves, and a busy one moves more).
    for (int round = 0; round < rounds; ++round) {
        searchWindow.add(searchThroughWindow(file));
        searchDatabase.add(searchByDatabase(file));
        drawWindow.add(drawThroughWindow(file, &compiled));
        drawDatabase.add(drawByDatabase(file, compiled));
    }
    const auto row = [](const char* what, const Rounds& window, const Rounds& database) {
        std::printf("  %-40s window %s; database %s; ratio of medians %.2f\n", what,
                    qPrintable(window.text()), qPrintable(database.text()),
                    window.median() / database.median());
    };
    row("quick search by name at once", searchWindow, searchDatabase);
    row("draw, no condition, OK at once", drawWindow, drawDatabase);
    std::printf("  load at the end %s\n", qPrintable(loadAverage()));
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    setUpApplication(app);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    qputenv("QT_LOGGING_RULES", "qt.qpa.*=false");
    answerMessageBoxesWithOk();
    const QList<qint64> sizes = registerSizes(app.arguments().mid(1));
    const qint64 size = app.arguments().size() > 1 ? sizes.front() : 1000000;

    BenchDataFile file;
    prepareCachedRegister(file, size, "SUPPLIERLIST_BENCH_CACHE");
    measure(file, "the machine as it is", 5);

    BusyMachine machine;
    if (!machine.running())
        return 1;
    busy = &machine;
    measure(file, qPrintable(BusyMachine::name()), 9);
    busy = nullptr;
    return 0;
}
