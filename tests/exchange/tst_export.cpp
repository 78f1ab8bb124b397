#include "AppError.h"
#include "AppState.h"
#include "Controls.h"
#include "DataFileKey.h"
#include "Database.h"
#include "ExportWindows.h"
#include "ListExport.h"
#include "LogExport.h"
#include "MessageBoxRecorder.h"
#include "ProjectExport.h"
#include "RecordingDesktop.h"
#include "SupplierListFilter.h"
#include "TestDataFile.h"
#include "Workbook.h"
#include "frmOutData.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <memory>

// The window's controls by name.
namespace {

QPushButton* cmdOK(const QObject* window) {
    return control<QPushButton>(window, QStringLiteral("cmdOK"));
}

} // namespace

namespace {

const QColor kGrey(0x80, 0x80, 0x80);

// "B3=text" a text cell, "E3#5" a number cell, "C3=" an empty cell, "B3~" grey font.
void checkCells(const Worksheet& sheet, const QStringList& cells) {
    for (const QString& expected : cells) {
        const qsizetype at = expected.indexOf(QRegularExpression(QStringLiteral("[=#~]")));
        int row = 0;
        int column = 0;
        QVERIFY2(CellRange::parseCell(QStringView(expected).left(at), &row, &column), qPrintable(expected));
        const QChar kind = expected.at(at);
        const QString value = expected.mid(at + 1);
        if (kind == u'~') {
            QVERIFY2(sheet.format(row, column).fontColor == kGrey, qPrintable(expected));
        } else if (kind == u'#') {
            QVERIFY2(!sheet.isText(row, column), qPrintable(expected));
            QCOMPARE(sheet.text(row, column), value);
        } else if (value.isEmpty()) {
            QVERIFY2(!sheet.value(row, column).isValid(), qPrintable(expected));
        } else {
            QVERIFY2(sheet.isText(row, column), qPrintable(expected));
            QCOMPARE(sheet.text(row, column), value);
        }
    }
}

bool alwaysGoOn(qint64, qint64) {
    return true;
}

} // namespace

class tst_Export : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDataFile> m_data;
    std::unique_ptr<QTemporaryDir> m_temp;
    std::unique_ptr<RecordingDesktop> m_desktop;
    std::unique_ptr<MessageBoxRecorder> m_boxes;

    Workbook saved(const QString& action) { return Workbook::open(ListExport::outputPath(action)); }

    // Two active suppliers and a paused one with its ids pointing nowhere.
    static void addSuppliers() {
        dbConn->executeScript(QStringLiteral(
            "INSERT INTO BigClass (ID, Name) VALUES (901, '办公用品');"
            "INSERT INTO SmallClass (ID, Name, bigClass) VALUES (901, '文具', 901);"
            "INSERT INTO Province (ID, Name, Sort) VALUES (901, '江苏', 1);"
            "INSERT INTO City (ID, Name, Province, Sort) VALUES (901, '南京', 901, 1);"
            "INSERT INTO Pro1 (ID, Name) VALUES (901, '一般纳税人');"
            "UPDATE publicSet SET SupplierU1Name = '主营', SupplierU6Name = '', Pro1Name = '纳税类型';"
            "INSERT INTO Supplier (ID, Name, Code, Enabled, bigClass, smallClass, Star, Province, City, "
            "foundDate,"
            " Money, moneyType, taxNo, bankAccount, U1, Pro1, Introduce, selNum, absentNum) VALUES"
            " (7, '华信纸业', '007', 1, 901, 901, 3, 901, 901, '2001-02-03', 500, 1, '320100123456789',"
            "  '6222020200112233445', '=SUM(A1)', 901, '  简介  ', 4, 2),"
            " (5, '晨光文具', '', 0, 9, 0, 0, 0, 0, NULL, 12.5, 99, '', '', '', 0, '', 0, 0),"
            " (9, '得力文具', 'D-9', 1, 901, 0, 5, 901, 0, '', 0, 2, '', '', '', 0, '', 1, 0);"));
    }

