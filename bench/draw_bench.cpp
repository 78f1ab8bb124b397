// Times what the operator waits for in a draw of 99 suppliers: through the shown
// draw window, from the click on OK until the rolling display is painted, and
// from the click on Stop until the result window is shown and painted. Beside
// it, the best raw SQL form of the same work on the same file: one pass for the
// qualifying IDs, the pick, and the picked rows read by ID. Each condition set's
// first draw apart from five repeats, at each register size, in one run.
//
// QT_QPA_PLATFORM=offscreen draw_bench [N ...]   (default 10000 100000 1000000;
// one in ten suppliers is paused). The draw with no condition also at once after
// login, while the memory indexes load.

#include "AppState.h"
#include "ApplicationSetup.h"
#include "BenchRegister.h"
#include "Controls.h"
#include "DataFileKey.h"
#include "DrawPick.h"
#include "DrawWindows.h"
#include "MessageBox.h"
#include "ProgramState.h"
#include "RandomSource.h"
#include "SupplierDrawIndex.h"
#include "SupplierSearchIndex.h"
#include "frmMain.h"
#include "frmRand2.h"
#include "frmResult.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

using Setup = std::function<void(frmRand2&)>;

struct Case {
    const char* name;
    Setup setup;
};

QList<Case> cases() {
    return {
        {"no condition", [](frmRand2&) {}},
        {"capital 100-5000",
         [](frmRand2& w) {
             control<QCheckBox>(w, "chkMoney", 0)->setChecked(true);
             control<QLineEdit>(w, "txtMoney", 0)->setText(QStringLiteral("100"));
             control<QLineEdit>(w, "txtMoney2", 0)->setText(QStringLiteral("5000"));
         }},
        {"scope contains 电子科技",
         [](frmRand2& w) {
             control<QCheckBox>(w, "chkBound", 0)->setChecked(true);
             control<QLineEdit>(w, "txtBound", 0)->setText(QStringLiteral("电子科技"));
         }},
        {"capital >= 100, avoid 外资",
         [](frmRand2& w) {
             control<QCheckBox>(w, "chkMoney", 0)->setChecked(true);
             control<QLineEdit>(w, "txtMoney", 0)->setText(QStringLiteral("100"));
             control<QCheckBox>(w, "chkCopProperty", 1)->setChecked(true);
             control<QComboBox>(w, "comCopProperty", 1)->setEditText(QStringLiteral("外资"));
         }},
        {"class + province + star",
         [](frmRand2& w) {
             control<QCheckBox>(w, "chkBigClass", 0)->setChecked(true);
             control<QComboBox>(w, "comBigClass", 0)->setCurrentIndex(7);
             control<QCheckBox>(w, "chkProvince", 0)->setChecked(true);
             control<QComboBox>(w, "comProvince", 0)->setCurrentIndex(3);
             control<QCheckBox>(w, "chkStar", 0)->setChecked(true);
             control<QComboBox>(w, "comStar", 0)->setCurrentIndex(2);
         }},
    };
}

// One draw through the shown window: OK until the rolling display is painted,
// Stop until the result window is painted; the result is closed unsaved.
bool drawOnce(frmMain& main, const Setup& setup, double* ok, double* stop, CompiledConditions* compiled) {
    frmRand2 window(&main, main.session(), drawHostOf(main));
    setup(window);
    control<QLineEdit>(window, "txtNum")->setText(QStringLiteral("99"));
    window.show();
    QApplication::processEvents();
    window.compileConditions();
    *compiled = window.compiled();
    *ok = milliseconds([&] {
        control<QPushButton>(window, "cmdOK")->click();
        window.repaint();
    });
    if (!window.isRolling())
        return false;
    QElapsedTimer clock;
    QTimer poll;
    poll.setInterval(0);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        frmResult* result = frmResult::instance();
        if (!result || !result->isVisible())
            return;
        poll.stop();
        result->repaint();
        *stop = clock.nsecsElapsed() / 1e6;
        result->reject();
    });
    poll.start();
    clock.start();
    control<QPushButton>(window, "cmdStop")->click();
    return true;
}

// The same work in plain SQL on a connection of its own: the qualifying IDs in
// one pass, the pick, and the picked rows by ID.
double rawSql(Database& db, const CompiledConditions& compiled, qint64* qualifying) {
    return milliseconds([&] {
        std::vector<qint64> ids;
        // Without a condition the narrow paging index holds all the query tests.
        db.forEachRowView(
            QStringLiteral("SELECT ID FROM Supplier ") +
                (compiled.tests.empty() ? QStringLiteral("INDEXED BY Supplier_Paging ") : QString()) +
                QStringLiteral("WHERE ") + compiled.drawWhere,
            compiled.drawParams, [&ids](const RowView& row) {
                ids.push_back(row.integer(0));
                return true;
            });
        *qualifying = qint64(ids.size());
        const qint64 n = std::min<qint64>(99, qint64(ids.size()));
        QString marks;
        QVariantList picked;
        for (qint64 position : pickDistinct(qint64(ids.size()), n, RandomSource::instance())) {
            marks += marks.isEmpty() ? QStringLiteral("?") : QStringLiteral(",?");
            picked << ids[size_t(position)];
        }
        if (!picked.isEmpty())
            db.query(QStringLiteral("SELECT * FROM Supplier WHERE ID IN (") + marks + u')', picked);
    });
}

