/*
 * Tests frmStat, whose report in RTBox1 counts suppliers per big and small class, ends with a time
 * stamp from a fixed clock, and is saved as RTF at frmStat::reportPath. The counts are read on
 * another thread unless the in-memory SupplierDrawIndex copy is ready. reportFinished waits for
 * the window's signal, and CountHold blocks the counting thread through SupplierCountReading's
 * test hook, so tests can see or close the window mid-count. init installs the clock and the box
 * and desktop recorders, and cleanup removes the clock before releasing the rest. The remaining
 * tests cover the file format, export, a failed save and Escape.
 */
#include "AppState.h"
#include "Clock.h"
#include "Controls.h"
#include "LeftThreads.h"
#include "MessageBoxRecorder.h"
#include "RecordingDesktop.h"
#include "SupplierCountReading.h"
#include "SupplierDrawIndex.h"
#include "TestDataFile.h"
#include "frmStat.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextEdit>
#include <QToolBar>
#include <QtTest>
#include <memory>

// The window's controls by name.
namespace {

QTextEdit* RTBox1(const QObject* window) {
    return control<QTextEdit>(window, QStringLiteral("RTBox1"));
}

} // namespace

namespace {

// Twenty-five U+2500 horizontal line characters, matching the report's separator line.
const QString kSeparator = QString(25, QChar(0x2500));

// Waits until the counts read on their own thread are in the window's report.
bool reportFinished(frmStat& window) {
    // The spy starts listening only here. Tests that count from memory skip this wait, since their
    // report is already complete when the constructor returns. Fails after 30 seconds.
    QSignalSpy finished(&window, &frmStat::reportFinished);
    return finished.wait(30000);
}

// Holds the window's count before it reads, until released (also when the test fails).
class CountHold {
public:
    CountHold() {
        // The hook blocks the counting thread on the semaphore. The lambda holds its own
        // shared_ptr, so the semaphore outlives this object if the thread still waits.
        SupplierCountReading::setHoldForTesting([released = m_released] { released->acquire(); });
    }
    ~CountHold() {
        // Releases before clearing the hook, so a thread already waiting is not left blocked when
        // a test fails early.
        release();
        SupplierCountReading::setHoldForTesting({});
    }
    void release() {
        // 1000 permits let every later acquire pass at once; m_done makes a repeated call do
        // nothing.
        if (!m_done)
            m_released->release(1000);
        m_done = true;
    }

private:
    // Shared with the counting thread, which may still leave it after the test.
    std::shared_ptr<QSemaphore> m_released = std::make_shared<QSemaphore>();
    bool m_done = false;
};

} // namespace

class tst_Statistics : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TestDataFile> m_data;
    std::unique_ptr<QTemporaryDir> m_temp;
    std::unique_ptr<MessageBoxRecorder> m_boxes;
    std::unique_ptr<RecordingDesktop> m_desktop;
    // A fixed time, so the report's 统计时间 line is known in advance.
    FixedClock m_clock{QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9))};

    // Inserts into BigClass, or for any other table name into SmallClass under bigClass, and
    // returns the new id.
    qint64 addClass(const QString& table, const QString& name, qint64 bigClass = 0) {
        if (table == u"BigClass")
            m_data->db().execute(QStringLiteral("INSERT INTO BigClass (Name) VALUES (?)"), {name});
        else
            m_data->db().execute(QStringLiteral("INSERT INTO SmallClass (Name, BigClass) VALUES (?, ?)"),
                                 {name, bigClass});
        return m_data->db().lastInsertId();
    }
    void addSuppliers(int count, qint64 bigClass, qint64 smallClass) {
        for (int i = 0; i < count; ++i)
            m_data->db().execute(
                QStringLiteral("INSERT INTO Supplier (Name, bigClass, smallClass) VALUES ('供应商', ?, ?)"),
                {bigClass, smallClass});
    }