private slots:
    void initTestCase() { registerExportWindows(); }

    void init() {
        m_data = std::make_unique<TestDataFile>();
        QVERIFY(m_data->isValid());
        m_temp = std::make_unique<QTemporaryDir>();
        tempPath = m_temp->path() + QStringLiteral("/");
        m_desktop = std::make_unique<RecordingDesktop>();
        m_boxes = std::make_unique<MessageBoxRecorder>();
        QVERIFY(QDir().mkpath(m_data->supportFolder() + QStringLiteral("MOD")));
        for (const char* name : {"Supplier", "Project", "Log"}) {
            const QString file = QStringLiteral("MOD/%1.xltx").arg(QLatin1String(name));
            QVERIFY(QFile::copy(QStringLiteral(TENVORA_SUPPORT_BUILD_DIR "/") + file,
                                m_data->supportFolder() + file));
        }
    }

    void cleanup() {
        m_boxes.reset();
        m_desktop.reset();
        m_data.reset();
        m_temp.reset();
        tempPath.clear();
    }

    // Oldest supplier first; ids as names, text stays text, numbers are numbers, paused rows grey.
    void supplierCells() {
        addSuppliers();
        const ListExport::Result result =
            ListExport::run(*dbConn, QStringLiteral("Supplier"), ExportSource::ofSuppliers({}), alwaysGoOn);
        QCOMPARE(result.written, 3);
        QVERIFY(!result.stopped);
        Workbook workbook = saved(QStringLiteral("Supplier"));
        const Worksheet& sheet = workbook.worksheet(QStringLiteral("Supplier"));
        checkCells(sheet,
                   {
                       // header labels from the settings; an empty label leaves its cell empty
                       "AI1=主营",
                       "AN1=",
                       "AO1=纳税类型",
                       "B1=供应商名称",
                       // the paused supplier 5 comes first: looked-up ids that name nothing stay empty
                       "A3#1",
                       "B3=晨光文具",
                       "C3=",
                       "D3=",
                       "E3#5",
                       "F3=",
                       "I3=暂停状态",
                       "J3=",
                       "M3=",
                       "P3#12.5",
                       "Q3=",
                       "AO3=",
                       // grey everywhere but the missing date and the property id 0
                       "A3~",
                       "B3~",
                       "C3~",
                       "I3~",
                       "J3~",
                       "Q3~",
                       "AW3~",
                       // supplier 7: names, stars, code with leading zeros, long digits, "=" kept as text
                       "A4#2",
                       "C4=办公用品",
                       "D4=文具",
                       "E4#7",
                       "F4=007",
                       "G4#4",
                       "H4#2",
                       "I4=正常状态",
                       "J4=★★★",
                       "K4=江苏",
                       "L4=南京",
                       "M4=2001-02-03",
                       "P4#500",
                       "Q4=万 人民币",
                       "R4=320100123456789",
                       "T4=6222020200112233445",
                       "AI4==SUM(A1)",
                       "AO4=一般纳税人",
                       "AU4=简介",
                       // supplier 9: an empty founding date writes nothing, five stars
                       "E5#9",
                       "J5=★★★★★",
                       "M5=",
                       "Q5=万 美元",
                       "A6=",
                   });
        QVERIFY(!sheet.format(4, 2).fontColor.isValid());
        QVERIFY(!sheet.format(3, 13).fontColor.isValid());
        QVERIFY(!sheet.format(3, 41).fontColor.isValid());
    }

    // The list's filter chooses the rows: its status filter and quick-search word, oldest first.
    void supplierFilterChoosesTheRows_data() {
        QTest::addColumn<int>("listMode");
        QTest::addColumn<QString>("word");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("all") << int(SupplierListFilter::AllSuppliers) << QString()
                             << QStringList{"晨光文具", "华信纸业", "得力文具"};
        QTest::newRow("enabled") << int(SupplierListFilter::EnabledOnly) << QString()
                                 << QStringList{"华信纸业", "得力文具"};
        QTest::newRow("paused") << int(SupplierListFilter::PausedOnly) << QString()
                                << QStringList{"晨光文具"};
        QTest::newRow("word") << int(SupplierListFilter::AllSuppliers) << QStringLiteral("文具")
                              << QStringList{"晨光文具", "得力文具"};
        QTest::newRow("wildcard is a letter")
            << int(SupplierListFilter::AllSuppliers) << QStringLiteral("%") << QStringList{};
    }
    void supplierFilterChoosesTheRows() {
        QFETCH(int, listMode);
        QFETCH(QString, word);
        QFETCH(QStringList, names);
        addSuppliers();
        SupplierListFilter filter;
        filter.listMode = listMode;
        filter.field = QStringLiteral("Name");
        filter.word = word;
        const ListExport::Result result = ListExport::run(*dbConn, QStringLiteral("Supplier"),
                                                          ExportSource::ofSuppliers(filter), alwaysGoOn);
        QCOMPARE(result.total, names.size());
        Workbook workbook = saved(QStringLiteral("Supplier"));
        const Worksheet& sheet = workbook.worksheet(QStringLiteral("Supplier"));
        QStringList written;
        for (int row = 3; !sheet.text(row, 2).isEmpty(); ++row)
            written << sheet.text(row, 2);
        QCOMPARE(written, names);
    }

    void projectAndLogCells() {
        dbConn->executeScript(QStringLiteral(
            "INSERT INTO Project (prjNo, Name, Confirm, Address, pbTime, userName, rndTime, P_Field1, Memo) "
            "VALUES"
            " ('0012', '维修', 1, ' ', '', 'admin', '2024-04-28 10:00:00', '=1+1', '备注'),"
            " ('B-2', '采购', 0, '会议室', '2024-05-01 09:30:00', 'zhang', '2024-01-01 08:00:00', '', ' ');"
            "DELETE FROM Log;"
            "INSERT INTO Log (ID, theTime, userName, theType, Event) VALUES"
            " (3, '2024-01-02 03:04:05', 'admin', 1, '1'), (4, '2024-01-02 03:04:06', 'zhang', 2, '警告'),"
            " (8, '2024-01-02 03:04:07', 'admin', 3, '=错误'), (9, '', '', 7, '');"));
        // The custom fields are titled as the office named them; one without a name keeps the template's.
        dbConn->execute(QStringLiteral("UPDATE publicSet SET P_Field1 = '采购单位', P_Field2 = ' ', "
                                       "P_Field12 = '资金来源'"));
        ListExport::run(*dbConn, QStringLiteral("Project"), projectExportSource(ProjectListFilter{}),
                        alwaysGoOn);
        Workbook projects = saved(QStringLiteral("Project"));
        checkCells(projects.worksheet(QStringLiteral("Project")),
                   {"I1=采购单位", "J1=自定义字段2", "T1=资金来源"});
        // Oldest draw first; a single blank is kept, an empty text leaves the cell empty.
        checkCells(projects.worksheet(QStringLiteral("Project")),
                   {"A1=序号", "A2#1", "B2=B-2", "D2=否", "E2=会议室", "G2=zhang", "U2= ", "A3#2", "B3=0012",
                    "C3=维修", "D3=是", "E3= ", "F3=", "H3=2024-04-28 10:00:00", "I3==1+1", "J3=", "U3=备注",
                    "A4="});

        ListExport::run(*dbConn, QStringLiteral("Log"), logExportSource(LogQuery{}), alwaysGoOn);
        Workbook log = saved(QStringLiteral("Log"));
        checkCells(log.worksheet(QStringLiteral("Log")),
                   {"A2#1", "B2#3", "C2=消息", "D2=2024-01-02 03:04:05", "E2=admin", "F2=1", "C3=警告",
                    "C4=错误", "F4==错误", "B5#9", "C5=消息", "D5=", "E5=", "F5=", "A6="});
    }

    // A junior operator's export holds only the own projects and log entries, every page of them.
    void juniorRuleCarriedIntoExports() {
        dbConn->executeScript(QStringLiteral(
            "INSERT INTO Project (prjNo, Name, userName, rndTime) VALUES ('P1', 'a', 'zhang', '2024-01-01'),"
            " ('P2', 'b', 'admin', '2024-01-02'), ('P3', 'c', 'zhang', '2024-01-03');"
            "DELETE FROM Log;"
            "INSERT INTO Log (theTime, userName, Event) VALUES ('t', 'zhang', 'x'), ('t', 'admin', 'y'),"
            " ('t', 'zhang', 'z');"));
        ProjectListFilter projects;
        projects.ownerName = QStringLiteral("zhang");
        QCOMPARE(
            ListExport::run(*dbConn, QStringLiteral("Project"), projectExportSource(projects), alwaysGoOn)
                .written,
            2);
        Workbook projectBook = saved(QStringLiteral("Project"));
        checkCells(projectBook.worksheet(QStringLiteral("Project")), {"B2=P1", "B3=P3", "B4="});

        LogQuery log;
        log.ownerName = QStringLiteral("zhang");
        QCOMPARE(ListExport::run(*dbConn, QStringLiteral("Log"), logExportSource(log), alwaysGoOn).written,
                 2);
        Workbook logBook = saved(QStringLiteral("Log"));
        checkCells(logBook.worksheet(QStringLiteral("Log")), {"F2=x", "F3=z", "F4="});
    }

    // Another copy of the program commits while the export is between two batches:
    // the file is not locked then, so the commit needs no wait. Rows not yet
    // written come as they are now; a deleted one is left out.
    void otherCopyCommitsBetweenBatches() {
        dbConn->executeScript(QStringLiteral(
            "DELETE FROM Log; WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
            "WHERE i < 1500)"
            " INSERT INTO Log (ID, theTime, userName, Event) SELECT i, 't', 'u', 'e' || i FROM n;"));
        Database other;
        other.setBusyTimeout(0); // a lock still held fails the commit at once
        other.open(m_data->dataFile(), DataFileKey::builtIn());

        ExportSource source = logExportSource(LogQuery{});
        QList<qint64> boundaries;
        source.betweenBatches = [&](qint64 idsRead) {
            boundaries << idsRead;
            if (boundaries.size() > 1)
                return;
            other.beginTransaction();
            other.execute(QStringLiteral("DELETE FROM Log WHERE ID = ?"), {idsRead + 10});
            other.execute(QStringLiteral("UPDATE Log SET Event = ? WHERE ID IN (?, ?)"),
                          {QStringLiteral("改过"), 3, idsRead + 20});
            other.execute(
                QStringLiteral("INSERT INTO Log (theTime, userName, Event) VALUES ('t', 'u', '新')"));
            other.commit();
        };
        const ListExport::Result result = ListExport::run(*dbConn, QStringLiteral("Log"), source, alwaysGoOn);
        const qint64 batch = ExportSource::kBatchRows;
        QCOMPARE(boundaries, (QList<qint64>{batch, 2 * batch, 3 * batch}));
        QCOMPARE(result.total, 1500);
        QCOMPARE(result.written, 1499);
        // Entry n stands in row n + 1 until the deleted one, in row n after it.
        const qint64 deleted = batch + 10;
        checkCells(saved(QStringLiteral("Log")).worksheet(QStringLiteral("Log")),
                   {"B4#3", "F4=e3", QStringLiteral("B%1#%2").arg(deleted).arg(deleted - 1),
                    QStringLiteral("B%1#%1").arg(deleted + 1), QStringLiteral("F%1=改过").arg(batch + 20),
                    QStringLiteral("F%1=e%1").arg(batch + 21), "B1500#1500", "A1501="});
    }

    // Inside a transaction of the program's own connection a long export holds the
    // rows that transaction wrote and has not committed yet.
    void exportInsideATransactionHoldsItsRows() {
        Transaction open(*dbConn);
        dbConn->executeScript(QStringLiteral(
            "DELETE FROM Log; WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
            "WHERE i < 1500)"
            " INSERT INTO Log (ID, theTime, userName, Event) SELECT i, 't', 'u', 'e' || i FROM n;"));
        const ListExport::Result result =
            ListExport::run(*dbConn, QStringLiteral("Log"), logExportSource(LogQuery{}), alwaysGoOn);
        QCOMPARE(result.written, 1500);
        checkCells(saved(QStringLiteral("Log")).worksheet(QStringLiteral("Log")), {"F2=e1", "F1501=e1500"});
    }

    // Stop, Yes in the dialog: the rows so far are saved with a note, the window says so and opens the file.
    void stoppedExportIsMarked() {
        // Enough rows for several event passes between the answers.
        dbConn->executeScript(
            QStringLiteral("DELETE FROM Log; WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                           "WHERE i < 100000)"
                           " INSERT INTO Log (theTime, userName, Event) SELECT 't', 'u', i FROM n;"));
        frmOutData dialog;
        dialog.setAction(QStringLiteral("Log"));
        qint64 stopAt = -1;
        frmOutData::registerExporter(QStringLiteral("Log"), [&](frmOutData* window) {
            window->Report(logExportSource(LogQuery{}));
            return false;
        });
        // Asked once the bar moves: Stop with No goes on, then close with Yes stops.
        m_boxes->queueAnswer(QMessageBox::No);
        m_boxes->queueAnswer(QMessageBox::Yes);
        QTimer poll;
        int step = 0;
        connect(&poll, &QTimer::timeout, [&] {
            if (!dialog.isRunning() ||
                control<QProgressBar>(&dialog, QStringLiteral("ProgressBar"))->value() < 10)
                return;
            if (step == 0) {
                QVERIFY(control<QPushButton>(&dialog, QStringLiteral("cmdStop"))->isVisibleTo(&dialog) &&
                        !cmdOK(&dialog)->isVisibleTo(&dialog));
                control<QPushButton>(&dialog, QStringLiteral("cmdStop"))->click();
            } else if (step == 1) {
                dialog.close();
                stopAt = control<QProgressBar>(&dialog, QStringLiteral("ProgressBar"))->value();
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
        QVERIFY(written > 0 && written < 100000);
        const QString note = ListExport::stoppedText(written, 100000);
        QCOMPARE(sheet.text(written + 2, 1), note);
        QCOMPARE(control<QLabel>(&dialog, QStringLiteral("lblResult"))->text(), note);
        QVERIFY(control<QLabel>(&dialog, QStringLiteral("lblResult"))->isVisibleTo(&dialog));
    }

    // A failure after many rows were written: the export before it stays as
    // it was and no part of the new one is left in the folder.
    void failedExportLeavesTheOldFile() {
        dbConn->executeScript(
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
        QVERIFY_THROWS_EXCEPTION(
            AppError, ListExport::run(*dbConn, QStringLiteral("Log"), logExportSource(LogQuery{}), failLate));
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), QByteArray("the earlier export"));
        QCOMPARE(QDir(tempPath).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("Log.xlsx")});
    }

    // A desktop without a spreadsheet program is no fault of the program: the
    // user hears where the export was saved; no error is logged or offered for a report.
    void noProgramForTheExport() {
        dbConn->execute(QStringLiteral("DELETE FROM Log"));
        frmOutData dialog;
        dialog.setAction(QStringLiteral("Log"));
        frmOutData::registerExporter(QStringLiteral("Log"), [](frmOutData* window) {
            window->Report(logExportSource(LogQuery{}));
            return false;
        });
        m_desktop->setSucceeds(false);
        cmdOK(&dialog)->click();
        const QString path = ListExport::outputPath(QStringLiteral("Log"));
        QCOMPARE(m_desktop->openedPaths(), QStringList{path});
        QCOMPARE(m_boxes->texts(),
                 QStringList(QStringLiteral("没有找到可以打开工作簿的程序。工作簿已保存为 %1。").arg(path)));
        QCOMPARE(m_boxes->shown().first().icon, MessageBox::Icon::Information);
        QCOMPARE(
            dbConn->query(QStringLiteral("SELECT COUNT(*) AS n FROM Log WHERE theType = 3")).integer(0, "n"),
            0);
        QVERIFY(QFile::exists(path));
    }

    // A missing template or a result still open elsewhere: nothing is written or opened.
    void refusedExports() {
        frmOutData dialog;
        dialog.setAction(QStringLiteral("Log"));
        frmOutData::registerExporter(QStringLiteral("Log"), [](frmOutData* window) {
            window->Report(logExportSource(LogQuery{}));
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
