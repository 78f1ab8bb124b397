#include "AppError.h"
#include "AppState.h"
#include "Clock.h"
#include "Controls.h"
#include "DataFileKey.h"
#include "Database.h"
#include "ExportWindows.h"
#include "ExportWorkbooks.h"
#include "ListExport.h"
#include "LogQuery.h"
#include "MessageBoxRecorder.h"
#include "OtherCopy.h"
#include "ProjectListFilter.h"
#include "RecordingDesktop.h"
#include "TestDataFile.h"
#include "Workbook.h"
#include "frmOutData.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <atomic>
#include <future>
#include <memory>
#include <optional>

// The window's controls by name.
namespace {

QPushButton* cmdOK(const QObject* window) {
    return control<QPushButton>(window, QStringLiteral("cmdOK"));
}

} // namespace

class tst_Export : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDataFile> m_data;
    std::unique_ptr<QTemporaryDir> m_temp;
    std::unique_ptr<RecordingDesktop> m_desktop;
    std::unique_ptr<MessageBoxRecorder> m_boxes;

    Workbook saved(const QString& action) { return Workbook::open(ListExport::outputPath(action)); }

private slots:
    void initTestCase() { registerExportWindows(); }

    void init() {
        m_data = std::make_unique<TestDataFile>();
        QVERIFY(m_data->isValid());
        m_temp = std::make_unique<QTemporaryDir>();
        tempPath = m_temp->path() + QStringLiteral("/");
        m_desktop = std::make_unique<RecordingDesktop>();
        m_boxes = std::make_unique<MessageBoxRecorder>();
        copyExportTemplates(*m_data);
    }

    void cleanup() {
        m_boxes.reset();
        m_desktop.reset();
        m_data.reset();
        m_temp.reset();
        tempPath.clear();
    }

    void projectAndLogCells() {
        m_data->db().executeScript(QStringLiteral(
            "INSERT INTO Project (prjNo, Name, Confirm, Address, pbTime, userName, rndTime, P_Field1, Memo) "
            "VALUES"
            " ('0012', '维修', 1, ' ', '', 'admin', '2024-04-28 10:00:00', '=1+1', '备注'),"
            " ('B-2', '采购', 0, '会议室', '2024-05-01 09:30:00', 'zhang', '2024-01-01 08:00:00', '', ' ');"
            "DELETE FROM Log;"
            "INSERT INTO Log (ID, theTime, userName, theType, Event) VALUES"
            " (3, '2024-01-02 03:04:05', 'admin', 1, '1'), (4, '2024-01-02 03:04:06', 'zhang', 2, '警告'),"
            " (8, '2024-01-02 03:04:07', 'admin', 3, '=错误'), (9, '', '', 7, '');"));
        // The custom fields are titled as the office named them; one without a name keeps the template's.
        m_data->db().execute(QStringLiteral("UPDATE publicSet SET P_Field1 = '采购单位', P_Field2 = ' ', "
                                            "P_Field12 = '资金来源'"));
        ListExport::run(m_data->db(), QStringLiteral("Project"),
                        ExportSource::ofProjects(ProjectListFilter{}), alwaysGoOn);
        Workbook projects = saved(QStringLiteral("Project"));
        checkCells(projects.worksheet(QStringLiteral("Project")),
                   {"I1=采购单位", "J1=自定义字段2", "T1=资金来源"});
        // Oldest draw first; a single blank is kept, an empty text leaves the cell empty.
        checkCells(projects.worksheet(QStringLiteral("Project")),
                   {"A1=序号", "A2#1", "B2=B-2", "D2=否", "E2=会议室", "G2=zhang", "U2= ", "A3#2", "B3=0012",
                    "C3=维修", "D3=是", "E3= ", "F3=", "H3=2024-04-28 10:00:00", "I3==1+1", "J3=", "U3=备注",
                    "A4="});

        ListExport::run(m_data->db(), QStringLiteral("Log"), ExportSource::ofLog(LogQuery{}), alwaysGoOn);
        Workbook log = saved(QStringLiteral("Log"));
        checkCells(log.worksheet(QStringLiteral("Log")),
                   {"A2#1", "B2#3", "C2=消息", "D2=2024-01-02 03:04:05", "E2=admin", "F2=1", "C3=警告",
                    "C4=错误", "F4==错误", "B5#9", "C5=消息", "D5=", "E5=", "F5=", "A6="});
    }

    // A junior operator's export holds only the own projects and log entries, every page of them.
    void juniorRuleCarriedIntoExports() {
        m_data->db().executeScript(QStringLiteral(
            "INSERT INTO Project (prjNo, Name, userName, rndTime) VALUES ('P1', 'a', 'zhang', '2024-01-01'),"
            " ('P2', 'b', 'admin', '2024-01-02'), ('P3', 'c', 'zhang', '2024-01-03');"
            "DELETE FROM Log;"
            "INSERT INTO Log (theTime, userName, Event) VALUES ('t', 'zhang', 'x'), ('t', 'admin', 'y'),"
            " ('t', 'zhang', 'z');"));
        ProjectListFilter projects;
        projects.ownerName = QStringLiteral("zhang");
        QCOMPARE(ListExport::run(m_data->db(), QStringLiteral("Project"), ExportSource::ofProjects(projects),
                                 alwaysGoOn)
                     .written,
                 2);
        Workbook projectBook = saved(QStringLiteral("Project"));
        checkCells(projectBook.worksheet(QStringLiteral("Project")), {"B2=P1", "B3=P3", "B4="});

        LogQuery log;
        log.ownerName = QStringLiteral("zhang");
        QCOMPARE(ListExport::run(m_data->db(), QStringLiteral("Log"), ExportSource::ofLog(log), alwaysGoOn)
                     .written,
                 2);
        Workbook logBook = saved(QStringLiteral("Log"));
        checkCells(logBook.worksheet(QStringLiteral("Log")), {"F2=x", "F3=z", "F4="});
    }

    // Another copy of the program saves while the export is between two batches:
    // its commit waits for the export's read lock, and the workbook holds the
    // file as it stood when the export began.
    void otherCopySavesDuringExport() {
        m_data->db().executeScript(QStringLiteral(
            "DELETE FROM Log; WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
            "WHERE i < 1500)"
            " INSERT INTO Log (ID, theTime, userName, Event) SELECT i, 't', 'u', 'e' || i FROM n;"));
        Database other;
        other.setBusyTimeout(120000); // longer than any export of 1,500 entries
        other.open(m_data->dataFile(), DataFileKey::builtIn());

        ExportSource source = ExportSource::ofLog(LogQuery{});
        QList<qint64> boundaries;
        std::promise<void> written;
        std::future<QString> save;
        source.betweenBatches = [&](qint64 idsRead) {
            boundaries << idsRead;
            if (boundaries.size() > 1)
                return;
            // The change is written, then its commit waits on the other thread.
            save = std::async(std::launch::async, [&] {
                try {
                    other.beginTransaction();
                    other.execute(QStringLiteral("DELETE FROM Log WHERE ID IN (?, 1400)"), {idsRead + 10});
                    other.execute(QStringLiteral("UPDATE Log SET Event = '改过' WHERE ID IN (3, 1450)"));
                    other.execute(
                        QStringLiteral("INSERT INTO Log (theTime, userName, Event) VALUES ('t', 'u', '新')"));
                    written.set_value();
                    other.commit();
                    return QString();
                } catch (const AppError& error) {
                    written.set_value();
                    return error.description();
                }
            });
            written.get_future().wait();
        };
        const ListExport::Result result =
            ListExport::run(m_data->db(), QStringLiteral("Log"), source, alwaysGoOn);
        QVERIFY(save.valid());
        QCOMPARE(save.get(), QString());
        const qint64 batch = ExportSource::kBatchRows;
        QCOMPARE(boundaries, (QList<qint64>{batch, 2 * batch, 3 * batch}));
        QCOMPARE(result.total, 1500);
        QCOMPARE(result.written, 1500);
        checkCells(saved(QStringLiteral("Log")).worksheet(QStringLiteral("Log")),
                   {"B4#3", "F4=e3", QStringLiteral("B%1#%2").arg(batch + 11).arg(batch + 10), "F1401=e1400",
                    "F1451=e1450", "B1501#1500", "A1502="});
        // The save itself went through once the export let go.
        QCOMPARE(m_data->db()
                     .query(QStringLiteral("SELECT count(*) AS n FROM Log"))
                     .integer(0, QStringLiteral("n")),
                 1499);
    }

    // Another program saves while the export writes its workbook, without waiting for
    // a lock: the export has its rows in memory and has let go of the file, so the save
    // is done at once and stays in the file; the workbook holds the file as it was.
    void anotherProgramSavesWhileTheWorkbookIsWritten() {
        m_data->db().executeScript(QStringLiteral(
            "DELETE FROM Log; WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
            "WHERE i < 1500)"
            " INSERT INTO Log (ID, theTime, userName, Event) SELECT i, 't', 'u', 'e' || i FROM n;"));
        std::optional<OtherCopy::Outcome> saved;
        const auto saveMidway = [&](qint64 written, qint64) {
            if (written == 700 && !saved)
                saved = OtherCopy::write(m_data->dataFile(), DataFileKey::builtIn(),
                                         QStringLiteral("INSERT INTO Log (ID, theTime, userName, Event) "
                                                        "VALUES (2000, 't', 'u', '另一个程序')"));
            return true;
        };
        const ListExport::Result result =
            ListExport::run(m_data->db(), QStringLiteral("Log"), ExportSource::ofLog(LogQuery{}), saveMidway);
        QCOMPARE(saved, std::optional(OtherCopy::Outcome::Committed));
        QCOMPARE(result.written, 1500);
        checkCells(this->saved(QStringLiteral("Log")).worksheet(QStringLiteral("Log")),
                   {"F1501=e1500", "A1502="});
        QCOMPARE(m_data->db().query(QStringLiteral("SELECT Event FROM Log WHERE ID = 2000")).text(0, "Event"),
                 QStringLiteral("另一个程序"));
    }

    // A list past the export's budget is read in parts, each under a read lock of its
    // own that is let go before the part is written: another program's saves made while
    // each part is written go through without waiting, a row such a save deleted from a
    // later part is left out, and every other row is written once, in order.
    void aListPastTheBudgetIsWrittenInParts() {
        m_data->db().executeScript(QStringLiteral(
            "DELETE FROM Log; WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
            "WHERE i < 1500)"
            " INSERT INTO Log (ID, theTime, userName, Event) SELECT i, 't', 'u', 'e' || i FROM n;"));
        ListExport::Reading reading(m_data->db());
        QVERIFY(!reading.usesProgramConnection());
        QList<OtherCopy::Outcome> saves;
        qint64 savedAt = -1;
        // Before the 51st record of each part of 400 (a batch, the least a part reads).
        const auto saveWhileWriting = [&](qint64 written, qint64) {
            if (written % ExportSource::kBatchRows == 50 && written != savedAt) {
                savedAt = written;
                saves << OtherCopy::write(m_data->dataFile(), DataFileKey::builtIn(),
                                          QStringLiteral("DELETE FROM Log WHERE ID = %1").arg(written + 500));
            }
            return true;
        };
        const ListExport::Result result = ListExport::run(
            reading, QStringLiteral("Log"), ExportSource::ofLog(LogQuery{}), saveWhileWriting, 1);
        QCOMPARE(saves.size(), 4);
        QCOMPARE(saves.count(OtherCopy::Outcome::Committed), 4);
        QCOMPARE(result.parts, 4);
        QCOMPARE(result.total, 1500);
        QCOMPARE(result.written, 1497); // 550, 950 and 1350 were deleted before their parts were read
        checkCells(saved(QStringLiteral("Log")).worksheet(QStringLiteral("Log")),
                   {"B2#1", "F550=e549", "F551=e551", "F949=e949", "F950=e951", "F1348=e1349", "F1349=e1351",
                    "A1498#1497", "F1498=e1500", "A1499="});
    }

    // A part ends after about 250 ms of reading however little it holds (the clock here
    // moves only as its batches are read): another copy's save never waits long for it.
    void aPartEndsByTime_data() {
        QTest::addColumn<int>("msPerBatch");
        QTest::addColumn<int>("parts");
        QTest::newRow("read at once: one part") << 0 << 1;
        QTest::newRow("100 ms a batch: three batches a part") << 100 << 2;
        QTest::newRow("300 ms a batch: one batch a part") << 300 << 4;
    }
    void aPartEndsByTime() {
        QFETCH(int, msPerBatch);
        QFETCH(int, parts);
        m_data->db().executeScript(QStringLiteral(
            "DELETE FROM Log; WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
            "WHERE i < 1500)"
            " INSERT INTO Log (ID, theTime, userName, Event) SELECT i, 't', 'u', 'e' || i FROM n;"));
        FixedClock clock(QDateTime(QDate(2026, 5, 14), QTime(9, 30)));
        Clock::setInstance(&clock);
        ExportSource source = ExportSource::ofLog(LogQuery{});
        source.betweenBatches = [&](qint64) { clock.set(clock.now().addMSecs(msPerBatch)); };
        ListExport::Reading reading(m_data->db());
        const ListExport::Result result = ListExport::run(reading, QStringLiteral("Log"), source, alwaysGoOn);
        Clock::setInstance(nullptr);
        QCOMPARE(result.parts, parts);
        QCOMPARE(result.written, 1500);
        checkCells(saved(QStringLiteral("Log")).worksheet(QStringLiteral("Log")),
                   {"F2=e1", "F1501=e1500", "A1502="});
    }

    // Projects are written oldest draw first, which is not their ids' order: past the
    // first part their rows are found by id, and still come out in the list's order.
    void projectsPastTheBudgetKeepTheirOrder() {
        m_data->db().executeScript(QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000)"
            " INSERT INTO Project (rowid, prjNo, Name, userName, rndTime) SELECT i * 7, 'P' || i, 'x', 'u',"
            " datetime('2024-01-01', '-' || i || ' minutes') FROM n;"));
        ListExport::Reading reading(m_data->db());
        const ListExport::Result result = ListExport::run(
            reading, QStringLiteral("Project"), ExportSource::ofProjects(ProjectListFilter{}), alwaysGoOn, 1);
        QCOMPARE(result.parts, 3);
        QCOMPARE(result.written, 1000);
        checkCells(saved(QStringLiteral("Project")).worksheet(QStringLiteral("Project")),
                   {"B2=P1000", "B401=P601", "B402=P600", "B801=P201", "B802=P200", "B1001=P1", "A1002="});
    }

    // Inside a transaction of the program's own connection a long export holds the
    // rows that transaction wrote and has not committed yet.
    void exportInsideATransactionHoldsItsRows() {
        Transaction open(m_data->db());
        m_data->db().executeScript(QStringLiteral(
            "DELETE FROM Log; WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
            "WHERE i < 1500)"
            " INSERT INTO Log (ID, theTime, userName, Event) SELECT i, 't', 'u', 'e' || i FROM n;"));
        const ListExport::Result result =
            ListExport::run(m_data->db(), QStringLiteral("Log"), ExportSource::ofLog(LogQuery{}), alwaysGoOn);
        QCOMPARE(result.written, 1500);
        checkCells(saved(QStringLiteral("Log")).worksheet(QStringLiteral("Log")), {"F2=e1", "F1501=e1500"});
    }

    // Stop, Yes in the dialog: the rows so far are saved with a note, the window says so and opens the file.
    // The export runs on a thread of its own: it waits, past its first parts, until the
    // window's thread has taken both questions, which it can only while the export runs.
    void stoppedExportIsMarked() {
        m_data->db().executeScript(
            QStringLiteral("DELETE FROM Log; WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                           "WHERE i < 20000)"
                           " INSERT INTO Log (theTime, userName, Event) SELECT 't', 'u', i FROM n;"));
        frmOutData dialog(m_data->session());
        dialog.setAction(frmOutData::List::Log);
        dialog.setHeldBytes(1); // parts of one batch
        std::promise<void> asked;
        std::shared_future<void> answered = asked.get_future().share();
        // The close is answered only once the export waits after its third part,
        // however slowly the machine runs it.
        std::atomic<bool> waiting{false};
        frmOutData::registerExporter(frmOutData::List::Log, [&](frmOutData* window) {
            ExportSource source = ExportSource::ofLog(LogQuery{});
            source.betweenBatches = [answered, &waiting](qint64 idsRead) {
                if (idsRead == 3 * ExportSource::kBatchRows) {
                    waiting = true;
                    answered.wait();
                }
            };
            window->Report(source);
            return false;
        });
        // Asked once the bar moves: Stop with No goes on, then close with Yes stops.
        m_boxes->queueAnswer(QMessageBox::No);
        m_boxes->queueAnswer(QMessageBox::Yes);
        QTimer poll;
        int step = 0;
        qint64 stopAt = -1;
        connect(&poll, &QTimer::timeout, [&] {
            if (step > 1 || !dialog.isRunning() ||
                control<QProgressBar>(&dialog, QStringLiteral("ProgressBar"))->value() < 10 ||
                (step == 1 && !waiting))
                return;
            if (step == 0) {
                QVERIFY(control<QPushButton>(&dialog, QStringLiteral("cmdStop"))->isVisibleTo(&dialog) &&
                        !cmdOK(&dialog)->isVisibleTo(&dialog));
                control<QPushButton>(&dialog, QStringLiteral("cmdStop"))->click();
            } else {
                dialog.close();
                stopAt = control<QProgressBar>(&dialog, QStringLiteral("ProgressBar"))->value();
                asked.set_value();
            }
            ++step;
        });
        poll.start(1);
        cmdOK(&dialog)->click();
        poll.stop();
        QCOMPARE(m_boxes->texts(),
                 (QStringList{"确实要停止操作吗？", "当前不允许关闭窗体。确认停止生成报表吗？"}));
        QVERIFY(stopAt > 0);
        QVERIFY(!dialog.isRunning());
        QVERIFY(cmdOK(&dialog)->isVisibleTo(&dialog));
        QCOMPARE(m_desktop->openedPaths(), QStringList{ListExport::outputPath(QStringLiteral("Log"))});

        Workbook workbook = saved(QStringLiteral("Log"));
        const Worksheet& sheet = workbook.worksheet(QStringLiteral("Log"));
        const int written = sheet.lastRow() - 2;
        QCOMPARE(written, 3 * ExportSource::kBatchRows); // the parts before the wait
        const QString note = ListExport::stoppedText(written, 20000);
        QCOMPARE(sheet.text(written + 2, 1), note);
        QCOMPARE(control<QLabel>(&dialog, QStringLiteral("lblResult"))->text(), note);
        QVERIFY(control<QLabel>(&dialog, QStringLiteral("lblResult"))->isVisibleTo(&dialog));
    }

    // A failure after many rows were written: the export before it stays as
    // it was and no part of the new one is left in the folder.
    void failedExportLeavesTheOldFile() {
        m_data->db().executeScript(
            QStringLiteral("DELETE FROM Log; WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                           "WHERE i < 20000)"
                           " INSERT INTO Log (theTime, userName, Event) SELECT 't', 'u', i FROM n;"));
        const QString path = ListExport::outputPath(QStringLiteral("Log"));
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("the earlier export");
        old.close();
        const auto failLate = [](qint64 written, qint64) {
            if (written == 15000)
                throw AppError(QStringLiteral("磁盘已满"), QStringLiteral("Log"), -1);
            return true;
        };
        QVERIFY_THROWS_EXCEPTION(AppError, ListExport::run(m_data->db(), QStringLiteral("Log"),
                                                           ExportSource::ofLog(LogQuery{}), failLate));
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), QByteArray("the earlier export"));
        QCOMPARE(QDir(tempPath).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("Log.xlsx")});
    }

    // A desktop without a spreadsheet program is no fault of the program: the
    // user hears where the export was saved; no error is logged or offered for a report.
    void noProgramForTheExport() {
        m_data->db().execute(QStringLiteral("DELETE FROM Log"));
        frmOutData dialog(m_data->session());
        dialog.setAction(frmOutData::List::Log);
        frmOutData::registerExporter(frmOutData::List::Log, [](frmOutData* window) {
            window->Report(ExportSource::ofLog(LogQuery{}));
            return false;
        });
        m_desktop->setSucceeds(false);
        cmdOK(&dialog)->click();
        const QString path = ListExport::outputPath(QStringLiteral("Log"));
        QCOMPARE(m_desktop->openedPaths(), QStringList{path});
        QCOMPARE(m_boxes->texts(),
                 QStringList(QStringLiteral("没有找到可以打开工作簿的程序。工作簿已保存为 %1。")
                                 .arg(m_desktop->keptPath(QFileInfo(path).fileName()))));
        QCOMPARE(m_boxes->shown().first().icon, MessageBox::Icon::Information);
        QCOMPARE(m_data->db()
                     .query(QStringLiteral("SELECT COUNT(*) AS n FROM Log WHERE theType = 3"))
                     .integer(0, "n"),
                 0);
        QVERIFY(QFile::exists(path));
    }

    // A missing template or a result still open elsewhere: nothing is written or opened.
    void refusedExports() {
        frmOutData dialog(m_data->session());
        dialog.setAction(frmOutData::List::Log);
        frmOutData::registerExporter(frmOutData::List::Log, [](frmOutData* window) {
            window->Report(ExportSource::ofLog(LogQuery{}));
            return false;
        });
        QFile lock(tempPath + QStringLiteral(".~lock.Log.xlsx#"));
        QVERIFY(lock.open(QIODevice::WriteOnly));
        lock.close();
        cmdOK(&dialog)->click();
        QCOMPARE(m_boxes->shown().size(), 1);
        QVERIFY(m_boxes->shown().first().text.contains(ListExport::outputPath(QStringLiteral("Log"))));
        QVERIFY(!QFile::exists(ListExport::outputPath(QStringLiteral("Log"))));

        m_boxes->clear();
        QVERIFY(QFile::remove(m_data->supportFolder() + QStringLiteral("MOD/Log.xltx")));
        cmdOK(&dialog)->click();
        QCOMPARE(m_boxes->texts(), QStringList{"Excel模版已经丢失，无法继续！"});
        QVERIFY(m_desktop->openedPaths().isEmpty());
        QVERIFY(cmdOK(&dialog)->isVisibleTo(&dialog));
    }
};

QTEST_MAIN(tst_Export)
#include "tst_export.moc"
