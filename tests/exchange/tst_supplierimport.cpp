/*
 * Checks that spreadsheet files are read and imported into the supplier register correctly. It
 * builds .xlsx packages by hand or through the Workbook layer and reads them with WorkbookReader
 * into a SheetTable. It then feeds template-shaped files to SupplierImport::importSuppliers
 * against a fresh small register. The helpers at the top assemble zip parts and find a central
 * directory entry by name, so that single header bytes can be changed after packing. Reader cases
 * expect an AppError whose description names the limit or damage. Import cases compare the problem
 * list and confirm that a refused file leaves the supplier count, the data file's size and the
 * transaction state as they were. Threaded runs, stops, other writers and memory failures must end
 * the same way.
 */
#include "AppError.h"
#include "AppState.h"
#include "DataFileKey.h"
#include "Database.h"
#include "GuardedVfs.h"
#include "ImportColumns.h"
#include "ImportTemplate.h"
#include "OtherCopy.h"
#include "RegisterNames.h"
#include "SmallRegister.h"
#include "SupplierImport.h"
#include "TestDataFile.h"
#include "Workbook.h"
#include "WorkbookReader.h"
#include "XmlReadLimits.h"
#include "XmlTokenGuard.h"
#include "ZipPackage.h"

#include <QFile>
#include <QFileInfo>
#include <QSemaphore>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QtTest>
#include <cstring>
#include <new>

namespace {

// The user each import is run by: a super administrator, not the one logged in.
const SupplierImport::User kImporter{QStringLiteral("导入员"), SuperAdministrator};

// The small register in the data file.
struct SmallRegisterData {
    // The body runs only after the TestDataFile member below has been constructed, so
    // addSmallRegister is called once the data file object exists. Each test builds its own
    // instance, so every test starts from the same register.
    SmallRegisterData() { addSmallRegister(); }
    // The tests reach the register's database through data.db(). Its lifetime is the fixture's,
    // which is one test slot.
    TestDataFile data;
};

// A package made by hand, for what the workbook layer never writes.
QString writePackage(const QString& path, const QList<std::pair<QString, QByteArray>>& parts) {
    // Each pair becomes one part under its own name, in list order. Callers choose the parts, so a
    // package can lack parts or hold parts the workbook layer would never write.
    ZipPackage package;
    for (const auto& [name, data] : parts)
        package.setPart(name, data);
    QFile file(path);
    // A failed open or a negative write count ends the whole test run through qFatal instead of
    // handing back a path to a missing or partial file. The entries are stamped with the current
    // time.
    if (!file.open(QIODevice::WriteOnly) || file.write(package.toZip(QDateTime::currentDateTime())) < 0)
        qFatal("cannot write %s", qPrintable(path));
    // The path is returned so that callers can build the file and keep its path in one expression.
    return path;
}

// A workbook with one sheet whose r:id is rId1. Through kWorkbookRels, that ID resolves to
// worksheets/sheet1.xml, the part every reader case puts its rows in.
const QByteArray kWorkbookXml =
    "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
    "<sheets><sheet name=\"A\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>";
const QByteArray kRootRels =
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" "
    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
    "Target=\"xl/workbook.xml\"/></Relationships>";
// rId1's target is relative to xl/, while rId2's is package-absolute with a leading slash. Every
// package built from these relationships therefore makes the reader resolve both forms of target.
const QByteArray kWorkbookRels =
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" "
    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
    "Target=\"worksheets/sheet1.xml\"/>"
    "<Relationship Id=\"rId2\" "
    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings\" "
    "Target=\"/xl/sharedStrings.xml\"/></Relationships>";

// The central directory entry of `name` in a zip archive, to change by hand.
char* centralEntry(QByteArray& zip, const QByteArray& name) {
    // Walks every central directory signature in the archive. The next search starts four bytes
    // on, so the same match is not found twice.
    for (qsizetype at = zip.indexOf("PK\x01\x02"); at >= 0; at = zip.indexOf("PK\x01\x02", at + 4)) {
        // By the zip layout, the file name length is a little-endian 16-bit field at offset 28 of
        // a central directory header, and the name starts at offset 46. For "xl/workbook.xml" the
        // two bytes are 0x0F, 0x00.
        const int nameLength = quint8(zip[at + 28]) | quint8(zip[at + 29]) << 8;
        // The name is compared byte for byte, so case and path form must match exactly. The
        // returned pointer lets callers write into the archive in place.
        if (zip.mid(at + 46, nameLength) == name)
            return zip.data() + at;
    }
    // qFatal does not return, so the loop needs no return after it. An entry asked for that the
    // archive lacks ends the test run.
    qFatal("no entry %s", name.constData());
}

// The main spreadsheet namespace. The reader picks rows, cells and texts by this namespace, so
// elements of any other namespace are passed over.
const QByteArray kSpreadsheetNamespace = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";

// Wraps the given row markup in worksheet and sheetData elements of the main namespace. An empty
// argument gives a valid sheet with no rows.
QByteArray sheetXml(const QByteArray& rows) {
    return "<worksheet xmlns=\"" + kSpreadsheetNamespace + "\"><sheetData>" + rows +
           "</sheetData></worksheet>";
}

} // namespace

// The workbook reader and the import of a workbook into the register, without a window.
class tst_SupplierImport : public QObject {
    Q_OBJECT

    QTemporaryDir m_files;

private slots:
    // --- The workbook reader ---------------------------------------------------------------

    void readerReadsWhatTheWorkbookLayerWrites() {
        // Workbook::create makes the one named sheet, and worksheet() hands back a reference to it
        // for writing cells by 1-based row and column.
        Workbook workbook = Workbook::create(QStringLiteral("第一页"));
        Worksheet& sheet = workbook.worksheet(QStringLiteral("第一页"));
        sheet.setText(1, 1, QStringLiteral("名称"));
        sheet.setText(1, 3, QStringLiteral("00123")); // text that looks like a number stays text
        // A large whole number stored as a number must read back as plain digits, with no exponent
        // and no decimal part.
        sheet.setNumber(2, 1, 13800138000.0);
        sheet.setNumber(2, 2, 12.5);
        // Column 27 is AA: A to Z take 1 to 26. Rows 4 to 11 stay unwritten, so the reader must
        // handle gaps in both directions.
        sheet.setText(12, 27, QStringLiteral("远处的格 AA12"));
        // The line break must survive the write and the read as one cell's text.
        sheet.setText(3, 1, QStringLiteral("两行\n文字"));
        const QString path = m_files.filePath(QStringLiteral("layer.xlsx"));
        workbook.saveAs(path);

        // readFirstSheet reads the whole first sheet into memory. text() turns a cell of any kind
        // into its displayed text.
        const SheetTable table = WorkbookReader::readFirstSheet(path);
        QCOMPARE(table.text(1, 1), QStringLiteral("名称"));
        // An unwritten cell inside a written row reads as a null QString, not an error.
        QCOMPARE(table.text(1, 2), QString());
        QCOMPARE(table.text(1, 3), QStringLiteral("00123"));
        // Digits written as text keep the Text kind, so leading zeros are not lost to a number
        // conversion.
        QCOMPARE(table.cell(1, 3).kind, SheetCell::Kind::Text);
        QCOMPARE(table.text(2, 1), QStringLiteral("13800138000"));
        QCOMPARE(table.cell(2, 2).number, 12.5);
        QCOMPARE(table.text(3, 1), QStringLiteral("两行\n文字"));
        QCOMPARE(table.text(12, 27), QStringLiteral("远处的格 AA12"));
        // lastRow is the highest row present, 12 here. rowNumbers lists only the rows that exist,
        // so the empty rows between are not padded in.
        QCOMPARE(table.lastRow(), 12);
        QCOMPARE(table.rowNumbers(), (std::vector<int>{1, 2, 3, 12}));
    }

    void readerReadsHandMadeCells() {
        // Shared text 0 is plain. Text 1 is rich text whose two runs join into one value, while
        // its phonetic rPh run must be left out, so the expected value is the two runs' text
        // alone.
        const QString path = writePackage(
            m_files.filePath(QStringLiteral("hand.xlsx")),
            {{QStringLiteral("xl/workbook.xml"), kWorkbookXml},
             {QStringLiteral("xl/_rels/workbook.xml.rels"), kWorkbookRels},
             {QStringLiteral("xl/sharedStrings.xml"),
              "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
              "<si><t>共享</t></si><si><r><t>富</t></r><r><t>文本</t></r><rPh><t>ふ</t></rPh></si></sst>"},
             {QStringLiteral("xl/worksheets/sheet1.xml"),
              sheetXml("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"s\"><v>1</v></c>"
                       "<c r=\"C1\" t=\"inlineStr\"><is><t>行内</t></is></c><c r=\"D1\" s=\"3\"/>"
                       "<c r=\"E1\" t=\"b\"><v>1</v></c><c r=\"F1\" t=\"e\"><v>#N/A</v></c></row>"
                       // Rows and cells without references follow the ones before them.
                       "<row><c><v>7</v></c><c t=\"str\"><f>A2</f><v>公式</v></c></row>")}});
        // Row 1 uses explicit references A1 to F1. Row 2 has none, so it becomes row 2 and its
        // cells become A2 and B2 by position.
        const SheetTable table = WorkbookReader::readFirstSheet(path);
        QCOMPARE(table.text(1, 1), QStringLiteral("共享"));
        QCOMPARE(table.text(1, 2), QStringLiteral("富文本"));
        QCOMPARE(table.text(1, 3), QStringLiteral("行内"));
        // D1 carries only a style index and no value, so it counts as an empty cell rather than a
        // missing one.
        QCOMPARE(table.cell(1, 4).kind, SheetCell::Kind::Empty);
        QCOMPARE(table.cell(1, 5).kind, SheetCell::Kind::Boolean);
        QCOMPARE(table.cell(1, 6).kind, SheetCell::Kind::Error);
        QCOMPARE(table.text(2, 1), QStringLiteral("7"));
        // For a t="str" formula cell, the cached value in v is read, not the formula text.
        QCOMPARE(table.text(2, 2), QStringLiteral("公式"));
    }