private slots:
    void init() {
        m_data = std::make_unique<TestDataFile>();
        QVERIFY(m_data->isValid());
        m_temp = std::make_unique<QTemporaryDir>();
        tempPath = m_temp->path() + QStringLiteral("/");
        m_boxes = std::make_unique<MessageBoxRecorder>();
        m_desktop = std::make_unique<RecordingDesktop>();
        // Points the program's clock at m_clock; cleanup sets it back to null first.
        Clock::setInstance(&m_clock);
    }
    void cleanup() {
        Clock::setInstance(nullptr);
        m_desktop.reset();
        m_boxes.reset();
        m_data.reset();
        m_temp.reset();
        tempPath.clear();
    }

    void countsPerClass_data() {
        QTest::addColumn<bool>("filled");
        QTest::addColumn<bool>("fromMemory");
        QTest::addColumn<QStringList>("body");
        // An empty register still prints both separators and zero totals, but no class lines.
        QTest::newRow("empty register") << false << false
                                        << QStringList{kSeparator, QStringLiteral(" ※ 共有供应商 0 个"),
                                                       QStringLiteral(" ※ 共有供应商大类 0 个"), kSeparator};
        // A supplier without a small class counts in its big class only; one whose class is
        // gone counts in the total only; a big class without small classes has no sub-lines.
        const QStringList classes{kSeparator,
                                  QStringLiteral(" ※ 共有供应商 6 个"),
                                  QStringLiteral(" ※ 共有供应商大类 2 个"),
                                  QStringLiteral("  · 工程类 共 4 个"),
                                  QStringLiteral("      · 土建 ( 2 )"),
                                  QStringLiteral("      · 安装 ( 1 )"),
                                  QStringLiteral("  · 货物类 共 1 个"),
                                  kSeparator};
        QTest::newRow("classes") << true << false << classes;
        // Counted from the draw's copy in memory, the report is complete before the window shows.
        QTest::newRow("classes from memory") << true << true << classes;
    }
    void countsPerClass() {
        QFETCH(bool, filled);
        QFETCH(bool, fromMemory);
        QFETCH(QStringList, body);
        if (filled) {
            const qint64 works = addClass(QStringLiteral("BigClass"), QStringLiteral("工程类"));
            const qint64 goods = addClass(QStringLiteral("BigClass"), QStringLiteral("货物类"));
            const qint64 building = addClass(QStringLiteral("SmallClass"), QStringLiteral("土建"), works);
            const qint64 fitting = addClass(QStringLiteral("SmallClass"), QStringLiteral("安装"), works);
            // Totals: 2+1+1+1+1 = 6 suppliers. 工程类 counts 2+1+1 = 4, including the supplier
            // without a small class. 货物类 counts 1, and the supplier with bigClass 999 appears only
            // in the 6.
            addSuppliers(2, works, building);
            addSuppliers(1, works, fitting);
            addSuppliers(1, works, 0);
            addSuppliers(1, goods, 0);
            addSuppliers(1, 999, 0);
        }
        if (fromMemory)
            QVERIFY(m_data->session().copy<SupplierDrawIndex>().waitUntilReady());
        frmStat window(m_data->session());
        if (!fromMemory)
            QVERIFY(reportFinished(window));
        QVERIFY2(m_boxes->shown().isEmpty(), qPrintable(m_boxes->texts().join(QLatin1Char('\n'))));
        // The report's lines: two blank lines, the title, a blank line, the body, then the program
        // name and the time stamp.
        const QStringList expected =
            QStringList{QString(), QString(), QStringLiteral("供应商统计"), QString()} + body +
            QStringList{QStringLiteral("Tenvora"), QStringLiteral("统计时间:2024-05-06 07:08:09")};
        QCOMPARE(RTBox1(&window)->toPlainText().split(QLatin1Char('\n')), expected);

        // Block 2 is the title, centred, 14 pt and bold. The first blank line is 7 pt, block 5
        // (the first count line) uses the application font, and the last line is 10 pt.
        const QTextBlock title = RTBox1(&window)->document()->findBlockByNumber(2);
        QCOMPARE(title.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
        const QTextCharFormat titleFormat = title.begin().fragment().charFormat();
        QCOMPARE(titleFormat.fontPointSize(), 14.0);
        QCOMPARE(titleFormat.fontWeight(), int(QFont::Bold));
        QCOMPARE(RTBox1(&window)->document()->firstBlock().charFormat().fontPointSize(), 7.0);
        QCOMPARE(
            RTBox1(&window)->document()->findBlockByNumber(5).begin().fragment().charFormat().fontPointSize(),
            QApplication::font().pointSizeF());
        QCOMPARE(RTBox1(&window)->document()->lastBlock().begin().fragment().charFormat().fontPointSize(),
                 10.0);
    }

    void reportFileIsRichTextWithUnicodeEscapes() {
        // An older report is written first to show that the window replaces it.
        QFile old(frmStat::reportPath());
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("an older report");
        old.close();

        frmStat window(m_data->session());
        QVERIFY(reportFinished(window));
        QFile file(frmStat::reportPath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray rtf = file.readAll();
        QVERIFY(rtf.startsWith("{\\rtf1"));
        QVERIFY(rtf.trimmed().endsWith('}'));
        QVERIFY(std::all_of(rtf.begin(), rtf.end(), [](char c) { return uchar(c) < 0x80; }));
        // 供应商统计: characters above U+7FFF go as negative numbers.
        QVERIFY(rtf.contains("\\u20379?\\u24212?\\u21830?\\u32479?\\u-29791?"));
        // Centring, bold and \fs28, which in RTF's half-points is the 14 pt title.
        QVERIFY(rtf.contains("\\qc"));
        QVERIFY(rtf.contains("\\b"));
        QVERIFY(rtf.contains("\\fs28"));
        QVERIFY(rtf.contains("Tenvora"));
    }

    void exportOpensTheSavedReport() {
        frmStat window(m_data->session());
        QVERIFY(reportFinished(window));
        // Save_Open opens the saved report path and shows no box.
        control<QAction>(&window, QStringLiteral("Save_Open"))->trigger();
        QCOMPARE(m_desktop->openedPaths(), QStringList{frmStat::reportPath()});
        QVERIFY(m_boxes->shown().isEmpty());
    }

    void failedSaveIsShownAndExportSaysSo() {
        // An output folder that does not exist. After counting, the save fails with one plain
        // untitled box, while the report still shows in the window.
        tempPath = m_temp->path() + QStringLiteral("/missing/");
        frmStat window(m_data->session());
        QVERIFY(reportFinished(window));
        QCOMPARE(m_boxes->shown().size(), 1);
        QCOMPARE(m_boxes->shown().first().icon, MessageBox::Icon::None);
        QVERIFY(m_boxes->shown().first().title.isEmpty());
        QVERIFY(m_boxes->texts().first().startsWith(QStringLiteral("无法保存文件")));
        QVERIFY(RTBox1(&window)->toPlainText().contains(QStringLiteral("共有供应商 0 个")));

        // With no file saved, export shows a second box, critical and titled, and opens nothing.
        control<QAction>(&window, QStringLiteral("Save_Open"))->trigger();
        QCOMPARE(m_boxes->shown().size(), 2);
        QCOMPARE(m_boxes->shown().last().icon, MessageBox::Icon::Critical);
        QCOMPARE(m_boxes->shown().last().title, QStringLiteral("错误"));
        QVERIFY(m_desktop->openedUrls().isEmpty());
    }

    // A register the copy cannot answer for yet is counted on a thread of its own: the
    // window shows and paints meanwhile, its report not open to typing until complete.
    void windowShowsWhileCounting() {
        // Three suppliers without classes, so the finished count has a number to show.
        addSuppliers(3, 0, 0);
        // Created before the window, so the count is held from its start.
        CountHold hold;
        frmStat window(m_data->session());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Mid-count the report shows only the header, one separator and an empty line.
        QCOMPARE(RTBox1(&window)->toPlainText().split(QLatin1Char('\n')),
                 (QStringList{QString(), QString(), QStringLiteral("供应商统计"), QString(), kSeparator,
                              QString()}));
        QVERIFY(RTBox1(&window)->isReadOnly());
        // No file is saved until counting ends.
        QVERIFY(!QFile::exists(frmStat::reportPath()));

        // The spy is made before the release, so the finish cannot be missed.
        QSignalSpy finished(&window, &frmStat::reportFinished);
        hold.release();
        QVERIFY(finished.wait(30000));
        QVERIFY(RTBox1(&window)->toPlainText().contains(QStringLiteral(" ※ 共有供应商 3 个\n")));
        QVERIFY(!RTBox1(&window)->isReadOnly());
        QVERIFY(QFile::exists(frmStat::reportPath()));
        QVERIFY(m_boxes->shown().isEmpty());
    }

    // A window closed while it counts drops the count: no box, no report file.
    void closedWhileCountingDropsTheCount() {
        CountHold hold;
        {
            // The window is destroyed at the end of this block while its count is still held.
            frmStat window(m_data->session());
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
        }
        hold.release();
        // Joining lets the released count finish first; processEvents then delivers anything it
        // posted before the checks.
        LeftThreads::joinAll(); // the count, released, runs to its end
        QCoreApplication::processEvents();
        QVERIFY(m_boxes->shown().isEmpty());
        QVERIFY(!QFile::exists(frmStat::reportPath()));
    }

    void escapeClosesOnlyFromTheReport() {
        frmStat window(m_data->session());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Escape sent to the window itself leaves it open; only Escape in RTBox1 closes it. The
        // Exit action on a second window closes that window too.
        QTest::keyClick(&window, Qt::Key_Escape);
        QVERIFY(window.isVisible());
        QTest::keyClick(RTBox1(&window), Qt::Key_Escape);
        QVERIFY(!window.isVisible());

        frmStat second(m_data->session());
        second.show();
        QVERIFY(QTest::qWaitForWindowExposed(&second));
        control<QAction>(&second, QStringLiteral("Exit"))->trigger();
        QVERIFY(!second.isVisible());
    }
};

QTEST_MAIN(tst_Statistics)
#include "tst_statistics.moc"
