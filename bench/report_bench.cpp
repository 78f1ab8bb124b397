// Measures the project report of a project with 99 drawn suppliers (a third
// not confirmed, a third from supplementary draws), three draw conditions,
// the twelve custom fields and a long memo, over a register of 20,000
// suppliers: the workbook alone and the whole command of the report window.
//
// QT_QPA_PLATFORM=offscreen report_bench [runs]   (default 10)

#include "AppState.h"
#include "BenchRegister.h"
#include "Controls.h"
#include "Desktop.h"
#include "HistoryReport.h"
#include "MessageBox.h"
#include "ProgramState.h"
#include "frmHistoryReport.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Keeps the finished workbook on disk instead of opening it.
class KeepDesktop : public Desktop {
public:
    // Both overrides answer true and do nothing, so no viewer starts during the timed runs and the
    // finished workbook stays at its output path for the copy at the end.
    bool openUrl(const QUrl&) override { return true; }
    bool startProgram(const QString&, const QStringList&) override { return true; }
};

// One transaction for every insert. The memo is 50 repeats of 40 characters plus CRLF, so 2,100
// characters.
void addProject() {
    Transaction fill(*dbConn);
    dbConn->execute(
        QStringLiteral("INSERT INTO Project (prjNo, Name, Address, pbTime, userName, rndTime, Memo) "
                       "VALUES ('ZB2026-099', '市人民医院医疗设备采购项目', '市政府采购中心三楼', "
                       "'2026-12-20 09:30:00', 'admin', '2026-12-14 10:00:00', ?)"),
        {QString(40, QChar(u'备')).append(QStringLiteral("\r\n")).repeated(50)});
    // The publicSet update has no WHERE, so it sets every row's field names. The Project update
    // likewise sets every project's values.
    for (int i = 1; i <= 12; ++i) {
        dbConn->execute(QStringLiteral("UPDATE publicSet SET P_Field%1 = ?").arg(i),
                        {QStringLiteral("字段%1").arg(i)});
        dbConn->execute(QStringLiteral("UPDATE Project SET P_Field%1 = ?").arg(i),
                        {QStringLiteral("内容%1").arg(i)});
    }
    // Conditions get IDs 1 to 3, which the drawn rows below point at.
    for (int c = 1; c <= 3; ++c)
        dbConn->execute(QStringLiteral("INSERT INTO rndCondition (ID, SQL, TXT) VALUES (?, 'x', ?)"),
                        {c, QStringLiteral("大类：类别%1\r\n星级：三星以上\r\n地区：北京、上海").arg(c)});
    // Supplier IDs run 7, 157, … up to 98*150+7 = 14707, inside the 20,000 filled. n/33+1 gives
    // condition 1 for n 0–32, 2 for 33–65 and 3 for 66–98. Rows with n ≥ 33 get a reRndTime.
    // Confirm is false where n%3 == 1, which is 33 of the 99.
    for (int n = 0; n < 99; ++n)
        dbConn->execute(
            QStringLiteral("INSERT INTO P_S (Project, Supplier, rndCondition, reRndTime, Confirm) "
                           "VALUES ('ZB2026-099', ?, ?, ?, ?)"),
            {n * 150 + 7, n / 33 + 1, n >= 33 ? QVariant(QStringLiteral("2026-12-15 14:00:00")) : QVariant(),
             n % 3 != 1});
    fill.commit();
}

// The first run apart from the others: the first report of the process meets the cold template and caches.
void report(const char* what, std::vector<double> times) {
    // `times` is taken by value, so the erase and sort leave the caller's vector alone. With a
    // single run nothing is erased, and that run is also the min, median and max. With 9 left the
    // median is times[4].
    const double first = times.front();
    if (times.size() > 1)
        times.erase(times.begin());
    std::sort(times.begin(), times.end());
    double sum = 0;
    for (double t : times)
        sum += t;
    std::printf("%-28s first %7.1f ms  then min %7.1f ms  median %7.1f ms  max %7.1f ms  mean %7.1f ms\n",
                what, first, times.front(), times[times.size() / 2], times.back(),
                sum / double(times.size()));
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // atoi gives 0 for text that is not a number, so the count is lifted to at least one run.
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 10;
    BenchDataFile data;
    QDir().mkpath(appPath + QStringLiteral("Support/MOD"));
    // The template is put where HistoryReport::templatePath() says it is looked for.
    QFile::copy(QStringLiteral(TENVORA_SUPPORT_BUILD_DIR "/MOD/History.xltx"), HistoryReport::templatePath());
    QTemporaryDir temp;
    tempPath = temp.path() + QStringLiteral("/");
    KeepDesktop desktop;
    Desktop::setInstance(&desktop);
    QStringList shown;
    // Every box's text is kept and answered Ok. Any box shown makes main return 1.
    MessageBox::setHandler([&shown](const MessageBox::Request& request) {
        shown << request.text;
        return QMessageBox::Ok;
    });

    fillSuppliers(20000);
    addProject();

    // The stored options with all four inclusions switched on, matching the four boxes ticked on
    // the dialog below.
    ReportOptions options = ReportOptions::read(*dbConn);
    options.includeNotConfirmed = options.includeMemo = options.includeCondition = options.include12Fields =
        true;
    options.signContent = QStringLiteral("抽签人签字:                  监督人签字: ");
    std::vector<double> workbook;
    std::vector<double> window;
    QElapsedTimer timer;
    // Each run times the workbook alone, then a fresh dialog's OK command. The timer restarts
    // after the boxes are ticked, so building the dialog is not counted.
    for (int run = 0; run < runs; ++run) {
        timer.start();
        HistoryReport(*dbConn, QStringLiteral("ZB2026-099"), options).produce({});
        workbook.push_back(double(timer.nsecsElapsed()) / 1e6);

        frmHistoryReport dialog(programSession(), QStringLiteral("ZB2026-099"), nullptr);
        control<QCheckBox>(dialog, "chkNotConfirmed")->setChecked(true);
        control<QCheckBox>(dialog, "chkMemo")->setChecked(true);
        control<QCheckBox>(dialog, "chkIncludeCondition")->setChecked(true);
        control<QCheckBox>(dialog, "chkReportDetail")->setChecked(true);
        timer.start();
        dialog.cmdOK_Click();
        window.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::printf("project report, 99 suppliers, 3 conditions, 12 fields, memo; %d runs\n", runs);
    report("workbook (HistoryReport)", workbook);
    report("window command (OK)", window);
    if (!shown.isEmpty())
        std::printf("messages: %s\n", qPrintable(shown.join(QLatin1Char('\n'))));
    const QString keep = QStringLiteral("/tmp/History-bench.xlsx");
    // QFile::copy does not overwrite an existing file, so the last run's copy is removed first.
    QFile::remove(keep);
    QFile::copy(HistoryReport::outputPath(), keep);
    std::printf("last report kept as %s (%lld bytes)\n", qPrintable(keep), QFileInfo(keep).size());
    // Cleared before `desktop` goes out of scope at the end of main.
    Desktop::setInstance(nullptr);
    return shown.isEmpty() ? 0 : 1;
}
