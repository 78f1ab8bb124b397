// Measures the supplier import on workbooks shaped to cost the reader the most
// that its limits allow, each at its limit (or one step over, where the shape is
// refused): time, processor time and the peak memory above the process before
// the import, beside the 100,000-supplier workbook that import_bench writes.
// Each shape is written by one child process and imported by another, so that
// neither the making nor another shape's memory counts.
//
// importlimits_bench [shape ...]   (default: every shape, then the reference)

#include "AppState.h"
#include "BenchRegister.h"
#include "Database.h"
#include "ProgramState.h"
#include "SupplierImport.h"
#include "WorkbookReader.h"
#include "ZipPackage.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <ctime>

namespace {

// The one sheet's relationship ID, rId1, must match the first entry in kWorkbookRels. The shapes
// that edit this part only add notes before <sheets>, so the link stays as it is.
const QByteArray kWorkbookXml =
    "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
    "<sheets><sheet name=\"A\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>";
// Targets are relative to xl/, where writeShape stores the worksheet and shared texts. The
// relationships shape adds its entries from number 3 on, so rId1 and rId2 stay as they are.
const QByteArray kWorkbookRels =
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
    "worksheet\" Target=\"worksheets/sheet1.xml\"/>"
    "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
    "sharedStrings\" Target=\"sharedStrings.xml\"/></Relationships>";

// An inline string cell needs no shared-text entry. The text goes in unescaped, so callers pass
// only text that is already valid XML.
QByteArray inlineCell(const QByteArray& text) {
    return "<c t=\"inlineStr\"><is><t>" + text + "</t></is></c>";
}

// Every sheet starts with this title row. Shapes put their costly content either in head, before
// sheetData, or in rows, after these titles.
const QByteArray kTitles = "<row r=\"1\">" + inlineCell("供应商名称") + inlineCell("大类") + "</row>";

// Anything in head comes before sheetData, so the reader must get through all of it before it
// reaches the title row.
QByteArray sheetXml(const QByteArray& head, const QByteArray& rows) {
    return "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">" + head +
           "<sheetData>" + kTitles + rows + "</sheetData></worksheet>";
}

// name is the word given on the command line and passed on to both children; description is what
// importShape prints in its table row.
struct Shape {
    const char* name;
    const char* description;
};

const Shape kShapes[] = {
    {"relationships", "10,000 relationships, each ID, type and target 2,048 characters"},
    {"namespaces", "32 namespace declarations in scope, prefixed empty elements to the work budget"},
    {"attributes", "32 attributes on each element, 512 MB of such elements"},
    {"prefixed", "32 namespace declarations in scope, elements of 32 prefixed attributes to the work budget"},
    {"elements", "empty elements before the rows to the work budget"},
    {"endtags", "elements with an end tag each before the rows, to the work budget"},
    {"cells", "rows of 16,384 empty cells to the work budget"},
    {"textruns", "one-character texts between empty elements, to the work budget"},
    {"references", "\"&amp;\" in the texts of elements before the rows, to the work budget"},
    {"characters", "\"&#38;\" in attribute values, to the work budget"},
    {"instructions", "processing instructions in the workbook, its relationships and its shared texts, "
                     "each part to its 128 MB, to the work budget"},
    {"comments", "empty comments in the workbook, its relationships and its shared texts, each part to its "
                 "128 MB, to the work budget"},
    {"cdata", "empty CDATA sections before the rows, to the work budget"},
    {"runs", "rich text runs of one character in inline cells, to the work budget"},
    {"texts", "128 MB of different shared texts at a cell's limit, 60 of them behind each of 50 suppliers"},
    {"bytes", "512 MB of text in elements the reader passes over"},
    {"bzip2", "the worksheet packed with bzip2"},
};

// Writes the workbook of `shape` to `path`.
void writeShape(const QString& shape, const QString& path, const QByteArray& bigClass) {
    // Each part starts minimal, and a shape replaces or extends only the parts it aims at.
    QByteArray relationships = kWorkbookRels;
    QByteArray workbook = kWorkbookXml;
    QByteArray strings =
        "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><si><t>x</t></si></sst>";
    QByteArray head;
    QByteArray rows;
    if (shape == u"relationships") {
        QByteArray many;
        // Each text is maxRelationshipText - 8 'r' characters followed by an 8-digit number, so
        // every ID, type and target is exactly at the limit and still distinct. For example, i = 3
        // ends in 00000003.
        const QByteArray text(WorkbookReader::maxRelationshipText - 8, 'r');
        // Numbering from 3 adds maxRelationships - 2 entries, which with rId1 and rId2 makes
        // exactly maxRelationships.
        for (int i = 3; i <= WorkbookReader::maxRelationships; ++i) {
            const QByteArray number = QByteArray::number(i).rightJustified(8, '0');
            many += "<Relationship Id=\"" + text + number + "\" Type=\"" + text + number + "\" Target=\"" +
                    text + number + "\"/>";
        }
        relationships.replace("</Relationships>", many + "</Relationships>");
    } else if (shape == u"namespaces") {
        // The prefix used first, then others declared after it: every name is looked up past them all.
        QByteArray open = "<p:o xmlns:p=\"urn:p\"";
        // The loop adds maxNamespaces - 2 declarations, which with xmlns:p makes maxNamespaces - 1
        // on this element.
        for (int i = 1; i < WorkbookReader::maxNamespaces - 1; ++i)
            open += " xmlns:n" + QByteArray::number(i) + "=\"urn:n\"";
        // The repeat count, maxWork / 4, is the same as for the plain elements shape, so the two
        // differ only in the prefix lookups.
        head = open + ">" + QByteArray("<p:a/>").repeated(WorkbookReader::maxWork / 4) + "</p:o>";
    } else if (shape == u"attributes") {
        QByteArray element = "<a";
        for (int i = 0; i < WorkbookReader::maxAttributes; ++i)
            element += " b" + QByteArray::number(i) + "=\"\"";
        element += "/>";
        // Repeats the element up to about 100 elements short of maxWorkbookBytes, so the part
        // stays under its byte limit with room left for the rest of the sheet.
        head = element.repeated(WorkbookReader::maxWorkbookBytes / element.size() - 100);
    } else if (shape == u"prefixed") {
        QByteArray open = "<o xmlns:p=\"urn:p\"";
        for (int i = 1; i < WorkbookReader::maxNamespaces - 1; ++i)
            open += " xmlns:n" + QByteArray::number(i) + "=\"urn:n\"";
        QByteArray element = "<a";
        for (int i = 0; i < WorkbookReader::maxAttributes; ++i)
            element += " p:b" + QByteArray::number(i) + "=\"\"";
        element += "/>";
        // Each element carries maxAttributes prefixed names to resolve, so the repeat count is
        // divided by a further 32 compared with the namespaces shape.
        head = open + ">" + element.repeated(WorkbookReader::maxWork / (32 * 4)) + "</o>";
    } else if (shape == u"elements") {
        // Each costs a start and an end: as many as the budget takes, and some.
        head = QByteArray("<a/>").repeated(WorkbookReader::maxWork / 4);
    } else if (shape == u"endtags") {
        // Same count as the elements shape, but each element has its own end tag.
        head = QByteArray("<a></a>").repeated(WorkbookReader::maxWork / 4);
    } else if (shape == u"cells") {
        // For instance, if maxWork / 4 were 1,000,000 and maxRowCells were 16,384, the rows would
        // number 61 + 1 = 62. The + 1 makes the cells reach at least maxWork / 4.
        const QByteArray row = "<row>" + QByteArray("<c/>").repeated(WorkbookReader::maxRowCells) + "</row>";
        rows = row.repeated(WorkbookReader::maxWork / 4 / WorkbookReader::maxRowCells + 1);
    } else if (shape == u"textruns") {
        // Each repeat is 6 bytes, an empty element plus one character of text, hence maxWork / 6
        // repeats.
        head = QByteArray("<a/>x").repeated(WorkbookReader::maxWork / 6);
    } else if (shape == u"references" || shape == u"characters") {
        // The references shape puts 100,000 entity references in element text; the characters
        // shape puts 100,000 numeric references in an attribute value.
        const QByteArray element = shape == u"references"
                                       ? "<a>" + QByteArray("&amp;").repeated(100'000) + "</a>"
                                       : "<a b=\"" + QByteArray("&#38;").repeated(100'000) + "\"/>";
        // maxWork / 2 / 100,000 elements of 100,000 references each come to about maxWork / 2
        // references in all.
        head = element.repeated(WorkbookReader::maxWork / 2 / 100'000);
    } else if (shape == u"instructions" || shape == u"comments") {
        // A worksheet refuses them at once; the other parts count them.
        const QByteArray note = shape == u"instructions" ? "<?a?>" : "<!---->";
        // Leaves 4,096 bytes of each part's maxPartBytes for its own markup. For example, "<?a?>"
        // is 5 bytes, so each part gets (maxPartBytes - 4096) / 5 instructions.
        const QByteArray notes = note.repeated((WorkbookReader::maxPartBytes - 4096) / note.size());
        workbook.replace("<sheets>", notes + "<sheets>");
        // Goes in after the root's start tag and before the first Relationship, so it stays inside
        // the root element.
        relationships.insert(relationships.indexOf("<Relationship "), notes);
        strings.replace("<si>", notes + "<si>");
    } else if (shape == u"cdata") {
        head = QByteArray("<![CDATA[]]>").repeated(WorkbookReader::maxWork / 4);
    } else if (shape == u"runs") {
        // Rows of a supplier whose name is the first run of many.
        const QByteArray row = "<row><c t=\"inlineStr\"><is>" +
                               QByteArray("<r><t>x</t></r>").repeated(10'000) + "</is></c>" +
                               inlineCell(bigClass) + "</row>";
        // Each row holds 10,000 runs, and the + 1 rounds up so the runs reach at least maxWork /
        // 10.
        rows = row.repeated(WorkbookReader::maxWork / 10 / 10'000 + 1);
    } else if (shape == u"texts") {
        // Each shared text is at the cell limit: its index padded on the left with 'x', which
        // keeps every text different.
        const qsizetype length = WorkbookReader::maxCellCharacters;
        // Each entry adds 16 bytes of markup ("<si><t></t></si>") to the text's length, and 1,024
        // bytes are kept for the root element, so the part stays within maxPartBytes.
        const qint64 count = (WorkbookReader::maxPartBytes - 1024) / (length + 16);
        strings = "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">";
        for (qint64 i = 0; i < count; ++i)
            strings += "<si><t>" + QByteArray::number(i).rightJustified(length, 'x') + "</t></si>";
        strings += "</sst>";
        // Each row a supplier and 60 long texts in columns the import does not read,
        // as many as the sheet's characters allow.
        for (qint64 r = 2, text = 0; r < 2 + 50; ++r) {
            // Each supplier gets a distinct name and a class name read from a filled register, so
            // every row can be imported.
            rows += "<row>" + inlineCell("供应商" + QByteArray::number(r)) + inlineCell(bigClass);
            for (int c = 0; c < 60; ++c)
                rows += "<c t=\"s\"><v>" + QByteArray::number(text++ % count) + "</v></c>";
            rows += "</row>";
        }
    } else if (shape == u"bytes" || shape == u"bzip2") {
        // The bytes shape repeats the element to just under maxWorkbookBytes, and the bzip2 shape
        // to just under 100,000,000 bytes.
        const QByteArray element = "<a>" + QByteArray(900'000, 'x') + "</a>";
        head = element.repeated(
            (shape == u"bytes" ? WorkbookReader::maxWorkbookBytes : 100'000'000) / element.size() - 1);
    }
    ZipPackage package;
    package.setPart(QStringLiteral("xl/workbook.xml"), workbook);
    package.setPart(QStringLiteral("xl/_rels/workbook.xml.rels"), relationships);
    package.setPart(QStringLiteral("xl/sharedStrings.xml"), strings);
    package.setPart(QStringLiteral("xl/worksheets/sheet1.xml"), sheetXml(head, rows));
    // The package is built in memory first, because the bzip2 shape patches its bytes before
    // writing.
    QByteArray zip = package.toZip(QDateTime::currentDateTime());
    if (shape == u"bzip2") {
        // The method as the directory and the entry's header state it; the bytes are never unpacked.
        const QByteArray name = "xl/worksheets/sheet1.xml";
        // Walks the central directory headers by their "PK\x01\x02" signature; each header's entry
        // name starts at offset 46.
        for (qsizetype at = zip.indexOf("PK\x01\x02"); at >= 0; at = zip.indexOf("PK\x01\x02", at + 4)) {
            if (zip.mid(at + 46, name.size()) != name)
                continue;
            // Offset 10 of a central header is the compression method, and 12 means bzip2 in the
            // ZIP format. Only the low byte is written.
            zip[at + 10] = 12;
            // Offset 42 holds the local header's position as a little-endian 32-bit value.
            const quint32 local = quint32(quint8(zip[at + 42])) | quint32(quint8(zip[at + 43])) << 8 |
                                  quint32(quint8(zip[at + 44])) << 16 | quint32(quint8(zip[at + 45])) << 24;
            // Offset 8 of the local header is its method field, set as well so the two headers
            // agree.
            zip[local + 8] = 12;
        }
    }
    QFile file(path);
    // A short write also counts as failure. qFatal ends the child abnormally, and main then stops
    // the run.
    if (!file.open(QIODevice::WriteOnly) || file.write(zip) != zip.size())
        qFatal("cannot write %s", qPrintable(path));
}

// Imports the workbook at `path` into a fresh data file and prints one line of figures.
void importShape(const QString& shape, const QString& path) {
    BenchDataFile data;
    fillSuppliers(0); // the big classes
    // The size is taken before the import, so the printed growth counts only what the import
    // wrote.
    const qint64 fileBefore = QFileInfo(dbConn->path()).size();
    resetMemoryToIdle();
    // The resident size after resetMemoryToIdle. The high-water mark read afterwards, minus this
    // value, gives the import's own peak.
    const double before = statusMegabytes("VmRSS:");
    SupplierImport::Outcome outcome;
    // std::clock counts the process's processor time, printed beside the wall time from
    // milliseconds.
    const std::clock_t cpuStart = std::clock();
    const double importMs = milliseconds([&] {
        outcome = SupplierImport::importSuppliers(*dbConn, path,
                                                  {QStringLiteral("admin"), SuperAdministrator}, [](int) {});
    });
    const double cpuMs = double(std::clock() - cpuStart) * 1000 / CLOCKS_PER_SEC;
    const double peak = statusMegabytes("VmHWM:");
    QString description;
    // An unknown shape finds no match and leaves the description empty.
    for (const Shape& known : kShapes) {
        if (shape == QLatin1String(known.name))
            description = QString::fromUtf8(known.description);
    }
    // Prints one Markdown row under the header that main writes: the file in KB, times in seconds,
    // memory in MB.
    std::printf("| %s (%.0f KB) | %s | %.1f s (%.1f s) | %.0f MB | %lld bytes |\n", qPrintable(description),
                QFileInfo(path).size() / 1024.0,
                outcome.imported ? qPrintable(QStringLiteral("imported %1").arg(outcome.count))
                                 : qPrintable(QStringLiteral("refused: %1").arg(outcome.problems.value(0))),
                importMs / 1000, cpuMs / 1000, peak - before,
                static_cast<long long>(QFileInfo(dbConn->path()).size() - fileBefore));
    // Flushed at once so the row keeps its place among the lines of the parent and the other
    // children.
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments().mid(1);
    // --write and --import are the two child modes the parent starts; each does one step and
    // returns.
    if (arguments.value(0) == u"--write") {
        writeShape(arguments.value(1), arguments.value(2), arguments.value(3).toUtf8());
        return 0;
    }
    if (arguments.value(0) == u"--import") {
        importShape(arguments.value(1), arguments.value(2));
        return 0;
    }
    // Any other arguments are shape names. An empty list means every shape, and then the reference
    // run.
    QStringList shapes = arguments;
    const bool all = shapes.isEmpty();
    if (all) {
        for (const Shape& shape : kShapes)
            shapes << QString::fromUtf8(shape.name);
    }
    std::printf("| workbook | outcome | time (processor time) | peak memory above the process before | data "
                "file grew |\n|---|---|---|---|---|\n");
    // Flushed before any child writes to the same output, so the header comes first.
    std::fflush(stdout);
    QString bigClass;
    {
        BenchDataFile data;
        fillSuppliers(0);
        bigClass =
            dbConn->query(QStringLiteral("SELECT Name FROM BigClass ORDER BY ID LIMIT 1")).text(0, "Name");
    }
    // The temporary folder is removed at exit, and each workbook is deleted as soon as its import
    // child returns.
    QTemporaryDir folder;
    for (const QString& shape : shapes) {
        const QString path = folder.filePath(shape + QStringLiteral(".xlsx"));
        // Only the writer's exit status stops the run. The import child's status is ignored, and
        // its printed row is all it reports.
        if (QProcess::execute(app.applicationFilePath(),
                              {QStringLiteral("--write"), shape, path, bigClass}) != 0)
            qFatal("the workbook %s was not written", qPrintable(shape));
        QProcess::execute(app.applicationFilePath(), {QStringLiteral("--import"), shape, path});
        QFile::remove(path);
    }
    if (all) {
        std::printf("\nThe reference, import_bench 100000 0 --written:\n");
        std::fflush(stdout);
        // import_bench is looked up in this program's own folder.
        QProcess::execute(QCoreApplication::applicationDirPath() + QStringLiteral("/import_bench"),
                          {QStringLiteral("100000"), QStringLiteral("0"), QStringLiteral("--written")});
    }
    return 0;
}