    // A package's XML may be in UTF-16 too, with or without a byte-order mark.
    void readerReadsUtf16_data() {
        // The encoding travels as an int and is cast back to QStringConverter::Encoding in the
        // test.
        QTest::addColumn<int>("encoding");
        QTest::addColumn<bool>("byteOrderMark");
        QTest::addColumn<QString>("declaration");
        // With no declaration, only the byte-order mark tells the reader what encoding the bytes
        // are in.
        QTest::newRow("little-endian with a mark") << int(QStringConverter::Utf16LE) << true << QString();
        // A mark and a declaration that agree: UTF-16 with big-endian bytes.
        QTest::newRow("big-endian with a mark, declared")
            << int(QStringConverter::Utf16BE) << true << QStringLiteral("UTF-16");
        // No mark at all, so the declaration alone names the encoding and its byte order.
        QTest::newRow("little-endian, declared")
            << int(QStringConverter::Utf16LE) << false << QStringLiteral("utf-16le");
    }
    void readerReadsUtf16() {
        QFETCH(int, encoding);
        QFETCH(bool, byteOrderMark);
        QFETCH(QString, declaration);
        // The sheet is built as UTF-8 markup and decoded to a QString, so that the declaration can
        // be put in front as text and the whole part encoded together.
        QString xml = QString::fromUtf8(
            sheetXml("<row r=\"1\"><c t=\"inlineStr\"><is><t>供应商名称</t></is></c></row>"));
        if (!declaration.isEmpty())
            xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"%1\"?>").arg(declaration) + xml;
        // The WriteBom flag makes the encoder start its output with a byte-order mark.
        // Flag::Default writes none.
        QStringEncoder encoder(QStringConverter::Encoding(encoding), byteOrderMark
                                                                         ? QStringConverter::Flag::WriteBom
                                                                         : QStringConverter::Flag::Default);
        // No shared strings part is written, because the one cell is an inline string and needs
        // none.
        const QString path =
            writePackage(m_files.filePath(QStringLiteral("utf16.xlsx")),
                         {{QStringLiteral("xl/workbook.xml"), kWorkbookXml},
                          {QStringLiteral("xl/_rels/workbook.xml.rels"), kWorkbookRels},
                          {QStringLiteral("xl/worksheets/sheet1.xml"), encoder.encode(xml)}});
        // The text sits in the cell without a reference, which is read as A1 of row 1.
        QCOMPARE(WorkbookReader::readFirstSheet(path).text(1, 1), QStringLiteral("供应商名称"));
    }

    void readerRefusesBadFiles_data() {
        // kind picks the file the test builds. message is a part of the AppError description that
        // the refusal must contain.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        QTest::newRow("old binary workbook") << "xls"
                                             << "另存为“Excel工作簿(*.xlsx)”";
        QTest::newRow("no workbook at all") << "text"
                                            << "不是Excel工作簿";
        QTest::newRow("broken zip") << "brokenzip"
                                    << "不是有效的Excel工作簿";
        QTest::newRow("no worksheet part") << "nosheet"
                                           << "缺少其中的 xl/worksheets/sheet1.xml";
        QTest::newRow("bad XML") << "badxml"
                                 << "xl/worksheets/sheet1.xml 无法读取";
        QTest::newRow("document type") << "dtd"
                                       << "文档类型声明";
        QTest::newRow("unknown shared text") << "badindex"
                                             << "共享文字 5";
        QTest::newRow("bad cell reference") << "badref"
                                            << "无效的单元格位置 1A";
        // The bomb file holds maxSharedStrings + 1 empty <si/> elements, which this row's message
        // puts at 4,000,001. That is one over the limit, and the repetition packs into a small
        // file.
        QTest::newRow("too many shared texts")
            << "bomb"
            << "xl/sharedStrings.xml 含有太多不同的文字（超过 4000000 个）";
        // Each text is at a cell's own limit, and together they pass maxSharedCharacters.
        QTest::newRow("shared texts past the characters")
            << "manyCharacters"
            << "xl/sharedStrings.xml 含有太多文字（超过 50000000 个字）";
        // One message serves several kinds, because each of them hits the same per-token limit in
        // the worksheet.
        const QString tooLong =
            QStringLiteral("xl/worksheets/sheet1.xml 含有过长的内容（超过 1000000 个字符）");
        QTest::newRow("one value too long") << "longvalue" << tooLong;
        // Markup characters inside a section that the parser holds whole.
        QTest::newRow("CDATA section too long") << "cdata" << tooLong;
        QTest::newRow("comment too long") << "comment"
                                          << "xl/sharedStrings.xml 含有过长的内容（超过 1000000 个字符）";
        // In UTF-16, most characters have a byte of the value of "<".
        QTest::newRow("UTF-16 text too long") << "utf16" << tooLong;
        // GBK is declared over bytes that are plain ASCII, so only the declaration itself can be
        // the reason for the refusal.
        QTest::newRow("an encoding a package may not use")
            << "gbk"
            << "xl/worksheets/sheet1.xml 使用了不允许的字符编码";
        QTest::newRow("a declaration that contradicts the bytes")
            << "utf16as8"
            << "xl/worksheets/sheet1.xml 使用了不允许的字符编码";
        // Nesting is counted from the root: 100 nested x elements inside worksheet and sheetData
        // go far past 64.
        QTest::newRow("nesting too deep")
            << "deep"
            << "工作簿已损坏（xl/worksheets/sheet1.xml 中的元素嵌套超过 64 层）";
        // Two central entries are made to point at one local header and its data.
        QTest::newRow("two names on one entry's bytes") << "overlap"
                                                        << "压缩包中有两个文件共用同一段数据";
        QTest::newRow("an encrypted entry") << "encrypted"
                                            << "xl/worksheets/sheet1.xml 已加密";
        // Refused on the count the part states for itself, before any text is read.
        QTest::newRow("too many texts by its own count") << "stringcount"
                                                         << "太多不同的文字（超过 4000000 个）";
        // Damaged or ambiguous packages.
        QTest::newRow("worksheet target above the package")
            << "climb"
            << "工作簿已损坏（xl/_rels/workbook.xml.rels 中的关系指向工作簿之外）";
        QTest::newRow("workbook target above the package")
            << "rootclimb"
            << "工作簿已损坏（_rels/.rels 中的关系指向工作簿之外）";
        QTest::newRow("two relationships of one ID")
            << "sameid"
            << "工作簿已损坏（xl/_rels/workbook.xml.rels 中的关系编号“rId1”重复）";
        QTest::newRow("two entries of one name") << "samename"
                                                 << "在压缩包中出现了两次";
        QTest::newRow("two entries differing in case") << "samenamecase"
                                                       << "在压缩包中出现了两次";
        // The part name holds a right-to-left override. The expected message shows U+FFFD in its
        // place, so the name cannot reorder the text around it when shown.
        QTest::newRow("a part name that turns the text around")
            << "hiddenname" << QStringLiteral("缺少其中的 xl/worksheets/\uFFFDgpj.xml。");
        // Rows must come in ascending order. A row 2 after row 3 is refused and both numbers are
        // named.
        QTest::newRow("a row going back") << "rowback"
                                          << "xl/worksheets/sheet1.xml 中的第 2 行出现在第 3 行之后";
    }
    void readerRefusesBadFiles() {
        QFETCH(QString, kind);
        QFETCH(QString, message);
        // Each kind gets its own file name in the shared temporary directory.
        const QString path = m_files.filePath(kind + QStringLiteral(".xlsx"));
        // Writes a full package around the given worksheet, with a one-text shared strings part,
        // so a kind that damages only the sheet needs one call.
        const auto withSheet = [&](const QByteArray& xml) {
            writePackage(path, {{QStringLiteral("xl/workbook.xml"), kWorkbookXml},
                                {QStringLiteral("xl/_rels/workbook.xml.rels"), kWorkbookRels},
                                {QStringLiteral("xl/sharedStrings.xml"), "<sst><si><t>x</t></si></sst>"},
                                {QStringLiteral("xl/worksheets/sheet1.xml"), xml}});
        };
        QFile file(path);
        // These three kinds are raw bytes written straight to the file, not zip packages.
        if (kind == u"xls" || kind == u"text" || kind == u"brokenzip") {
            QVERIFY(file.open(QIODevice::WriteOnly));
            if (kind == u"xls")
                file.write(QByteArray::fromHex("D0CF11E0A1B11AE1") + QByteArray(504, '\0'));
            else if (kind == u"text")
                file.write("供应商名称,大类\n");
            else
                file.write("PK\x03\x04 broken");
            file.close();
        } else if (kind == u"nosheet") {
            // The relationships name worksheets/sheet1.xml, but the part is left out of the
            // package.
            writePackage(path, {{QStringLiteral("xl/workbook.xml"), kWorkbookXml},
                                {QStringLiteral("xl/_rels/workbook.xml.rels"), kWorkbookRels}});
        } else if (kind == u"badxml") {
            // The c element is never closed before </row>, so the sheet is not well-formed XML.
            withSheet(sheetXml("<row r=\"1\"><c r=\"A1\"><v>1</v></row>"));
        } else if (kind == u"dtd") {
            // A document type declaration that declares an entity. The refusal must come from the
            // declaration itself, whatever a parser would do with &a;.
            withSheet("<?xml version=\"1.0\"?><!DOCTYPE lol [<!ENTITY a \"aaaaaaaa\">]>" +
                      sheetXml("<row r=\"1\"><c r=\"A1\" t=\"str\"><v>&a;</v></c></row>"));
        } else if (kind == u"badindex") {
            // Index 5 is asked for, but the shared strings part holds only index 0.
            withSheet(sheetXml("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>5</v></c></row>"));
        } else if (kind == u"badref") {
            // A reference whose digits come before its letters cannot name a cell.
            withSheet(sheetXml("<row r=\"1\"><c r=\"1A\"><v>5</v></c></row>"));
        } else if (kind == u"bomb") {
            // Packs into a small file, one shared text past the most a workbook holds.
            QByteArray strings = "<sst xmlns=\"" + kSpreadsheetNamespace + "\">";
            // Each <si/> is five bytes, so the part holds about 20 MB of markup that compresses to
            // little.
            strings += QByteArray("<si/>").repeated(WorkbookReader::maxSharedStrings + 1);
            writePackage(path, {{QStringLiteral("xl/workbook.xml"), kWorkbookXml},
                                {QStringLiteral("xl/_rels/workbook.xml.rels"), kWorkbookRels},
                                {QStringLiteral("xl/sharedStrings.xml"), strings + "</sst>"},
                                {QStringLiteral("xl/worksheets/sheet1.xml"), sheetXml("")}});
        } else if (kind == u"manyCharacters") {
            // Texts as long as a cell holds, one past what an import takes together.
            const QByteArray text =
                "<si><t>" + QByteArray(WorkbookReader::maxCellCharacters, 'x') + "</t></si>";
            // Dividing and adding one guarantees the total passes maxSharedCharacters. If the
            // quotient were exact, that many texts would hold exactly the limit, and the extra one
            // goes over it.
            const QByteArray strings =
                "<sst xmlns=\"" + kSpreadsheetNamespace + "\">" +
                text.repeated(WorkbookReader::maxSharedCharacters / WorkbookReader::maxCellCharacters + 1) +
                "</sst>";
            writePackage(path, {{QStringLiteral("xl/workbook.xml"), kWorkbookXml},
                                {QStringLiteral("xl/_rels/workbook.xml.rels"), kWorkbookRels},
                                {QStringLiteral("xl/sharedStrings.xml"), strings},
                                {QStringLiteral("xl/worksheets/sheet1.xml"), sheetXml("")}});
        } else if (kind == u"longvalue") {
            // One character more than a single token may hold, in a plain value.
            withSheet(sheetXml("<row r=\"1\"><c r=\"A1\" t=\"str\"><v>" +
                               QByteArray(WorkbookReader::maxTokenCharacters + 1, 'x') + "</v></c></row>"));
        } else if (kind == u"cdata") {
            // Inside CDATA, '<' is text and the section reaches the parser as one token, so the
            // per-token limit has to apply to the section as a whole.
            withSheet(sheetXml("<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t><![CDATA[" +
                               QByteArray(WorkbookReader::maxTokenCharacters + 1, '<') +
                               "]]></t></is></c></row>"));
        } else if (kind == u"comment") {
            // Where comments are allowed: a worksheet refuses any.
            writePackage(
                path, {{QStringLiteral("xl/workbook.xml"), kWorkbookXml},
                       {QStringLiteral("xl/_rels/workbook.xml.rels"), kWorkbookRels},
                       {QStringLiteral("xl/sharedStrings.xml"),
                        "<sst><!--" + QByteArray(WorkbookReader::maxTokenCharacters + 1, '<') + "--></sst>"},
                       {QStringLiteral("xl/worksheets/sheet1.xml"), sheetXml("")}});
        } else if (kind == u"utf16") {
            // In little-endian UTF-16, each QChar(0x3C3C) is two 0x3C bytes. A byte-level scan for
            // '<' therefore sees markup everywhere, while the characters form one long text token.
            const QString text(WorkbookReader::maxTokenCharacters + 1, QChar(0x3C3C));
            // The byte-order mark is the reader's only sign that the part is UTF-16LE, because no
            // declaration is written.
            QStringEncoder toUtf16(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
            // A one-character placeholder is replaced after decoding, so the long text is added
            // only as characters and then encoded with the rest.
            withSheet(toUtf16.encode(
                QString::fromUtf8(sheetXml("<row r=\"1\"><c t=\"inlineStr\"><is><t>@</t></is></c></row>"))
                    .replace(u'@', text)));
        } else if (kind == u"gbk") {
            // The body is ASCII and valid in either encoding, so the refusal rests only on the
            // encoding named.
            withSheet("<?xml version=\"1.0\" encoding=\"GBK\"?>" + sheetXml(""));
        } else if (kind == u"utf16as8") {
            // UTF-16 is declared, but the bytes are UTF-8 with no mark, so the declaration
            // contradicts what the bytes show.
            withSheet("<?xml version=\"1.0\" encoding=\"UTF-16\"?>" + sheetXml(""));
        } else if (kind == u"deep") {
            // 100 nested x elements, closed in order, so the XML stays well-formed and only depth
            // decides.
            withSheet(sheetXml(QByteArray("<x>").repeated(100) + QByteArray("</x>").repeated(100)));
        } else if (kind == u"overlap" || kind == u"encrypted") {
            // A second sheet is packed so its directory fields can be copied over sheet1's entry.
            ZipPackage package;
            package.setPart(QStringLiteral("xl/workbook.xml"), kWorkbookXml);
            package.setPart(QStringLiteral("xl/_rels/workbook.xml.rels"), kWorkbookRels);
            package.setPart(QStringLiteral("xl/worksheets/sheet1.xml"), sheetXml(""));
            package.setPart(QStringLiteral("xl/worksheets/sheet9.xml"), sheetXml("<row r=\"2\"/>"));
            QByteArray zip = package.toZip(QDateTime::currentDateTime());
            // The pointer points into zip's own buffer, so every write through it changes the
            // archive that is saved below.
            char* sheet1 = centralEntry(zip, "xl/worksheets/sheet1.xml");
            // The checksum and sizes go along, so that the bytes read as sheet1's.
            if (kind == u"overlap") {
                const char* sheet9 = centralEntry(zip, "xl/worksheets/sheet9.xml");
                std::memcpy(sheet1 + 16, sheet9 + 16, 12);
                std::memcpy(sheet1 + 42, sheet9 + 42, 4);
            } else
                sheet1[8] = char(sheet1[8] | 1); // the flag "encrypted"
            // The damaged bytes are written directly, because writePackage would pack a fresh,
            // undamaged archive.
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(zip);
            file.close();
        } else if (kind == u"stringcount") {
            // uniqueCount states 4,000,001 texts while the part holds none. That is enough for the
            // refusal, which names the limit.
            writePackage(path, {{QStringLiteral("xl/workbook.xml"), kWorkbookXml},
                                {QStringLiteral("xl/_rels/workbook.xml.rels"), kWorkbookRels},
                                {QStringLiteral("xl/sharedStrings.xml"), "<sst uniqueCount=\"4000001\"/>"},
                                {QStringLiteral("xl/worksheets/sheet1.xml"), sheetXml("")}});
        } else if (kind == u"climb" || kind == u"sameid" || kind == u"rootclimb") {
            // The targets in these relationships are resolved from xl/, so four ".." segments
            // climb above the package root. A root-level worksheets/sheet1.xml is packed as well,
            // so a reader that stopped climbing at the root would find a sheet there; the refusal
            // has to come from the climb itself.
            QByteArray relationships = kWorkbookRels;
            if (kind == u"climb")
                relationships.replace("Target=\"worksheets/", "Target=\"../../../../worksheets/");
            // rId2 is renamed rId1, so the workbook's r:id matches two relationships.
            if (kind == u"sameid")
                relationships.replace("Id=\"rId2\"", "Id=\"rId1\"");
            // For rootclimb, the root relationship's target becomes "../../xl/workbook.xml", which
            // climbs above the package root.
            writePackage(
                path, {{QStringLiteral("_rels/.rels"),
                        kind == u"rootclimb" ? QByteArray(kRootRels).replace("Target=\"", "Target=\"../../")
                                             : kRootRels},
                       {QStringLiteral("xl/workbook.xml"), kWorkbookXml},
                       {QStringLiteral("xl/_rels/workbook.xml.rels"), relationships},
                       {QStringLiteral("xl/sharedStrings.xml"), "<sst><si><t>x</t></si></sst>"},
                       {QStringLiteral("worksheets/sheet1.xml"), sheetXml("")},
                       {QStringLiteral("xl/worksheets/sheet1.xml"), sheetXml("")}});
        } else if (kind == u"samename" || kind == u"samenamecase") {
            // Which of the two a reader takes is anybody's guess.
            const QByteArray second =
                kind == u"samename" ? "xl/worksheets/sheet1.xml" : "XL/worksheets/sheet1.xml";
            // The second sheet's name is rewritten after packing. "xl/worksheets/sheet1.xml" and
            // "XL/worksheets/sheet1.xml" are both 24 bytes, like sheet9's name, so every offset
            // and length in the archive stays valid.
            ZipPackage package;
            package.setPart(QStringLiteral("xl/workbook.xml"), kWorkbookXml);
            package.setPart(QStringLiteral("xl/_rels/workbook.xml.rels"), kWorkbookRels);
            package.setPart(QStringLiteral("xl/worksheets/sheet1.xml"), sheetXml("<row r=\"1\"/>"));
            package.setPart(QStringLiteral("xl/worksheets/sheet9.xml"), sheetXml("<row r=\"2\"/>"));
            QByteArray zip = package.toZip(QDateTime::currentDateTime());
            // Exactly two occurrences: the local header's and the central directory's copy of the
            // name. The compressed data contains neither.
            QCOMPARE(zip.count("xl/worksheets/sheet9.xml"), 2); // its local header and its directory entry
            // Both copies change together, so the local header and directory agree. The CRC covers
            // only the data, not the name.
            zip.replace("xl/worksheets/sheet9.xml", second);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(zip);
            file.close();
        } else if (kind == u"hiddenname") {
            // The override character is placed inside the worksheet target, and no part of that
            // name exists. The refusal therefore reports a missing part and shows the name with
            // the character replaced.
            writePackage(path, {{QStringLiteral("xl/workbook.xml"), kWorkbookXml},
                                {QStringLiteral("xl/_rels/workbook.xml.rels"),
                                 QByteArray(kWorkbookRels)
                                     .replace("worksheets/sheet1.xml", "worksheets/\xE2\x80\xAEgpj.xml")}});
        } else if (kind == u"rowback") {
            // Row 3 comes first in the file and row 2 after it.
            withSheet(sheetXml("<row r=\"3\"><c r=\"A3\"><v>1</v></c></row><row r=\"2\"/>"));
        }
        // Every kind must be refused with an AppError. If the read returns normally, the test
        // fails.
        try {
            WorkbookReader::readFirstSheet(path);
            QFAIL("the file was read");
        } catch (const AppError& error) {
            // Only part of the description is matched. On failure the full description is printed.
            QVERIFY2(error.description().contains(message), qPrintable(error.description()));
        }
    }

    // Tokens that cost the parser work: each kind counts against the budget of work, so that a
    // part of nothing but that kind runs out of it. Here a budget of 1,000 units; each part
    // holds 1,200 units of its kind and less than 1,000 of all else.
    void everyTokenCountsAgainstTheWork_data() {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<bool>("notesAllowed");
        QTest::addColumn<int>("failure");
        // Failures are stored as ints so that the data column can hold any XmlTokenGuard::Failure
        // value.
        const int overBudget = int(XmlTokenGuard::Failure::TooMuchWork);
        // Wraps a row's tokens in a single root element, so each row is a complete document of its
        // own.
        const auto within = [](const QByteArray& inside) { return "<r>" + inside + "</r>"; };
        QTest::newRow("end tags") << within(QByteArray("<a></a>").repeated(300)) << true << overBudget;
        QTest::newRow("the end of empty elements")
            << within(QByteArray("<a/>").repeated(300)) << true << overBudget;
        QTest::newRow("texts between elements")
            << within(QByteArray("<a/>x").repeated(200)) << true << overBudget;
        QTest::newRow("entity references")
            << within("<a>" + QByteArray("&amp;").repeated(600) + "</a>") << true << overBudget;
        QTest::newRow("character references")
            << within("<a>" + QByteArray("&#38;").repeated(600) + "</a>") << true << overBudget;
        QTest::newRow("references in a value")
            << within("<a b=\"" + QByteArray("&#x26;").repeated(400) + "\"/>") << true << overBudget;
        QTest::newRow("attributes")
            << within(
                   QByteArray("<a b1=\"\" b2=\"\" b3=\"\" b4=\"\" b5=\"\" b6=\"\" b7=\"\" b8=\"\" b9=\"\"/>")
                       .repeated(40))
            << true << overBudget;
        QTest::newRow("comments") << within(QByteArray("<!---->").repeated(400)) << true << overBudget;
        QTest::newRow("processing instructions")
            << within(QByteArray("<?a?>").repeated(600)) << true << overBudget;
        QTest::newRow("CDATA sections")
            << within(QByteArray("<![CDATA[]]>").repeated(300)) << true << overBudget;
        // Where no spreadsheet program writes them, notes are refused, however few.
        const int note = int(XmlTokenGuard::Failure::Note);
        // With notes not allowed, even one comment fails as Note, whatever budget is left.
        QTest::newRow("a comment in a worksheet") << within("<!-- x -->") << false << note;
        QTest::newRow("an instruction in a worksheet") << within("<?a?>") << false << note;
        // An instruction before the root element is refused the same way as one inside it.
        QTest::newRow("an instruction first in a worksheet") << "<?a?>" + within("") << false << note;
        // The XML declaration counts as no note, even where notes are refused, and the CRLF after
        // it is allowed.
        QTest::newRow("the declaration in a worksheet")
            << "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n" + within("") << false
            << int(XmlTokenGuard::Failure::None);
    }
    void everyTokenCountsAgainstTheWork() {
        QFETCH(QByteArray, xml);
        QFETCH(bool, notesAllowed);
        QFETCH(int, failure);
        // Each row runs twice, with 1,000 and 2,000 units. Only TooMuchWork may change between the
        // two runs.
        for (const qint64 units : {qint64(1000), qint64(2000)}) {
            // Every other limit here stays above what any row reaches: at most 9 attributes, three
            // levels of depth, no namespace declarations and short tokens. That leaves only the
            // work budget and the notes flag to decide the outcome.
            XmlReadLimits limits{1'000'000, 64, 32, 32, notesAllowed};
            // The guard draws its work from this budget, which is set afresh for each run.
            XmlReadBudget budget;
            budget.workLeft = units;
            XmlTokenGuard guard(limits, budget);
            // Fed in pieces, as the parts come out of the archive.
            for (qsizetype at = 0; at < xml.size(); at += 7)
                guard.feed(xml.constData() + at, qMin<qsizetype>(7, xml.size() - at));
            // Twice the budget reads what once refuses: only the work decides.
            const int expected = units > 1000 && failure == int(XmlTokenGuard::Failure::TooMuchWork)
                                     ? int(XmlTokenGuard::Failure::None)
                                     : failure;
            // A Note failure is expected under either budget. A work failure is expected only
            // under the smaller one.
            QCOMPARE(int(guard.failure()), expected);
        }
    }

    // Through the reader: cells read by their namespace, the archive's end found behind the
    // longest comment, and rows and cells without a place of their own named by where they are.
    void readerReadsWhatASpreadsheetShows_data() {
        QTest::addColumn<QByteArray>("sheet");
        QTest::addColumn<int>("archiveComment"); // bytes
        QTest::addColumn<QString>("value");      // of A1, when read
        QTest::addColumn<QString>("message");    // empty: read
        // Declares a second prefix on the row, so foreign elements can appear inside
        // main-namespace cells.
        const QByteArray other = " xmlns:u=\"urn:other\"";
        // Only the main namespace's t counts, so the foreign u:t adds nothing to the value.
        QTest::newRow("a text of another namespace beside the text")
            << sheetXml("<row r=\"1\"" + other +
                        "><c r=\"A1\" t=\"inlineStr\"><is><t>真名二</t><u:t>隐藏二</u:t></is></c></row>")
            << 0 << QStringLiteral("真名二") << QString();
        QTest::newRow("a run of another namespace beside the runs")
            << sheetXml(
                   "<row r=\"1\"" + other +
                   "><c r=\"A1\" t=\"inlineStr\"><is><r><t>真名</t></r><u:r><t>隐藏</t></u:r></is></c></row>")
            << 0 << QStringLiteral("真名") << QString();
        // The is element is put in another default namespace, so A1 reads as empty. B1 keeps the
        // row non-empty.
        QTest::newRow("an inline text of another namespace")
            << sheetXml(
                   "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is xmlns=\"urn:other\"><t>隐藏</t></is></c>"
                   "<c r=\"B1\"><v>1</v></c></row>")
            << 0 << QString() << QString();
        // Of two main-namespace v elements the later one counts, giving "2". The foreign u:v after
        // them is passed over.
        QTest::newRow("a value of another namespace after the values")
            << sheetXml("<row r=\"1\"" + other + "><c r=\"A1\"><v>1</v><v>2</v><u:v>3</u:v></c></row>") << 0
            << QStringLiteral("2") << QString();
        // The whole u:c element is passed over, so A1 does not exist. B1 keeps row 1 present.
        QTest::newRow("a cell of another namespace")
            << sheetXml("<row r=\"1\"" + other +
                        "><u:c r=\"A1\"><v>3</v></u:c><c r=\"B1\"><v>1</v></c></row>")
            << 0 << QString() << QString();
        // 0xFFFF is the largest value the end record's 16-bit comment length can hold.
        QTest::newRow("the longest comment a zip allows")
            << sheetXml("<row r=\"1\"><c r=\"A1\"><v>7</v></c></row>") << 0xFFFF << QStringLiteral("7")
            << QString();
        QTest::newRow("a comment nearly as long") << sheetXml("<row r=\"1\"><c r=\"A1\"><v>7</v></c></row>")
                                                  << 65000 << QStringLiteral("7") << QString();
        // Row 1048576 is the last row a sheet has, so an unnumbered row after it would be row
        // 1048577 and must be refused with the position named.
        QTest::newRow("a row without its number after the last row")
            << sheetXml("<row r=\"1048576\"><c><v>1</v></c></row><row><c><v>2</v></c></row>") << 0
            << QString()
            << QStringLiteral(
                   "工作簿中的 xl/worksheets/sheet1.xml 有无效的行号（第 1048576 行之后的一行）。");
        // XFD is column 16384, the last one, so the next unreferenced cell would lie past the
        // sheet.
        QTest::newRow("a cell without its place after the last column")
            << sheetXml("<row r=\"3\"><c r=\"XFD3\"><v>1</v></c><c><v>2</v></c></row>") << 0 << QString()
            << QStringLiteral("工作簿中的 xl/worksheets/sheet1.xml 有无效的单元格位置（XFD3 之后的一格）。");
        QTest::newRow("a comment in the worksheet")
            << sheetXml("<!-- 说明 --><row r=\"1\"><c r=\"A1\"><v>1</v></c></row>") << 0 << QString()
            << QStringLiteral("工作簿中的 xl/worksheets/sheet1.xml 含有不允许的注释或处理指令。");
    }
    void readerReadsWhatASpreadsheetShows() {
        QFETCH(QByteArray, sheet);
        QFETCH(int, archiveComment);
        QFETCH(QString, value);
        QFETCH(QString, message);
        ZipPackage package;
        package.setPart(QStringLiteral("xl/workbook.xml"), kWorkbookXml);
        package.setPart(QStringLiteral("xl/_rels/workbook.xml.rels"), kWorkbookRels);
        package.setPart(QStringLiteral("xl/worksheets/sheet1.xml"), sheet);
        // The archive is packed in memory so that its end record can be changed before it is
        // written.
        QByteArray zip = package.toZip(QDateTime::currentDateTime());
        if (archiveComment > 0) {
            // The end record's last field is the comment's length; a comment full of the record's signature.
            QCOMPARE(zip.mid(zip.size() - 22, 4), QByteArray("PK\x05\x06"));
            // The comment length is little-endian in the record's last two bytes. For 0xFFFF, both
            // bytes are 0xFF.
            zip[zip.size() - 2] = char(archiveComment & 0xFF);
            zip[zip.size() - 1] = char(archiveComment >> 8);
            // The comment repeats the end record's signature, so a reader searching backwards
            // meets many false records before the real one. Spaces make up the exact length: 65535
            // is 16383 signatures plus 3 spaces, and 65000 is 16250 signatures with none.
            zip +=
                QByteArray("PK\x05\x06").repeated(archiveComment / 4) + QByteArray(archiveComment % 4, ' ');
        }
        const QString path = m_files.filePath(QStringLiteral("shows.xlsx"));
        QFile file(path);
        // Truncate is needed because every data row writes to the same path.
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(zip);
        file.close();
        try {
            const SheetTable table = WorkbookReader::readFirstSheet(path);
            // A file that reads while a message was expected fails here.
            QVERIFY2(message.isEmpty(), "the file was read");
            QCOMPARE(table.text(1, 1), value);
        } catch (const AppError& error) {
            // Refusals must match the whole description, not just a part of it.
            QCOMPARE(error.description(), message);
        }
    }

    // The progress moves with the bytes unpacked, rows or not: a worksheet of 8 MB of
    // markup before its one row tells nearly every percent on the way.
    void progressMovesWhileALongPartIsRead() {
        // 2,000,000 "<a/>" elements put 8,000,000 bytes of markup in front of the only row.
        const QString path = writePackage(m_files.filePath(QStringLiteral("long.xlsx")),
                                          {{QStringLiteral("xl/workbook.xml"), kWorkbookXml},
                                           {QStringLiteral("xl/_rels/workbook.xml.rels"), kWorkbookRels},
                                           {QStringLiteral("xl/worksheets/sheet1.xml"),
                                            sheetXml(QByteArray("<a/>").repeated(2'000'000) +
                                                     "<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>")}});
        std::vector<int> told;
        // The sink notes how many progress reports had come in by the time the first row arrived.
        class FirstRow : public SheetRowSink {
        public:
            explicit FirstRow(const std::vector<int>& told)
                : m_told(told) {}
            // Each call records the count, so the value left is the count seen at the last row,
            // which is the only row.
            bool row(const SheetRow&) override {
                toldBefore = m_told.size();
                return true;
            }
            size_t toldBefore = 0;

        private:
            // A reference to the vector that the progress callback appends to, so size() reflects
            // the reports made so far.
            const std::vector<int>& m_told;
        } sink(told);
        // readRows streams the sheet to the sink row by row and reports percentages through the
        // callback.
        WorkbookReader::readRows(path, sink, [&](int percent) { told.push_back(percent); });
        QVERIFY(!told.empty());
        // The last report is 100, even though only one row exists.
        QCOMPARE(told.back(), 100);
        // The reports never decrease.
        QVERIFY2(std::is_sorted(told.begin(), told.end()), "the bar went back");
        // Before the row came, the bar had moved through nearly every percent.
        QVERIFY2(sink.toldBefore >= 90, qPrintable(QString::number(sink.toldBefore)));
        // Each step before the row is at most 2 percent, so the bar moves smoothly through the
        // markup and does not jump.
        for (size_t i = 1; i < sink.toldBefore; ++i)
            QVERIFY2(told[i] - told[i - 1] <= 2,
                     qPrintable(QStringLiteral("%1 → %2").arg(told[i - 1]).arg(told[i])));
    }

    // --- The import routine -----------------------------------------------------------------

    void rowChecks_data() {
        // Each string is one supplier row of column=value pairs separated by '|'. The expected
        // problems show the first string as row 2, after the title row.
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QStringList>("problems");
        // A row that passes every check. Other rows append a single bad column to it.
        const QString good = QStringLiteral("供应商名称=新供应商|大类=办公用品");
        QTest::newRow("missing name") << QStringList{QStringLiteral("大类=办公用品|联系人=张三")}
                                      << QStringList{QStringLiteral("第2行：供应商名称必须填写。")};
        // The third row's name has spaces around it, so it matches only after trimming. The
        // duplicate is reported against the row where the name first appeared.
        QTest::newRow("duplicate in the file")
            << QStringList{good, QStringLiteral("供应商名称=另一家|大类=办公用品"),
                           QStringLiteral("供应商名称= 新供应商 |大类=电子产品")}
            << QStringList{QStringLiteral("第4行：供应商名称“新供应商”与第2行重复。")};
        // The lower-case name matches the ABC TRADING row the test inserts, and the message shows
        // the name in upper case.
        QTest::newRow("duplicate in the register, any letter case")
            << QStringList{QStringLiteral("供应商名称=华信纸业|大类=办公用品"),
                           QStringLiteral("供应商名称=abc trading|大类=办公用品")}
            << QStringList{QStringLiteral("第2行：供应商“华信纸业”已经存在于供应商库中。"),
                           QStringLiteral("第3行：供应商“ABC TRADING”已经存在于供应商库中。")};
        // The phone number is counted in bytes at two per Chinese character: 11 characters make 22
        // bytes, over 20. The legal representative is counted in characters: 6 characters, over 5.
        QTest::newRow("too long in bytes and in characters")
            << QStringList{good + QStringLiteral("|公司电话=一二三四五六七八九十一"),
                           QStringLiteral("供应商名称=乙|大类=办公用品|法定代表人=一二三四五六")}
            << QStringList{QStringLiteral("第2行：公司电话不允许超过20字节（10个汉字）。"),
                           QStringLiteral("第3行：法定代表人不允许超过5个字。")};
        QTest::newRow("capital not a number")
            << QStringList{good + QStringLiteral("|注册资金=一百万")}
            << QStringList{QStringLiteral("第2行：注册资金“一百万”必须为数字。")};
        // The problems run from an unknown class, to a subclass not under its class, to a row with
        // no class.
        QTest::newRow("unknown class")
            << QStringList{QStringLiteral("供应商名称=甲|大类=家具"),
                           QStringLiteral("供应商名称=乙|大类=办公用品|小类=电脑"),
                           QStringLiteral("供应商名称=丙")}
            << QStringList{QStringLiteral("第2行：大类“家具”不存在。"),
                           QStringLiteral("第3行：大类“办公用品”下没有小类“电脑”。"),
                           QStringLiteral("第4行：必须填写大类。")};
        // A city needs a province, and it must belong to that province.
        QTest::newRow("unknown region")
            << QStringList{good + QStringLiteral("|所在省份=火星"),
                           QStringLiteral("供应商名称=乙|大类=办公用品|所在省份=北京市|所在城市=杭州市"),
                           QStringLiteral("供应商名称=丙|大类=办公用品|所在城市=杭州市")}
            << QStringList{QStringLiteral("第2行：省份“火星”不存在。"),
                           QStringLiteral("第3行：省份“北京市”下没有城市“杭州市”。"),
                           QStringLiteral("第4行：填写所在城市时必须填写所在省份。")};
        // Column 属性1 is checked against the list named in the message, so the message uses that
        // list's name and not the column title.
        QTest::newRow("unknown currency and property")
            << QStringList{good + QStringLiteral("|币种=金币|属性1=巨型企业")}
            << QStringList{QStringLiteral("第2行：币种“金币”不存在。"),
                           QStringLiteral("第2行：企业规模“巨型企业”不存在。")};
        // February 30 does not exist, and a rating must be a whole number from 0 to 5. Both
        // problems are reported for the same row.
        QTest::newRow("bad date and rating")
            << QStringList{good + QStringLiteral("|成立日期=2001-02-30|星级=6")}
            << QStringList{QStringLiteral("第2行：星级必须是0到5之间的整数。"),
                           QStringLiteral("第2行：成立日期“2001-02-30”不是有效的日期（例如 2001-05-20）。")};
        // A row holding only whitespace counts as empty, like a row with no cells. A file of empty
        // rows gets one problem, not one per row.
        QTest::newRow("only empty rows") << QStringList{QString(), QStringLiteral("联系人= ")}
                                         << QStringList{QStringLiteral("文件中没有需要导入的供应商。")};
    }
    void rowChecks() {
        QFETCH(QStringList, rows);
        QFETCH(QStringList, problems);
        SmallRegisterData f;
        // The inserted name gives the case-blind duplicate check a register entry to find.
        f.data.db().execute(
            QStringLiteral("INSERT INTO Supplier (Name, bigClass) VALUES ('ABC TRADING', 1)"));
        const qint64 before = supplierCount();
        QTemporaryDir folder;
        const SupplierImport::Outcome outcome =
            SupplierImport::importSuppliers(f.data.db(), fillTemplate(folder.path(), rows), kImporter);
        QVERIFY(!outcome.imported);
        QStringList got = outcome.problems;
        QStringList want = problems;
        // Both lists are sorted, so only the set of problems is compared here.
        got.sort();
        want.sort();
        QCOMPARE(got, want);
        QCOMPARE(supplierCount(), before);
    }

    void hostileValuesAreRowProblems() {
        SmallRegisterData f;
        const qint64 before = supplierCount();
        // Columns: name, big class, capital, founding date, profile.
        const auto text = [](const char* column, int row, const QByteArray& value) {
            return "<c r=\"" + QByteArray(column) + QByteArray::number(row) + "\" t=\"inlineStr\"><is><t>" +
                   value + "</t></is></c>";
        };
        const auto supplier = [&](int row, const QByteArray& name, const QByteArray& more = {}) {
            return "<row r=\"" + QByteArray::number(row) + "\">" + text("A", row, name) +
                   text("B", row, "办公用品") + more + "</row>";
        };
        // The title row names only the five columns these rows use.
        QByteArray rows = "<row r=\"1\">" + text("A", 1, "供应商名称") + text("B", 1, "大类") +
                          text("C", 1, "注册资金") + text("D", 1, "成立日期") + text("E", 1, "企业简介") +
                          "</row>";
        // NaN and INF written as numeric cell values must be refused as a capital and as a date.
        // The messages show the values in lower case.
        rows += supplier(2, "甲", "<c r=\"C2\"><v>NaN</v></c><c r=\"D2\"><v>INF</v></c>");
        rows += supplier(3, "乙", "<c r=\"C3\"><v>-inf</v></c><c r=\"D3\"><v>nan</v></c>");
        // _x0000_ is the spreadsheet escape for a character by its hex code, so the name holds a
        // NUL after reading.
        rows += supplier(4, "A_x0000_B");
        rows += supplier(5, "_x001B_[31m丙");
        rows += supplier(6, "丁\xE2\x80\xAEgpj.exe");                         // U+202E
        rows += supplier(7, "戊\xE2\x81\xA6x\xE2\x81\xA9");                   // U+2066, U+2069
        // A tab is refused in a one-line field, while a tab and a line break in the profile of the
        // next row give no problem.
        rows += supplier(8, "己_x0009_己");                                   // a tab in a one-line text
        rows += supplier(9, "庚", text("E", 9, "第一行\n第二行_x0009_缩进")); // a profile may have lines
        // The bell character is refused even in the profile, which allows line breaks.
        rows += supplier(10, "辛", text("E", 10, "简介_x0007_"));
        const QString path = writePackage(m_files.filePath(QStringLiteral("hostile.xlsx")),
                                          {{QStringLiteral("xl/workbook.xml"), kWorkbookXml},
                                           {QStringLiteral("xl/_rels/workbook.xml.rels"), kWorkbookRels},
                                           {QStringLiteral("xl/worksheets/sheet1.xml"), sheetXml(rows)}});
        const SupplierImport::Outcome outcome = SupplierImport::importSuppliers(f.data.db(), path, kImporter);
        QVERIFY(!outcome.imported);
        // The list is compared in its exact order: by row, and for row 2 the date problem comes
        // before the capital problem.
        QCOMPARE(outcome.problems,
                 (QStringList{QStringLiteral("第2行：成立日期“inf”不是有效的日期（例如 2001-05-20）。"),
                              QStringLiteral("第2行：注册资金“nan”必须为数字。"),
                              QStringLiteral("第3行：成立日期“nan”不是有效的日期（例如 2001-05-20）。"),
                              QStringLiteral("第3行：注册资金“-inf”必须为数字。"),
                              QStringLiteral("第4行：供应商名称含有不允许的控制字符。"),
                              QStringLiteral("第5行：供应商名称含有不允许的控制字符。"),
                              QStringLiteral("第6行：供应商名称含有不允许的控制字符。"),
                              QStringLiteral("第7行：供应商名称含有不允许的控制字符。"),
                              QStringLiteral("第8行：供应商名称含有不允许的控制字符。"),
                              QStringLiteral("第10行：企业简介含有不允许的控制字符。")}));
        QCOMPARE(supplierCount(), before);
        // A refusal must not leave a transaction open on the connection.
        QVERIFY(!f.data.db().inTransaction());
    }

    void fileOverTheLimitIsRefusedEarly() {
        SmallRegisterData f;
        const qint64 before = supplierCount();
        const QByteArray header = "<row r=\"1\"><c t=\"inlineStr\"><is><t>供应商名称</t></is></c>"
                                  "<c t=\"inlineStr\"><is><t>大类</t></is></c></row>";
        // The limit message, with maxSuppliers filled in, is expected first in both cases below.
        const QString limitMessage = QStringLiteral("一次最多导入%1个供应商，该文件中的供应商超过了这个数目，"
                                                    "请分成几个文件分批导入。")
                                         .arg(SupplierImport::maxSuppliers);
        // A sheet that states its size is refused before its rows are read.
        const QByteArray stated =
            "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
            "<dimension ref=\"A1:B" +
            QByteArray::number(SupplierImport::maxSuppliers + 2) + "\"/><sheetData>" + header +
            "<row r=\"2\"><c t=\"inlineStr\"><is><t>甲</t></is></c></row>"
            "</sheetData></worksheet>";
        QString path = writePackage(m_files.filePath(QStringLiteral("stated.xlsx")),
                                    {{QStringLiteral("xl/workbook.xml"), kWorkbookXml},
                                     {QStringLiteral("xl/_rels/workbook.xml.rels"), kWorkbookRels},
                                     {QStringLiteral("xl/worksheets/sheet1.xml"), stated}});
        // The only problem is the limit. Row 2 lacks a class yet is not reported, which shows the
        // rows were never checked.
        QCOMPARE(SupplierImport::importSuppliers(f.data.db(), path, kImporter).problems,
                 QStringList{limitMessage});

        // One that does not is refused at the first supplier over the limit; the limit is named first.
        QByteArray rows = header;
        // The loop runs maxSuppliers + 1 times, from 0 to maxSuppliers inclusive. Each row is
        // unnumbered and has no class.
        for (qint64 i = 0; i <= SupplierImport::maxSuppliers; ++i)
            rows += "<row><c t=\"inlineStr\"><is><t>" + QByteArray::number(i) + "</t></is></c></row>";
        path = writePackage(m_files.filePath(QStringLiteral("counted.xlsx")),
                            {{QStringLiteral("xl/workbook.xml"), kWorkbookXml},
                             {QStringLiteral("xl/_rels/workbook.xml.rels"), kWorkbookRels},
                             {QStringLiteral("xl/worksheets/sheet1.xml"), sheetXml(rows)}});
        const QStringList problems = SupplierImport::importSuppliers(f.data.db(), path, kImporter).problems;
        // The limit is reported first, even though it is found only after earlier rows have been
        // checked.
        QCOMPARE(problems.first(), limitMessage);
        // Problems of the rows before the limit are kept after the limit message.
        QCOMPARE(problems.at(1), QStringLiteral("第2行：必须填写大类。"));
        QCOMPARE(supplierCount(), before);
    }

    // Another program saves while an import writes its rows: the import's transaction
    // holds the file for its change, so the save is refused at once (it would wait);
    // once the import committed, a save is done. Every save reported done is in the file.
    void anotherProgramSavesDuringAnImport() {
        SmallRegisterData f;
        QTemporaryDir folder;
        QStringList rows;
        // 300 rows give the import enough progress reports for the callback to try its saves while
        // rows are still being written.
        for (int row = 1; row <= 300; ++row)
            rows << QStringLiteral("供应商名称=导入%1|大类=电子产品").arg(row);
        const QString path = fillTemplate(folder.path(), rows);
        // A second writer on the same data file, opened with the same built-in key.
        OtherCopy::Saves saves(f.data.db().path(), DataFileKey::builtIn());
        QList<OtherCopy::Outcome> during;
        const SupplierImport::Outcome outcome =
            SupplierImport::importSuppliers(f.data.db(), path, kImporter, [&](int) {
                if (during.size() < 3)
                    during << saves.tryOne();
            });
        QVERIFY2(outcome.imported, qPrintable(outcome.problems.join(u'\n')));
        // At least one save was attempted while the import held its transaction.
        QVERIFY(!during.isEmpty());
        // Once the import has committed, the other writer's save goes through.
        QCOMPARE(saves.tryOne(), OtherCopy::Outcome::Committed);
        // Every save the other writer counted as done is found in the file.
        QCOMPARE(OtherCopy::Saves::foundIn(f.data.db().path(), DataFileKey::builtIn()), saves.done());
    }

    void goodRowsAreStoredAsTheEditorStoresThem() {
        SmallRegisterData f;
        const qint64 before = supplierCount();
        QTemporaryDir folder;
        // The first row fills most columns and has padded capital. The second row's values marked
        // with '#' come out below as numbers: 36996 is the spreadsheet day count for 2001-04-15,
        // 250 becomes the capital, and 100080 becomes the postal code as text without a decimal
        // part.
        const QString path = fillTemplate(
            folder.path(),
            {QStringLiteral("供应商名称=abc 科技|大类=电子产品|小类=电脑|编号=C-9|星级=3|所在省份=北京市|"
                            "所在城市=海淀区|成立日期=2001/5/20|注册资金= 100.5 |币种=美元|属性1=中型企业|"
                            "公司电话=010-1234|自定义字段2=甲级|备注=第一家"),
             QString(), // an empty row between suppliers is passed over
             QStringLiteral(
                 "供应商名称=第二家|大类=办公用品|成立日期=#36996|注册资金=#250|邮政编码=#100080")});
        const SupplierImport::Outcome outcome = SupplierImport::importSuppliers(f.data.db(), path, kImporter);
        QVERIFY2(outcome.imported, qPrintable(outcome.problems.join(u'\n')));
        QCOMPARE(outcome.count, 2);
        QCOMPARE(supplierCount(), before + 2);
        const RecordSet row =
            f.data.db().query(QStringLiteral("SELECT * FROM Supplier WHERE Name = 'ABC 科技'"));
        QCOMPARE(row.rowCount(), 1);
        QCOMPARE(row.integer(0, "bigClass"), 2);
        QCOMPARE(row.integer(0, "smallClass"), 3);
        QCOMPARE(row.text(0, "Code"), QStringLiteral("C-9"));
        QCOMPARE(row.integer(0, "Star"), 3);
        QCOMPARE(row.integer(0, "Province"), 1);
        QCOMPARE(row.integer(0, "City"), 6);
        // Dates are stored with a midnight time of day.
        QCOMPARE(row.text(0, "foundDate"), QStringLiteral("2001-05-20 00:00:00"));
        QCOMPARE(row.value(0, "Money").toDouble(), 100.5);
        QCOMPARE(row.integer(0, "moneyType"), 2);
        QCOMPARE(row.integer(0, "Pro1"), 2);
        QCOMPARE(row.text(0, "Tel1"), QStringLiteral("010-1234"));
        QCOMPARE(row.text(0, "U2"), QStringLiteral("甲级"));
        QCOMPARE(row.text(0, "Memo"), QStringLiteral("第一家"));
        // Columns the file does not fill get the same starting values as a new supplier.
        QCOMPARE(row.integer(0, "Enabled"), 1);
        QCOMPARE(row.integer(0, "selNum"), 0);
        QCOMPARE(row.integer(0, "absentNum"), 0);
        // Without a currency the editor's first one; numbers as the spreadsheet holds them.
        const RecordSet second =
            f.data.db().query(QStringLiteral("SELECT * FROM Supplier WHERE Name = '第二家'"));
        QCOMPARE(second.integer(0, "moneyType"), 1);
        QCOMPARE(second.text(0, "foundDate"), QStringLiteral("2001-04-15 00:00:00"));
        QCOMPARE(second.value(0, "Money").toDouble(), 250.0);
        QCOMPARE(second.text(0, "Zip"), QStringLiteral("100080"));
        // The entry is the importing user's, whoever else is logged in.
        const RecordSet log =
            f.data.db().query(QStringLiteral("SELECT userName, Event FROM Log ORDER BY ID DESC LIMIT 1"));
        // The event names only the file's name, without its folder, and gives the number of
        // suppliers imported.
        QCOMPARE(log.text(0, "Event"),
                 QStringLiteral("导入供应商数据：共导入2个供应商，来自文件“filled.xlsx”"));
        // The entry is written in the importing user's name, taken from kImporter.
        QCOMPARE(log.text(0, "userName"), kImporter.name);
    }

    // Files of a few kilobytes that repeat one long text many times: each is refused or imported
    // within the limits, and a refused one leaves the data file as it was.
    void craftedWorkbooksStayWithinTheLimits_data() {
        QTest::addColumn<QByteArray>("strings"); // the shared texts
        QTest::addColumn<QByteArray>("rows");
        QTest::addColumn<qint64>("imported"); // 0: refused
        QTest::addColumn<QStringList>("firstProblems");
        QTest::addColumn<QString>("lastProblem");
        // Builds a shared strings part that holds the given texts in order, so index 0 is the
        // first text.
        const auto sst = [](const QList<QByteArray>& texts) {
            QByteArray xml = "<sst xmlns=\"" + kSpreadsheetNamespace + "\">";
            for (const QByteArray& text : texts)
                xml += "<si><t>" + text + "</t></si>";
            return xml + "</sst>";
        };
        const auto inlineCell = [](const QByteArray& text) {
            return "<c t=\"inlineStr\"><is><t>" + text + "</t></is></c>";
        };
        // A cell that refers to the shared text at the given index.
        const auto shared = [](int index) {
            return "<c t=\"s\"><v>" + QByteArray::number(index) + "</v></c>";
        };
        // A 900,000-character text, which each referring cell expands to its full length.
        const QByteArray huge(900'000, 'x');
        const QByteArray titles = "<row r=\"1\">" + inlineCell("供应商名称") + inlineCell("大类") +
                                  inlineCell("企业简介") + inlineCell("经营范围") + inlineCell("备注") +
                                  "</row>";
        // Builds the title row, then count suppliers. Each supplier carries three cells with the
        // same shared text, in the profile, scope and memo columns.
        const auto suppliers = [&](int count, int textIndex) {
            QByteArray rows = titles;
            for (int i = 0; i < count; ++i)
                rows += "<row>" + inlineCell("供应商" + QByteArray::number(i)) + inlineCell("办公用品") +
                        shared(textIndex).repeated(3) + "</row>";
            return rows;
        };

        // 16384 title cells each refer to the huge text. Each one produces a problem, and the list
        // ends with a line counting those that are not shown.
        QTest::newRow("one long text behind every title")
            << sst({huge}) << "<row r=\"1\">" + shared(0).repeated(16384) + "</row>" << qint64(0)
            << QStringList{QStringLiteral("第1行：第1列的标题超过32767个字。"),
                           QStringLiteral("第1行：第2列的标题超过32767个字。")}
            << QStringLiteral("……另有16346个问题未列出。");
        // Only the five titled columns are checked, so the problems stop at the memo column, and
        // the 995 untitled cells add none.
        QTest::newRow("one long text in a thousand cells of a row")
            << sst({huge}) << titles + "<row r=\"2\">" + shared(0).repeated(1000) + "</row>" << qint64(0)
            << QStringList{QStringLiteral("第2行：供应商名称的内容超过32767个字。"),
                           QStringLiteral("第2行：大类的内容超过32767个字。"),
                           QStringLiteral("第2行：企业简介的内容超过32767个字。")}
            << QStringLiteral("第2行：备注的内容超过32767个字。");
        QTest::newRow("long texts over their limit in every row")
            << sst({QByteArray(ImportColumns::maxLongText + 1, 'y')}) << suppliers(20, 0) << qint64(0)
            << QStringList{QStringLiteral("第2行：企业简介不允许超过10000个字。"),
                           QStringLiteral("第2行：经营范围不允许超过10000个字。")}
            << QStringLiteral("……另有20个问题未列出。");
        // Texts exactly at maxLongText pass in all three columns, and all 20 rows are stored.
        QTest::newRow("long texts at their limit")
            << sst({QByteArray(ImportColumns::maxLongText, 'y')}) << suppliers(20, 0) << qint64(20)
            << QStringList() << QString();
        // Each row stays within its limits; together they pass what one import takes.
        const int rowsOverTotal = int(SupplierImport::maxCharacters / (3 * ImportColumns::maxLongText)) + 1;
        // The total limit is the only problem, so it is both the first and the last.
        QTest::newRow("more text than one import takes")
            << sst({QByteArray(ImportColumns::maxLongText, 'z')}) << suppliers(rowsOverTotal, 0) << qint64(0)
            << QStringList{QStringLiteral(
                   "一次最多导入50000000个字的供应商资料，该文件中的资料超过了这个数目，"
                   "请分成几个文件分批导入。")}
            << QStringLiteral("一次最多导入50000000个字的供应商资料，该文件中的资料超过了这个数目，"
                              "请分成几个文件分批导入。");
    }
    void craftedWorkbooksStayWithinTheLimits() {
        QFETCH(QByteArray, strings);
        QFETCH(QByteArray, rows);
        QFETCH(qint64, imported);
        QFETCH(QStringList, firstProblems);
        QFETCH(QString, lastProblem);
        SmallRegisterData f;
        const qint64 before = supplierCount();
        const qint64 sizeBefore = QFileInfo(f.data.db().path()).size();
        const QString path = writePackage(m_files.filePath(QStringLiteral("crafted.xlsx")),
                                          {{QStringLiteral("xl/workbook.xml"), kWorkbookXml},
                                           {QStringLiteral("xl/_rels/workbook.xml.rels"), kWorkbookRels},
                                           {QStringLiteral("xl/sharedStrings.xml"), strings},
                                           {QStringLiteral("xl/worksheets/sheet1.xml"), sheetXml(rows)}});
        // Each package stays under 64 KB, even though the texts it expands to are far larger.
        QVERIFY(QFileInfo(path).size() < 64 * 1024);
        const SupplierImport::Outcome outcome = SupplierImport::importSuppliers(f.data.db(), path, kImporter);
        // The connection has no transaction open, whatever the outcome.
        QVERIFY(!f.data.db().inTransaction());
        if (imported > 0) {
            QVERIFY2(outcome.imported, qPrintable(outcome.problems.join(u'\n')));
            QCOMPARE(outcome.count, imported);
            QCOMPARE(supplierCount(), before + imported);
            return;
        }
        QVERIFY(!outcome.imported);
        // At most maxListedProblems problems are listed, plus one summary line.
        QVERIFY(outcome.problems.size() <= SupplierImport::maxListedProblems + 1);
        QCOMPARE(outcome.problems.mid(0, firstProblems.size()), firstProblems);
        QCOMPARE(outcome.problems.last(), lastProblem);
        QCOMPARE(supplierCount(), before);
        // The data file's size is unchanged, so a refusal writes nothing to disk.
        QCOMPARE(QFileInfo(f.data.db().path()).size(), sizeBefore);
    }

    // Files of a few kilobytes shaped to cost the parser work or memory out of proportion to
    // their size: each is refused with a message that names the limit, or imported within the
    // limits, and nothing is written.
    void costlyShapesAreBounded_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message"); // empty: imported
        QTest::newRow("many relationships") << "relationships"
                                            << "xl/_rels/workbook.xml.rels 中的关系超过 10000 个";
        QTest::newRow("many namespace declarations in scope")
            << "namespaces"
            << "xl/worksheets/sheet1.xml 中同时有效的命名空间声明超过 32 个";
        QTest::newRow("many attributes on one row") << "attributes"
                                                    << "xl/worksheets/sheet1.xml 中有元素的属性超过 32 个";
        // Half before the rows, half among the shared texts: the budget is the whole file's.
        QTest::newRow("many empty elements in two parts")
            << "elements"
            << "该工作簿含有太多XML标记（到 xl/sharedStrings.xml 时超过可读取的 150000000 个单位）";
        QTest::newRow("a row of one cell more than a sheet has columns")
            << "cells"
            << "工作表第 2 行的单元格太多（超过 16384 个）";
        QTest::newRow("a row of as many cells as a sheet has columns") << "allcolumns"
                                                                       << "";
        QTest::newRow("many long shared texts behind many cells")
            << "longtexts"
            << "工作表中的文字太多（超过 100000000 个字符）";
        QTest::newRow("a part packed with bzip2") << "bzip2"
                                                  << "xl/worksheets/sheet1.xml 使用了不支持的压缩方式";
        QTest::newRow("a part packed with LZMA") << "lzma"
                                                 << "xl/worksheets/sheet1.xml 使用了不支持的压缩方式";
    }
    void costlyShapesAreBounded() {
        QFETCH(QString, kind);
        QFETCH(QString, message);
        SmallRegisterData f;
        const qint64 before = supplierCount();
        const qint64 sizeBefore = QFileInfo(f.data.db().path()).size();
        const auto inlineCell = [](const QByteArray& text) {
            return "<c t=\"inlineStr\"><is><t>" + text + "</t></is></c>";
        };
        // A two-column title row. The test's sheet is this row plus one good supplier, unless the
        // kind replaces it.
        const QByteArray titles = "<row r=\"1\">" + inlineCell("供应商名称") + inlineCell("大类") + "</row>";
        const QByteArray supplier = inlineCell("甲公司") + inlineCell("办公用品");
        QByteArray relationships = kWorkbookRels;
        QByteArray strings = "<sst><si><t>x</t></si></sst>";
        QByteArray sheet = sheetXml(titles + "<row r=\"2\">" + supplier + "</row>");
        if (kind == u"relationships") {
            QByteArray many;
            // Relationships r3 to r(maxRelationships + 1), plus rId1 and rId2, make
            // maxRelationships + 1 in total.
            for (int i = 3; i <= WorkbookReader::maxRelationships + 1; ++i)
                many += "<Relationship Id=\"r" + QByteArray::number(i) + "\" Type=\"t\" Target=\"x.xml\"/>";
            relationships.replace("</Relationships>", many + "</Relationships>");
        } else if (kind == u"namespaces") {
            QByteArray open;
            QByteArray close;
            // maxNamespaces + 1 nested elements, each declaring a new n prefix, so the innermost
            // has more than maxNamespaces declarations in scope.
            for (int i = 0; i <= WorkbookReader::maxNamespaces; ++i) {
                open += "<x:e xmlns:x=\"urn:x\" xmlns:n" + QByteArray::number(i) + "=\"urn:n\">";
                close += "</x:e>";
            }
            // The nesting goes before sheetData, outside any row, so the namespace limit and not a
            // row check refuses it.
            sheet.replace("<sheetData>", open + close + "<sheetData>");
        } else if (kind == u"attributes") {
            QByteArray attributes;
            // maxAttributes new attributes, plus the existing r, put one attribute over the limit
            // on row 2.
            for (int i = 0; i < WorkbookReader::maxAttributes; ++i)
                attributes += " a" + QByteArray::number(i) + "=\"\"";
            sheet.replace("<row r=\"2\">", "<row r=\"2\"" + attributes + ">");
        } else if (kind == u"elements") {
            // Each costs a start and an end tag.
            const QByteArray half = QByteArray("<a/>").repeated(
                WorkbookReader::maxWork / (2 * (XmlWork::startTag + XmlWork::endTag)) + 10);
            sheet.replace("<sheetData>", half + "<sheetData>");
            strings = "<sst>" + half + "<si><t>x</t></si></sst>";
        } else if (kind == u"cells" || kind == u"allcolumns") {
            // Two supplier cells plus the empty ones make maxRowCells + 1 cells for "cells" and
            // exactly maxRowCells for "allcolumns", which must import.
            const int empty = WorkbookReader::maxRowCells - 2 + (kind == u"cells" ? 1 : 0);
            // Empty cells of one place cost as much as cells of many.
            const QByteArray cell = kind == u"cells" ? "<c r=\"C2\"/>" : "<c/>";
            sheet = sheetXml(titles + "<row r=\"2\">" + supplier + cell.repeated(empty) + "</row>");
        } else if (kind == u"longtexts") {
            // Many texts at a cell's limit, each its own, behind columns the import does not read.
            const int texts = 300;
            // 300 distinct texts, each at a cell's character limit.
            strings = "<sst xmlns=\"" + kSpreadsheetNamespace + "\">" +
                      ("<si><t>" + QByteArray(WorkbookReader::maxCellCharacters, 'x') + "</t></si>")
                          .repeated(texts) +
                      "</sst>";
            QByteArray rows = titles;
            // 66 rows of 61 shared cells make 4026 references, with indices that cycle through all
            // 300 texts. None of these columns is titled.
            for (int r = 2; r < 2 + 66; ++r) {
                rows += "<row r=\"" + QByteArray::number(r) + "\">" + supplier;
                for (int c = 0; c < 61; ++c)
                    rows += "<c t=\"s\"><v>" + QByteArray::number((r * 61 + c) % texts) + "</v></c>";
                rows += "</row>";
            }
            sheet = sheetXml(rows);
        }
        QString path = writePackage(m_files.filePath(kind + QStringLiteral(".xlsx")),
                                    {{QStringLiteral("xl/workbook.xml"), kWorkbookXml},
                                     {QStringLiteral("xl/_rels/workbook.xml.rels"), relationships},
                                     {QStringLiteral("xl/sharedStrings.xml"), strings},
                                     {QStringLiteral("xl/worksheets/sheet1.xml"), sheet}});
        // Repacking could not produce these methods, so the bytes are changed after the file is
        // written.
        if (kind == u"bzip2" || kind == u"lzma") {
            // The method as the archive's directory and the entry's own header state it.
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QByteArray zip = file.readAll();
            file.close();
            char* entry = centralEntry(zip, "xl/worksheets/sheet1.xml");
            // 12 is the zip method number for bzip2 and 14 for LZMA.
            const quint16 method = kind == u"bzip2" ? 12 : 14;
            // The method is a little-endian 16-bit field at offset 10 of the central entry.
            entry[10] = char(method);
            entry[11] = 0;
            // The local header's offset is read from the 32-bit little-endian field at offset 42
            // of the central entry.
            const quint32 local = quint32(quint8(entry[42])) | quint32(quint8(entry[43])) << 8 |
                                  quint32(quint8(entry[44])) << 16 | quint32(quint8(entry[45])) << 24;
            // In the local header the method sits at offset 8. Both copies are changed, so the two
            // headers agree on the unsupported method.
            zip[local + 8] = char(method);
            zip[local + 9] = 0;
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(zip);
            file.close();
        }
        // Each shaped file stays under 200 KB. The size is printed if it does not.
        QVERIFY2(QFileInfo(path).size() < 200 * 1024, qPrintable(QString::number(QFileInfo(path).size())));
        const SupplierImport::Outcome outcome = SupplierImport::importSuppliers(f.data.db(), path, kImporter);
        QVERIFY(!f.data.db().inTransaction());
        if (message.isEmpty()) {
            QVERIFY2(outcome.imported, qPrintable(outcome.problems.join(u'\n')));
            QCOMPARE(supplierCount(), before + 1);
            return;
        }
        QVERIFY(!outcome.imported);
        // value(0) gives an empty string when the list is empty, so a missing problem fails the
        // check instead of indexing out of range.
        QVERIFY2(outcome.problems.value(0).contains(message), qPrintable(outcome.problems.join(u'\n')));
        QCOMPARE(supplierCount(), before);
        QCOMPARE(QFileInfo(f.data.db().path()).size(), sizeBefore);
    }

    // Names that look alike but differ by characters nobody sees, or by their Unicode form.
    void lookAlikeNamesAreRefused_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("problem"); // for the row of `name`, the second supplier row
        // For the second row, which is row 3 of the file, an invisible character is refused with
        // this message.
        const QString invisible =
            QStringLiteral("第3行：供应商名称含有不允许的不可见字符（如零宽空格、方向标记）。");
        QTest::newRow("zero-width space") << QStringLiteral("正常供应商\u200B甲") << invisible;
        QTest::newRow("zero-width joiner") << QStringLiteral("正常供应商\u200D甲") << invisible;
        QTest::newRow("left-to-right mark") << QStringLiteral("正常供应商甲\u200E") << invisible;
        QTest::newRow("byte-order mark") << QStringLiteral("正常\uFEFF供应商甲") << invisible;
        QTest::newRow("soft hyphen") << QStringLiteral("正常供应\u00AD商甲") << invisible;
        // A tag character lies outside the Basic Multilingual Plane and takes a surrogate pair.
        QTest::newRow("tag character") << QStringLiteral("正常供应商甲\U000E0041") << invisible;
        QTest::newRow("line separator") << QStringLiteral("正常供应商\u2028甲") << invisible;
        QTest::newRow("paragraph separator") << QStringLiteral("正常供应商\u2029甲") << invisible;
        // E followed by a combining acute accent normalizes to É, matching the first row's
        // precomposed CAFÉ.
        QTest::newRow("decomposed form of the first row's name")
            << QStringLiteral("CAFE\u0301") << QStringLiteral("第3行：供应商名称“CAFÉ”与第2行重复。");
        // Matches the register's precomposed name only after normalization and upper-casing.
        QTest::newRow("decomposed form of a registered name")
            << QStringLiteral("RE\u0301SUME\u0301")
            << QStringLiteral("第3行：供应商“RÉSUMÉ”已经存在于供应商库中。");
        // U+FB03 is one character that upper-cases to the three letters FFI, so 60 of them become
        // 180 and pass the 60-character limit.
        QTest::newRow("a name that upper case makes longer than its limit")
            << QString(60, QChar(0xFB03)) << QStringLiteral("第3行：供应商名称不允许超过60个字。");
        // An empty name selects a row whose memo has a zero-width joiner inside an emoji sequence,
        // which must import.
        QTest::newRow("a joiner in a long text is no fault") << QString() << QString();
    }
    void lookAlikeNamesAreRefused() {
        QFETCH(QString, name);
        QFETCH(QString, problem);
        SmallRegisterData f;
        // The register gets a precomposed name for the decomposed row to collide with.
        f.data.db().execute(QStringLiteral("INSERT INTO Supplier (Name, bigClass) VALUES (?, 1)"),
                            {QStringLiteral("R\u00C9SUM\u00C9")});
        const qint64 before = supplierCount();
        const QString path = fillTemplate(
            m_files.path(), {QStringLiteral("供应商名称=CAF\u00C9|大类=办公用品"),
                             name.isEmpty() ? QStringLiteral("供应商名称=第二家|大类=办公用品|备注=👩\u200D💻")
                                            : QStringLiteral("供应商名称=%1|大类=办公用品").arg(name)});
        const SupplierImport::Outcome outcome = SupplierImport::importSuppliers(f.data.db(), path, kImporter);
        if (problem.isEmpty()) {
            QVERIFY2(outcome.imported, qPrintable(outcome.problems.join(u'\n')));
            QCOMPARE(supplierCount(), before + 2);
            return;
        }
        // Only the second row fails. The first row's CAFÉ is fine on its own.
        QCOMPARE(outcome.problems, QStringList{problem});
        QCOMPARE(supplierCount(), before);
    }

    // The register's names for the check of duplicates: many blocks and parts of the table, a
    // length that takes two bytes, a name longer than a block; each is found, no near miss is.
    void registerNamesFindEachNameAndNoOther() {
        QStringList added;
        // 70,000 names of about 45 bytes each in UTF-8.
        for (int i = 0; i < 70000; ++i) // about 3 MB of names, over 65,536 entries
            added << QStringLiteral("北京华信电子科技有限公司%1").arg(i);
        // Adds an empty name, a 200-character name and a 400,000-character name (1.2 MB in UTF-8),
        // then a short name that must be found after the long one.
        added << QString() << QString(200, QChar(0x957F)) << QString(400000, QChar(0x5DE8))
              << QStringLiteral("AFTER THE LONG ONE");
        RegisterNames names;
        for (const QString& name : added)
            names.add(name);
        // All names are added before seal, and every lookup happens after it.
        names.seal();
        QCOMPARE(names.size(), added.size());
        for (const QString& name : added)
            QVERIFY2(names.contains(name), qPrintable(name.left(40)));
        // The misses are one index past the end, a name without its number, a trailing space, and
        // names one character shorter or longer than stored ones.
        for (const QString& missing :
             {QStringLiteral("北京华信电子科技有限公司70000"), QStringLiteral("北京华信电子科技有限公司"),
              QStringLiteral("北京华信电子科技有限公司1 "), QString(199, QChar(0x957F)),
              QString(200, QChar(0x957F)) + u'X', QString(399999, QChar(0x5DE8)),
              QStringLiteral("AFTER THE LONG")})
            QVERIFY2(!names.contains(missing), qPrintable(missing.left(40)));
        // Blocks filled one after the other: the names' bytes and 8 bytes a name, no doubling.
        qint64 bytes = 0;
        // Each name costs its UTF-8 bytes plus one.
        for (const QString& name : added)
            bytes += name.toUtf8().size() + 1;
        // The memory held may exceed the names' bytes by 8 bytes per name plus 2 MB of slack.
        // Storage that doubled its capacity as it grew would break this bound.
        QVERIFY2(names.bytesHeld() < bytes + 8 * added.size() + 2 * 1024 * 1024,
                 qPrintable(QString::number(names.bytesHeld())));
    }

    // Read on a thread of its own, the import ends as the direct one does, and a stop writes nothing.
    void importWhileEventsRunEndsAsTheDirectOne() {
        SmallRegisterData f;
        const qint64 before = supplierCount();
        // The import writes with a small page cache; each outcome leaves the connection's as it was.
        const auto cacheSize = [&f] {
            return f.data.db()
                .query(QStringLiteral("PRAGMA cache_size"))
                .integer(0, QStringLiteral("cache_size"));
        };
        const qint64 cacheBefore = cacheSize();
        const QString bad = fillTemplate(m_files.path(), {QStringLiteral("供应商名称=甲|大类=家具"),
                                                          QStringLiteral("供应商名称=乙|大类=办公用品")});
        // The stop flag is shared with the import's thread, hence atomic.
        std::atomic<bool> stop = false;
        QStringList told;
        const auto progress = [&](int percent) { told << QString::number(percent); };
        SupplierImport::Outcome outcome =
            SupplierImport::importSuppliersWhileEventsRun(f.data.db(), bad, kImporter, progress, stop);
        // The threaded import reports problems the same way as the direct one.
        QCOMPARE(outcome.problems, QStringList{QStringLiteral("第2行：大类“家具”不存在。")});
        QVERIFY(!outcome.stopped);
        // Even a refused import ends its progress at 100.
        QCOMPARE(told.last(), QStringLiteral("100"));
        QCOMPARE(supplierCount(), before);
        QCOMPARE(cacheSize(), cacheBefore);

        const QString good = fillTemplate(m_files.path(), {QStringLiteral("供应商名称=甲|大类=办公用品")});
        // Set before the import starts, so it is seen at once and nothing is written.
        stop = true;
        outcome = SupplierImport::importSuppliersWhileEventsRun(f.data.db(), good, kImporter, {}, stop);
        QVERIFY(outcome.stopped);
        QVERIFY(!outcome.imported);
        QCOMPARE(supplierCount(), before);
        QVERIFY(!f.data.db().inTransaction());
        QCOMPARE(cacheSize(), cacheBefore);

        // With the flag cleared, the same file imports its one supplier.
        stop = false;
        outcome = SupplierImport::importSuppliersWhileEventsRun(f.data.db(), good, kImporter, {}, stop);
        QVERIFY2(outcome.imported, qPrintable(outcome.problems.join(u'\n')));
        QCOMPARE(supplierCount(), before + 1);
        QCOMPARE(cacheSize(), cacheBefore);
    }

    // The transaction's end (a commit, the rollback of a stop, the rollback of a file refused
    // after rows were stored) writes and flushes off this thread while its events run: its
    // last step, the journal's deletion, waits here for a timer of this thread.
    void theTransactionEndsOffThisThreadWhileItsEventsRun() {
        SmallRegisterData f;
        const qint64 before = supplierCount();
        const QStringList good = {QStringLiteral("供应商名称=甲|大类=办公用品"),
                                  QStringLiteral("供应商名称=乙|大类=办公用品")};
        const QStringList late = {QStringLiteral("供应商名称=丙|大类=办公用品"),
                                  QStringLiteral("供应商名称=丁|大类=家具")};
        struct Ending {
            QStringList rows;
            bool stopAtTheEnd;
            qint64 added;
        };
        // Three endings: good rows stopped at 100 percent, late rows refused at the second
        // supplier, and good rows committed with two suppliers added.
        for (const Ending& ending : {Ending{good, true, 0}, Ending{late, false, 0}, Ending{good, false, 2}}) {
            const QString path = fillTemplate(m_files.path(), ending.rows);
            QSemaphore deleting;
            QSemaphore timerRan;
            // A stop or a refusal seen before the first row reached the file leaves no
            // journal to delete; a journal there was is never deleted on this thread.
            int deletedElsewhere = 0;
            int deletedHere = 0;
            // The hook counts the thread of each journal deletion, then blocks until this thread's
            // timer has answered. A deletion off this thread can therefore finish only if this
            // thread's events are running meanwhile.
            GuardedVfs::setJournalDeleteHookForTesting([&](const char*) {
                ++(QThread::currentThread() != qApp->thread() ? deletedElsewhere : deletedHere);
                deleting.release();
                // The 30-second limit ends the wait if the timer never answers.
                timerRan.tryAcquire(1, 30000); // never hangs the test should this thread not run
                return 0;                      // SQLITE_OK: the deletion goes on
            });
            QTimer timer;
            // The timer answers only when a deletion is waiting, so each release of timerRan
            // matches one deletion.
            connect(&timer, &QTimer::timeout, this, [&] {
                if (deleting.tryAcquire())
                    timerRan.release();
            });
            // A 5 ms interval answers a waiting deletion quickly.
            timer.start(5);
            std::atomic<bool> stop = false;
            const SupplierImport::Outcome outcome = SupplierImport::importSuppliersWhileEventsRun(
                f.data.db(), path, kImporter,
                [&](int percent) { stop = ending.stopAtTheEnd && percent == 100; }, stop);
            // The hook is cleared before the checks, so a failing check cannot leave it set for
            // later tests.
            GuardedVfs::setJournalDeleteHookForTesting({});
            // No deletion runs on this thread, and a committed import deletes its journal
            // elsewhere at least once.
            QVERIFY2(deletedHere == 0 && (ending.added == 0 || deletedElsewhere > 0),
                     qPrintable(ending.rows.join(u' ')));
            // Both semaphores are back to zero, so every deletion was answered and none is left
            // waiting.
            QVERIFY(timerRan.available() == 0 && deleting.available() == 0);
            QCOMPARE(outcome.stopped, ending.stopAtTheEnd);
            QVERIFY(!f.data.db().inTransaction());
            QCOMPARE(supplierCount(), before + ending.added);
        }
    }

    void runningOutOfMemoryLeavesNothing() {
        SmallRegisterData f;
        const qint64 before = supplierCount();
        const QString path = fillTemplate(m_files.path(), {QStringLiteral("供应商名称=甲|大类=办公用品")});
        try {
            // Thrown once the rows are in, as an allocation deep in the reader would be.
            SupplierImport::importSuppliers(f.data.db(), path, kImporter, [](int percent) {
                if (percent >= 100)
                    throw std::bad_alloc();
            });
            QFAIL("the import went through");
        } catch (const AppError& error) {
            // The allocation failure comes back as an AppError whose message says no supplier was
            // imported.
            QCOMPARE(error.description(), QStringLiteral("内存不足，无法完成导入，没有导入任何供应商。"));
        }
        // The failure leaves no transaction open and no supplier stored.
        QVERIFY(!f.data.db().inTransaction());
        QCOMPARE(supplierCount(), before);
    }

    void aFileNotFromTheTemplateIsRefused() {
        SmallRegisterData f;
        Workbook workbook = Workbook::create(QStringLiteral("Sheet1"));
        // A title the import does not know, and neither of the two required titles.
        workbook.worksheet(QStringLiteral("Sheet1")).setText(1, 1, QStringLiteral("公司"));
        workbook.worksheet(QStringLiteral("Sheet1")).setText(2, 1, QStringLiteral("某公司"));
        const QString path = m_files.filePath(QStringLiteral("other.xlsx"));
        workbook.saveAs(path);
        const SupplierImport::Outcome outcome = SupplierImport::importSuppliers(f.data.db(), path, kImporter);
        QVERIFY(!outcome.imported);
        // The unknown title is reported, followed by each missing required column.
        QCOMPARE(outcome.problems,
                 (QStringList{QStringLiteral("第1行：无法识别的列标题“公司”，请使用本系统的标准模版。"),
                              QStringLiteral("第1行：缺少“供应商名称”列，请使用本系统的标准模版。"),
                              QStringLiteral("第1行：缺少“大类”列，请使用本系统的标准模版。")}));
    }

    void theBlankTemplateImportsNothing() {
        SmallRegisterData f;
        const SupplierImport::Outcome outcome =
            SupplierImport::importSuppliers(f.data.db(), kTemplate, kImporter);
        QCOMPARE(outcome.problems, QStringList{QStringLiteral("文件中没有需要导入的供应商。")});
    }
};

// QTEST_MAIN creates the application object whose thread qApp->thread() names above, and runs each
// private slot once per row of its _data slot.
QTEST_MAIN(tst_SupplierImport)
#include "tst_supplierimport.moc"