// A draw with no condition at once after login, each round on the connection
// opened anew and a new main window, so that the memory indexes have only begun
// to load; beside it the time the draw's index took to be ready.
void drawAfterLogin(const BenchDataFile& file) {
    Rounds draw, ready;
    for (int round = 0; round <= Rounds::kRepeats; ++round) {
        reopenAsAtStart(file);
        QElapsedTimer open;
        open.start();
        frmMain main{programSession()};
        main.loadWindow(nullptr);
        main.show();
        double ok = 0, stop = 0;
        CompiledConditions compiled;
        if (!drawOnce(main, cases().front().setup, &ok, &stop, &compiled))
            return;
        draw.add(ok + stop);
        programSession().copy<SupplierDrawIndex>().waitUntilReady();
        ready.add(open.nsecsElapsed() / 1e6);
        programSession().copy<SupplierSearchIndex>().waitUntilReady();
    }
    std::printf("  no condition, at once after login: OK + Stop %s; draw index ready %s after the window "
                "opened\n",
                qPrintable(draw.text(0)), qPrintable(ready.text(0)));
}

void measureSize(const BenchDataFile& file, qint64 size) {
    std::printf("\n%lld suppliers\n", static_cast<long long>(size));
    drawAfterLogin(file);
    reopenAsAtStart(file);
    frmMain main{programSession()};
    main.loadWindow(nullptr);
    main.show();
    // The memory indexes load in the background from the main window's start.
    const double load = milliseconds([] {
        programSession().copy<SupplierSearchIndex>().waitUntilReady();
        programSession().copy<SupplierDrawIndex>().waitUntilReady();
    });
    std::printf("  memory indexes ready %.0f ms after the main window opened\n", load);
    std::printf("  %-26s %9s  %-36s %-18s %s\n", "condition set", "qualify",
                "program: OK + Stop, first | repeats", "(OK / Stop)", "raw SQL, first | repeats");

    std::vector<std::pair<const char*, CompiledConditions>> compiledCases;
    for (const Case& c : cases()) {
        Rounds total, ok, stop;
        CompiledConditions compiled;
        for (int round = 0; round <= Rounds::kRepeats; ++round) {
            double okTime = 0, stopTime = 0;
            if (!drawOnce(main, c.setup, &okTime, &stopTime, &compiled))
                break;
            ok.add(okTime);
            stop.add(stopTime);
            total.add(okTime + stopTime);
        }
        compiledCases.emplace_back(c.name, compiled);
        if (total.empty()) {
            std::printf("  %-26s %9s  fewer than 99 qualify\n", c.name, "");
            continue;
        }
        std::printf("  %-26s %9s  %-36s (%.0f / %.0f)\n", c.name, "", qPrintable(total.text(0)), ok.median(),
                    stop.median());
    }
    std::printf("  memory: resident %.0f MB, peak %.0f MB; draw index %.0f MB, list index %.0f MB\n",
                statusMegabytes("VmRSS:"), statusMegabytes("VmHWM:"),
                programSession().copy<SupplierDrawIndex>().memoryBytes() / 1048576.0,
                programSession().copy<SupplierSearchIndex>().memoryBytes() / 1048576.0);

    Database raw;
    dbConn->readingOpener()(raw);
    for (auto& [name, compiled] : compiledCases) {
        qint64 qualifying = 0;
        const Rounds times = rounds([&] { return rawSql(raw, compiled, &qualifying); });
        std::printf("  %-26s %9lld  raw SQL %s\n", name, static_cast<long long>(qualifying),
                    qPrintable(times.text(0)));
    }
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    setUpApplication(app);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    qputenv("QT_LOGGING_RULES", "qt.qpa.*=false");
    MessageBox::setHandler([](const MessageBox::Request& request) {
        // The result window is closed without saving.
        if (request.buttons & QMessageBox::No)
            return QMessageBox::No;
        std::fprintf(stderr, "box: %s\n", qPrintable(request.text));
        return QMessageBox::Ok;
    });
    QList<qint64> sizes = registerSizes(app.arguments().mid(1));
    std::sort(sizes.begin(), sizes.end());

    BenchDataFile file;
    qint64 filled = 0;
    for (qint64 size : sizes) {
        // A register of this size that supplierlist_bench keeps is copied instead of filled.
        const QString cacheFolder = qEnvironmentVariable("SUPPLIERLIST_BENCH_CACHE");
        if (!cacheFolder.isEmpty() &&
            QFile::exists(QDir(cacheFolder).filePath(QStringLiteral("suppliers-%1.dll").arg(size)))) {
            prepareCachedRegister(file, size, "SUPPLIERLIST_BENCH_CACHE");
            filled = size;
        } else {
            QElapsedTimer filling;
            filling.start();
            fillSuppliers(size - filled);
            filled = size;
            std::printf("(register filled to %lld in %.1f s)\n", static_cast<long long>(size),
                        filling.elapsed() / 1000.0);
        }
        measureSize(file, size);
    }
    return 0;
}
