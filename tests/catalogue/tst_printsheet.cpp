/*
 * Tests SupplierPrintSheet::printSupplier, which fills the supplier sheet of an Excel template
 * from a Supplier row, saves it as output() and asks the desktop to open it. init builds a fresh
 * data file, a temporary output folder and recorders for boxes and desktop opens. It also saves a
 * copy of the template with every fillable cell marked, and inserts one big class with one small
 * class under it. insertSupplier adds a row from defaults plus per-test overrides. The tests then
 * read the saved workbook back, or check the boxes and opened paths in the unknown-supplier,
 * missing-template, failed-save and no-opener cases.
 */
#include "AppState.h"
#include "MessageBoxRecorder.h"
#include "RecordingDesktop.h"
#include "SupplierPrintSheet.h"
#include "TestDataFile.h"
#include "Workbook.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

namespace {

// What the template holds in every cell the sheet may fill, so that a cell left alone shows.
const QString kTemplateMark = QStringLiteral("模板");

// init writes the mark into each of these cells, so any cell that printSupplier skips still reads
// kTemplateMark in the output. The label cells of rows 13 to 16 are included as well.
const char* const kValueCells[] = {
    "B2",  "F2",  "H2",  "B3",  "D3",  "H3",  "B4",  "D4",  "H4",  "B5",  "D5",  "H5",  "B6",  "D6",  "H6",
    "B7",  "D7",  "H7",  "B8",  "D8",  "H8",  "B9",  "H9",  "B10", "H10", "B11", "D11", "H11", "B12", "D12",
    "H12", "A13", "B13", "C13", "D13", "G13", "H13", "A14", "B14", "C14", "D14", "G14", "H14", "A15", "B15",
    "C15", "D15", "G15", "H15", "A16", "B16", "C16", "D16", "G16", "H16", "A18", "A20", "A22"};

// These cells take their text from the settings table. With publicSet emptied they are expected
// blank, not left at the mark.
const char* const kLabelCells[] = {"A13", "C13", "G13", "A14", "C14", "G14",
                                   "A15", "C15", "G15", "A16", "C16", "G16"};

struct Position {
    int row = 0;
    int column = 0;
};

// Turns a name such as "B2" into a row and column through CellRange::parseCell. Both are
// one-based: B2 is text(2, 2) and F2 is value(2, 6).
Position at(const QString& cell) {
    Position position;
    CellRange::parseCell(cell, &position.row, &position.column);
    return position;
}

} // namespace

class tst_PrintSheet : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TestDataFile> m_data;
    std::unique_ptr<QTemporaryDir> m_temp;
    std::unique_ptr<MessageBoxRecorder> m_boxes;
    std::unique_ptr<RecordingDesktop> m_desktop;
    // Ids of the classes inserted in init. The supplier defaults point at them, so D3 and H3
    // resolve to the class names.
    qint64 m_bigClass = 0;
    qint64 m_smallClass = 0;

    // tempPath is not a member; init and some tests set it. printSupplier saves the workbook
    // there, as the opened path shows.
    QString output() const { return tempPath + QStringLiteral("supplierInfo.xlsx"); }
    // init saves the marked template here; missingTemplateStopsAtOnce deletes it.
    QString templatePath() const { return m_data->supportFolder() + QStringLiteral("MOD/supplierInfo.xltx"); }

    // Returns the id of a new supplier built from a full default row, with overrides replacing or
    // adding columns.
    qint64 insertSupplier(const QVariantMap& overrides) {
        QVariantMap values{{QStringLiteral("Name"), QStringLiteral("华夏建设有限公司")},
                           {QStringLiteral("Code"), QStringLiteral("GYS-001")},
                           {QStringLiteral("Enabled"), 1},
                           {QStringLiteral("bigClass"), m_bigClass},
                           {QStringLiteral("smallClass"), m_smallClass},
                           {QStringLiteral("Province"), 1},
                           {QStringLiteral("City"), 3},
                           {QStringLiteral("Star"), 3},
                           {QStringLiteral("Money"), 500},
                           {QStringLiteral("moneyType"), 1},
                           {QStringLiteral("selNum"), 3},
                           {QStringLiteral("absentNum"), 1},
                           {QStringLiteral("foundDate"), QStringLiteral("2001-02-03")},
                           {QStringLiteral("Tel2"), QStringLiteral("010-22222222")},
                           {QStringLiteral("Fax2"), QStringLiteral("010-33333333")},
                           {QStringLiteral("U3"), QStringLiteral("钢材")},
                           {QStringLiteral("Pro1"), 1},
                           {QStringLiteral("Pro3"), 2},
                           {QStringLiteral("Introduce"), QStringLiteral("成立于2001年。")}};
        // insert replaces a default that has the same key, so {Name: X} changes only the name.
        // Keys absent from the defaults, such as bankAccount, are added as extra columns.
        for (auto it = overrides.cbegin(); it != overrides.cend(); ++it)
            values.insert(it.key(), it.value());
        // One placeholder per column. keys() and values() of the same QVariantMap come in the same
        // key order, so the column names and the bound values line up.
        QStringList placeholders;
        for (int i = 0; i < values.size(); ++i)
            placeholders << QStringLiteral("?");
        m_data->db().execute(
            QStringLiteral("INSERT INTO Supplier (%1) VALUES (%2)")
                .arg(values.keys().join(QLatin1Char(',')), placeholders.join(QLatin1Char(','))),
            values.values());
        // Read straight after the insert on the same connection, so it is this row's id.
        return m_data->db().lastInsertId();
    }

