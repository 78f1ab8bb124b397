/*
 * Runs the supplier list export with no window and reads back the workbook it saved, checking cell
 * texts, numbers and font colours, and which suppliers a list filter lets through. Each test gets
 * a fresh test data file and temporary folder from init, with the export templates copied in, and
 * cleanup drops both, so no rows or workbooks carry over between tests or data rows. A test seeds
 * rows with addSuppliers, calls ListExport::run for the "Supplier" action, then opens the result
 * through saved with the same action name. Data rows start at row 3, and column 2 (B) holds the
 * supplier name.
 */
#include "AppState.h"
#include "ExportSource.h"
#include "ExportWorkbooks.h"
#include "ListExport.h"
#include "SupplierListFilter.h"
#include "TestDataFile.h"
#include "Workbook.h"

#include <QTemporaryDir>
#include <QtTest>
#include <memory>

// The lists written into their workbooks, without a window.
class tst_ListExport : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDataFile> m_data;
    // Owns the folder whose path init copies into tempPath; resetting it in cleanup deletes the
    // folder with whatever the export left there.
    std::unique_ptr<QTemporaryDir> m_temp;

    // Opens the file at ListExport::outputPath for the action, so it only finds a workbook after
    // ListExport::run was called with the same action name.
    Workbook saved(const QString& action) { return Workbook::open(ListExport::outputPath(action)); }

    // Two active suppliers and a paused one with its ids pointing nowhere.
    static void addSuppliers() {
        // Lookup rows all use ID 901, so supplier 7 resolves every id to a name, while supplier
        // 5's bigClass 9 and its zeros match no row and must come out empty. SupplierU6Name is set
        // to an empty text to check an empty header label, '=SUM(A1)' and the leading-zero code
        // '007' check that text is never turned into a formula or a number, and the padded
        // Introduce checks trimming. The moneyType values 1, 99 and 2 give two known currencies
        // and one that names nothing.
        TestDataFile::current().db().executeScript(QStringLiteral(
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
    void init() {
        // A failed check here ends the test before any supplier is added or any export runs.
        m_data = std::make_unique<TestDataFile>();
        QVERIFY(m_data->isValid());
        m_temp = std::make_unique<QTemporaryDir>();
        // The trailing slash lets a file name be appended straight onto tempPath.
        tempPath = m_temp->path() + QStringLiteral("/");
        // The templates are put in place for this data file before any test body runs an export.
        copyExportTemplates(*m_data);
    }

    void cleanup() {
        m_data.reset();
        m_temp.reset();
        // Cleared so no later code builds a path inside the folder that m_temp's reset just
        // removed.
        tempPath.clear();
    }

    // Oldest supplier first; ids as names, text stays text, numbers are numbers, paused rows grey.
    void supplierCells() {
        addSuppliers();
        // An empty filter lets all three suppliers through, which the written count of 3 then
        // proves.
        const ListExport::Result result = ListExport::run(m_data->db(), QStringLiteral("Supplier"),
                                                          ExportSource::ofSuppliers({}), alwaysGoOn);
        QCOMPARE(result.written, 3);
        QVERIFY(!result.stopped);
        Workbook workbook = saved(QStringLiteral("Supplier"));
        const Worksheet& sheet = workbook.worksheet(QStringLiteral("Supplier"));
        // Each entry is a cell address and a check: '=' compares the text, with nothing after it
        // meaning an empty cell, '#' compares a number and '~' asks for grey text; the empty A6
        // shows that no fourth row follows the three suppliers.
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
        // B4 belongs to supplier 7, which is enabled, so its font colour is left unset.
        QVERIFY(!sheet.format(4, 2).fontColor.isValid());
        // M3 (row 3, column 13) is paused supplier 5's missing founding date, one of the two cells
        // the grey skips.
        QVERIFY(!sheet.format(3, 13).fontColor.isValid());
        // Column 41 is AO, the Pro1 cell, empty because supplier 5's Pro1 is 0; it is the other
        // cell without grey.
        QVERIFY(!sheet.format(3, 41).fontColor.isValid());
    }

    // The list's filter chooses the rows: its status filter and quick-search word, oldest first.
    void supplierFilterChoosesTheRows_data() {
        QTest::addColumn<int>("listMode");
        QTest::addColumn<QString>("word");
        QTest::addColumn<QStringList>("names");
        // With no status filter the names come in ascending ID order, 5, 7, 9, the same order the
        // cell test checks.
        QTest::newRow("all") << int(SupplierListFilter::AllSuppliers) << QString()
                             << QStringList{"晨光文具", "华信纸业", "得力文具"};
        QTest::newRow("enabled") << int(SupplierListFilter::EnabledOnly) << QString()
                                 << QStringList{"华信纸业", "得力文具"};
        QTest::newRow("paused") << int(SupplierListFilter::PausedOnly) << QString()
                                << QStringList{"晨光文具"};
        // The word matches anywhere in the name: 晨光文具 and 得力文具 contain it, 华信纸业 does not.
        QTest::newRow("word") << int(SupplierListFilter::AllSuppliers) << QStringLiteral("文具")
                              << QStringList{"晨光文具", "得力文具"};
        // '%' is searched for as a character and no name contains it, so a LIKE wildcard that
        // matched everything would fail this row.
        QTest::newRow("wildcard is a letter")
            << int(SupplierListFilter::AllSuppliers) << QStringLiteral("%") << QStringList{};
    }
    void supplierFilterChoosesTheRows() {
        QFETCH(int, listMode);
        QFETCH(QString, word);
        QFETCH(QStringList, names);
        addSuppliers();
        SupplierListFilter filter;
        // listMode is an int in the data table and on the filter, so the enum values are cast
        // going in.
        filter.listMode = listMode;
        filter.field = QStringLiteral("Name");
        filter.word = word;
        const ListExport::Result result = ListExport::run(m_data->db(), QStringLiteral("Supplier"),
                                                          ExportSource::ofSuppliers(filter), alwaysGoOn);
        // total is compared rather than written, so the count the filter reports must match the
        // names listed.
        QCOMPARE(result.total, names.size());
        Workbook workbook = saved(QStringLiteral("Supplier"));
        const Worksheet& sheet = workbook.worksheet(QStringLiteral("Supplier"));
        QStringList written;
        // Reading stops at the first empty name cell; with no matching supplier, row 3 is already
        // empty and written stays empty, as the '%' row expects.
        for (int row = 3; !sheet.text(row, 2).isEmpty(); ++row)
            written << sheet.text(row, 2);
        QCOMPARE(written, names);
    }
};

QTEST_MAIN(tst_ListExport)
#include "tst_listexport.moc"
