// Measures the draw over a large register: compiling and counting a condition
// set, reading the candidates' IDs and names for the rolling display, the pick
// of 99, a tick of the rolling display, and the memory the names take.
//
// QT_QPA_PLATFORM=offscreen draw_bench [N]   (default 1000000; one in ten suppliers is paused)

#include "AppState.h"
#include "ApplicationSetup.h"
#include "BenchRegister.h"
#include "DrawPick.h"
#include "MessageBox.h"
#include "RandomSource.h"
#include "frmMain.h"
#include "frmRand2.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <cstdio>

namespace {

double residentMegabytes() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return 0;
}

// One condition set: the count query alone, then the window's start of a draw
// (compile, count, read the candidates), and the rolling display's tick.
void measure(frmRand2& window, const char* what) {
    window.compileConditions();
    const CompiledConditions& compiled = window.compiled();
    qint64 qualifying = 0;
    const double count = milliseconds([&] {
        window.compileConditions();
        qualifying =
            dbConn
                ->query(QStringLiteral("SELECT count(*) AS n FROM Supplier WHERE ") + compiled.drawWhere,
                        compiled.drawParams)
                .integer(0, QStringLiteral("n"));
    });
    const double before = residentMegabytes();
    window.txtNum->setText(QStringLiteral("99"));
    const double start = milliseconds([&] { window.cmdOK_Click(); });
    const double names = residentMegabytes() - before;
    const double tick = milliseconds([&] {
                            for (int i = 0; i < 100; ++i)
                                window.Timer1_Timer();
                        }) /
                        100;
    window.reject();
    std::printf("  %-28s %8lld qualify   compile+count %7.1f ms   start of draw %7.1f ms   tick %.3f ms   "
                "names %.0f MB\n",
                what, static_cast<long long>(qualifying), count, start, tick, names);
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    setUpApplication(app);
    MessageBox::setHandler([](const MessageBox::Request& request) {
        std::fprintf(stderr, "box: %s\n", qPrintable(request.text));
        return QMessageBox::Ok;
    });
    const qint64 size = argc > 1 ? QString::fromLocal8Bit(argv[1]).toLongLong() : 1000000;
    BenchDataFile file;
    QElapsedTimer filling;
    filling.start();
    fillSuppliers(size);
    std::printf("%lld suppliers (filled in %.1f s)\n", static_cast<long long>(size),
                filling.elapsed() / 1000.0);

    frmMain main;
    main.loadWindow(nullptr);
    drawMode = 0;
    {
        frmRand2 window(&main);
        measure(window, "no condition");
    }
    {
        frmRand2 window(&main);
        window.chkCopProperty[1]->setChecked(true);
        window.comCopProperty[1]->setEditText(QStringLiteral("外资"));
        window.chkMoney[0]->setChecked(true);
        window.txtMoney[0]->setText(QStringLiteral("100"));
        measure(window, "capital >= 100, avoid nature");
    }
    {
        frmRand2 window(&main);
        window.chkBigClass[0]->setChecked(true);
        window.comBigClass[0]->setCurrentIndex(7);
        measure(window, "one big class");
    }
    const double pick = milliseconds([&] {
                            for (int i = 0; i < 100; ++i)
                                pickDistinct(900000, 99, RandomSource::instance());
                        }) /
                        100;
    std::printf("  pick of 99 among 900,000: %.3f ms\n", pick);
    return 0;
}