private slots:
    void init() {
        m_data = std::make_unique<TestDataFile>();
        QVERIFY(m_data->isValid());
        m_temp = std::make_unique<QTemporaryDir>();
        tempPath = m_temp->path() + QStringLiteral("/");
        m_boxes = std::make_unique<MessageBoxRecorder>();
        m_desktop = std::make_unique<RecordingDesktop>();

        // Starts from the build tree's template and overwrites every fillable cell with the mark.
        Workbook marked = Workbook::open(QStringLiteral(TENVORA_SUPPORT_BUILD_DIR "/MOD/supplierInfo.xltx"));
        Worksheet& sheet = marked.worksheet(QStringLiteral("supplier"));
        for (const char* cell : kValueCells)
            sheet.setText(at(QString::fromLatin1(cell)).row, at(QString::fromLatin1(cell)).column,
                          kTemplateMark);
        // A fresh data file's support folder may lack MOD; mkpath also returns true when the
        // folder already exists.
        QVERIFY(QDir().mkpath(m_data->supportFolder() + QStringLiteral("MOD")));
        marked.saveAs(templatePath());

        m_data->db().execute(QStringLiteral("INSERT INTO BigClass (Name, Sort) VALUES ('工程类', 1)"));
        m_bigClass = m_data->db().lastInsertId();
        // The small class refers to the big class just inserted, through the bound m_bigClass.
        m_data->db().execute(
            QStringLiteral("INSERT INTO SmallClass (Name, BigClass, Sort) VALUES ('土建', ?, 1)"),
            {m_bigClass});
        m_smallClass = m_data->db().lastInsertId();
    }

    // Clears tempPath as well, so the next init sets it afresh and no test writes into a removed
    // folder.
    void cleanup() {
        m_desktop.reset();
        m_boxes.reset();
        m_data.reset();
        m_temp.reset();
        tempPath.clear();
    }

    // Each row: the supplier's values that differ from the usual one, and the cells
    // expected ("#" before a number that must be a number; 模板 for the template's content).
    void sheetCells_data() {
        QTest::addColumn<QVariantMap>("supplier");
        QTest::addColumn<bool>("withSettings");
        QTest::addColumn<QStringList>("expected");
        // Defaults only. Enabled 1 prints as the normal state and Star 3 as three stars. Money 500
        // with moneyType 1 prints as 500万 plus a currency name, selNum 3 and absentNum 1 print as
        // "3 / 1", and Pro1 1 and Pro3 2 fill B15 and H15.
        QTest::newRow("enabled, three stars, capital in a currency")
            << QVariantMap{} << true
            << QStringList{QStringLiteral("B2=华夏建设有限公司"),
                           QStringLiteral("H2=GYS-001"),
                           QStringLiteral("B3=正常状态"),
                           QStringLiteral("D3=工程类"),
                           QStringLiteral("H3=土建"),
                           QStringLiteral("B4=北京市"),
                           QStringLiteral("D4=朝阳区"),
                           QStringLiteral("H4=★★★"),
                           QStringLiteral("D5=2001-02-03"),
                           QStringLiteral("H5=3 / 1"),
                           QStringLiteral("D6=500万 人民币"),
                           QStringLiteral("H11=010-22222222"),
                           QStringLiteral("H12=010-33333333"),
                           QStringLiteral("G13=主营产品"),
                           QStringLiteral("H13=钢材"),
                           QStringLiteral("A15=企业规模"),
                           QStringLiteral("B15=大型企业"),
                           QStringLiteral("H15=小规模纳税人"),
                           QStringLiteral("A18=成立于2001年。")};
        // Star 0 gives an empty H4 rather than the mark. A foundDate that carries a time prints
        // only its date part, and moneyType 2 names another currency.
        QTest::newRow("paused, no stars, zero capital")
            << QVariantMap{{QStringLiteral("Enabled"), 0},
                           {QStringLiteral("Star"), 0},
                           {QStringLiteral("Money"), 0},
                           {QStringLiteral("moneyType"), 2},
                           {QStringLiteral("foundDate"), QStringLiteral("2010-11-12 00:00:00")},
                           {QStringLiteral("selNum"), 0},
                           {QStringLiteral("absentNum"), 0}}
            << true
            << QStringList{QStringLiteral("B3=暂停状态"), QStringLiteral("H4="),
                           QStringLiteral("D6=0万 美元"), QStringLiteral("D5=2010-11-12"),
                           QStringLiteral("H5=0 / 0")};
        // With moneyType 0 the capital is written as a bare number (the # prefix) with no unit. A
        // null foundDate leaves D5 at the mark.
        QTest::newRow("capital without currency, no founding date")
            << QVariantMap{{QStringLiteral("Money"), 12.5},
                           {QStringLiteral("moneyType"), 0},
                           {QStringLiteral("foundDate"), QVariant()}}
            << true << QStringList{QStringLiteral("D6=#12.5"), QStringLiteral("D5=模板")};
        // Pro3 0, a bigClass id that no row has, smallClass 0 and City 0 each leave their cell at
        // the mark. Province 1 still fills B4, and G15's label still comes from settings.
        QTest::newRow("property 0 and classes that are gone keep the template")
            << QVariantMap{{QStringLiteral("Pro3"), 0},
                           {QStringLiteral("bigClass"), 999},
                           {QStringLiteral("smallClass"), 0},
                           {QStringLiteral("City"), 0}}
            << true << QStringList{QStringLiteral("G15=纳税人类型"), QStringLiteral("H15=模板"),
                                   QStringLiteral("D3=模板"),        QStringLiteral("H3=模板"),
                                   QStringLiteral("D4=模板"),        QStringLiteral("B4=北京市")};
        // None of these expectations has a # prefix, so each cell must be text. The leading zeros
        // and the long digit run must survive, and "A22==1+1" expects the text "=1+1", because
        // section(..., 1) keeps everything after the first '='.
        QTest::newRow("texts that look like numbers or formulas stay text")
            << QVariantMap{{QStringLiteral("bankAccount"), QStringLiteral("6222021234567890123")},
                           {QStringLiteral("Zip"), QStringLiteral("010010")},
                           {QStringLiteral("Memo"), QStringLiteral("=1+1")},
                           {QStringLiteral("Code"), QStringLiteral("00123")}}
            << true
            << QStringList{QStringLiteral("D7=6222021234567890123"), QStringLiteral("H8=010010"),
                           QStringLiteral("A22==1+1"), QStringLiteral("H2=00123")};
        // Builds "A13=", "C13=" and so on: every label cell is expected empty, while B15 still
        // shows Pro1, which does not depend on settings.
        QStringList emptyLabels;
        for (const char* cell : kLabelCells)
            emptyLabels << QString::fromLatin1(cell) + QLatin1Char('=');
        QTest::newRow("no settings row: empty labels")
            << QVariantMap{} << false << (emptyLabels + QStringList{QStringLiteral("B15=大型企业")});
    }
    void sheetCells() {
        QFETCH(QVariantMap, supplier);
        QFETCH(bool, withSettings);
        QFETCH(QStringList, expected);
        if (!withSettings)
            m_data->db().execute(QStringLiteral("DELETE FROM publicSet"));
        const qint64 id = insertSupplier(supplier);

        SupplierPrintSheet::printSupplier(m_data->session(), id);
        // No box may appear; if one does, its texts become the failure message.
        QVERIFY2(m_boxes->shown().isEmpty(), qPrintable(m_boxes->texts().join(QLatin1Char('\n'))));
        // Exactly one open request, and it is for the saved file.
        QCOMPARE(m_desktop->openedPaths(), QStringList{output()});

        Workbook printed = Workbook::open(output());
        const Worksheet& sheet = printed.worksheet(QStringLiteral("supplier"));
        // F2 holds the supplier's id as a number, which the workbook reads back as a double.
        QCOMPARE(sheet.value(2, 6), QVariant(double(id)));
        for (const QString& expectation : expected) {
            const QString cell = expectation.section(QLatin1Char('='), 0, 0);
            QString value = expectation.section(QLatin1Char('='), 1);
            const Position position = at(cell);
            // A leading '#' marks an expected number; it is stripped before the text is compared.
            const bool number = value.startsWith(QLatin1Char('#'));
            if (number)
                value.remove(0, 1);
            QCOMPARE(sheet.text(position.row, position.column), value);
            // An empty cell has no type to check. Otherwise a number must not be text and any
            // other value must be text.
            if (!value.isEmpty())
                QVERIFY2(sheet.isText(position.row, position.column) != number, qPrintable(cell));
        }
    }

    void unknownSupplierWritesNothing() {
        // No supplier has this id: one plain box, no workbook written and nothing opened.
        SupplierPrintSheet::printSupplier(m_data->session(), 424242);
        QCOMPARE(m_boxes->texts(), QStringList{QStringLiteral("没有找到该供应商的相关信息")});
        QCOMPARE(m_boxes->shown().first().icon, MessageBox::Icon::None);
        QVERIFY(m_boxes->shown().first().title.isEmpty()); // the program's title
        QVERIFY(!QFile::exists(output()));
        QVERIFY(m_desktop->openedUrls().isEmpty());
    }

    void missingTemplateStopsAtOnce() {
        // With the template gone there is one critical box, and no output is written or opened.
        QVERIFY(QFile::remove(templatePath()));
        SupplierPrintSheet::printSupplier(m_data->session(), insertSupplier({}));
        QCOMPARE(m_boxes->texts(), QStringList{QStringLiteral("Excel模版已经丢失，无法继续！")});
        QCOMPARE(m_boxes->shown().first().icon, MessageBox::Icon::Critical);
        QVERIFY(!QFile::exists(output()));
        QVERIFY(m_desktop->openedUrls().isEmpty());
    }

    void secondPrintReplacesTheSheetAndAFailedSaveIsReported() {
        // Both prints save to the same path; the second overwrites the first, so B2 holds the
        // second name.
        SupplierPrintSheet::printSupplier(m_data->session(), insertSupplier({}));
        SupplierPrintSheet::printSupplier(
            m_data->session(), insertSupplier({{QStringLiteral("Name"), QStringLiteral("第二家公司")}}));
        QCOMPARE(m_desktop->openedPaths(), QStringList({output(), output()}));
        QCOMPARE(Workbook::open(output()).worksheet(QStringLiteral("supplier")).text(2, 2),
                 QStringLiteral("第二家公司"));

        // A folder that cannot take the file: reported with the procedure's label, nothing opened.
        tempPath = m_temp->path() + QStringLiteral("/missing/");
        // Answers the error box's question with No.
        m_boxes->queueAnswer(QMessageBox::No);
        SupplierPrintSheet::printSupplier(m_data->session(), insertSupplier({}));
        // Only one box appears, and it begins with the procedure's location label and the save
        // failure.
        QCOMPARE(m_boxes->shown().size(), 1);
        QVERIFY2(m_boxes->texts().first().startsWith(
                     QStringLiteral("错误位置:主窗体--打印供应商信息  错误描述:无法保存工作簿")),
                 qPrintable(m_boxes->texts().first()));
        // Still the two opens from the first two prints; the failed save adds none.
        QCOMPARE(m_desktop->openedUrls().size(), 2);
    }

    // A desktop without a spreadsheet program is no fault of the program: one
    // box says where the workbook was saved; no error is logged or offered for a report.
    void noProgramForTheWorkbookNamesTheSavedFile() {
        // The recording desktop now reports every open as failed.
        m_desktop->setSucceeds(false);
        SupplierPrintSheet::printSupplier(m_data->session(), insertSupplier({}));
        QCOMPARE(m_boxes->shown().size(), 1);
        const MessageBox::Request& box = m_boxes->shown().first();
        // A copy where the office looks for its files; the program's working copy stays too.
        const QString kept = m_desktop->keptPath(QStringLiteral("supplierInfo.xlsx"));
        QCOMPARE(box.text, QStringLiteral("没有找到可以打开工作簿的程序。工作簿已保存为 %1。").arg(kept));
        QVERIFY(QFile::exists(kept));
        QCOMPARE(box.icon, MessageBox::Icon::Information);
        QCOMPARE(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        // The variable counts as errors the Log rows whose theType is 3; there must be none.
        const RecordSet errors =
            m_data->db().query(QStringLiteral("SELECT COUNT(*) AS n FROM Log WHERE theType = 3"));
        QCOMPARE(errors.integer(0, QStringLiteral("n")), 0);
        // The working copy at output() remains beside the kept copy.
        QVERIFY(QFile::exists(output()));
    }

    // The desktop's own opener answers only when it ends: a desktop without a
    // spreadsheet program is told once it has.
    void failedOpenOfTheRealDesktopIsTold() {
        QTemporaryDir bin;
        QVERIFY(bin.isValid());
        // An xdg-open script put first on PATH. It writes an error and exits with status 3, so the
        // open is known to have failed only once that process ends.
        QFile opener(bin.path() + QStringLiteral("/xdg-open"));
        QVERIFY(opener.open(QIODevice::WriteOnly));
        opener.write("#!/bin/sh\necho \"no method available for opening $1\" >&2\nexit 3\n");
        opener.close();
        // The owner needs execute permission, or the shell cannot run the script.
        opener.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const QByteArray path = qgetenv("PATH");
        qputenv("PATH", QFile::encodeName(bin.path()) + ':' + path);
        // The real desktop keeps the copy in the home folder (it has no documents folder here).
        const QByteArray home = qgetenv("HOME");
        const QByteArray config = qgetenv("XDG_CONFIG_HOME");
        qputenv("HOME", QFile::encodeName(bin.path()));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(bin.path()));
        m_desktop.reset(); // the real desktop
        SupplierPrintSheet::printSupplier(m_data->session(), insertSupplier({}));
        // QTRY_COMPARE keeps the event loop running until the box arrives after the script exits.
        QTRY_COMPARE(m_boxes->shown().size(), 1);
        // The environment is restored before the text comparison, so a failing QCOMPARE, which
        // returns early, does not leave it changed.
        qputenv("PATH", path);
        qputenv("HOME", home);
        // qgetenv gives a null array for an unset variable, so the variable is unset again rather
        // than set to empty.
        if (config.isNull())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", config);
        QCOMPARE(m_boxes->texts().first(), QStringLiteral("没有找到可以打开工作簿的程序。工作簿已保存为 %1。")
                                               .arg(bin.filePath(QStringLiteral("supplierInfo.xlsx"))));
    }
};

QTEST_MAIN(tst_PrintSheet)
#include "tst_printsheet.moc"
