// Feeds the workbook reader a stream of mutated packages, small valid and
// broken ones made here and the supplied import template, their bytes changed
// or their structure grown (one text referred to thousands of times, long
// texts, CDATA and comments, deep nesting, other encodings, and what costs the
// parser work: many relationships, namespace declarations, attributes,
// elements and cells, other packing methods). Each is read in a child process
// with a memory and a processor-time limit: every one must be read or refused
// with AppError, never crash, hang, run out of memory or run long. By default a fixed number
// of packages from a fixed seed, so that every run is the same; for longer
// runs by hand, TENVORA_FUZZ_SECONDS sets a time and TENVORA_FUZZ_SEED a seed
// ("random" for a new one, which is printed).

#include "AppError.h"
#include "WorkbookReader.h"
#include "ZipPackage.h"

#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QtTest>
#include <new>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Parts = std::vector<std::pair<QString, QByteArray>>;

const QByteArray kWorkbook =
    "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
    "<workbookPr date1904=\"0\"/><sheets><sheet name=\"A\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>";
const QByteArray kWorkbookRels =
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
    "worksheet\" Target=\"worksheets/sheet1.xml\"/>"
    "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
    "sharedStrings\" Target=\"/xl/sharedStrings.xml\"/></Relationships>";
const QByteArray kRootRels =
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
    "officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>";
const QByteArray kStrings = "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                            "count=\"3\" uniqueCount=\"3\"><si><t>供应商名称</t></si><si><r><t>富</t></r><r>"
                            "<t xml:space=\"preserve\"> 文本_x000D_</t></r><rPh><t>ふ</t></rPh></si>"
                            "<si><t/></si></sst>";
const QByteArray kSheet =
    "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><dimension "
    "ref=\"A1:F4\"/>"
    "<sheetData><row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"s\"><v>1</v></c>"
    "<c r=\"C1\" t=\"inlineStr\"><is><t>行内</t></is></c><c r=\"D1\" s=\"3\"/><c r=\"E1\" "
    "t=\"b\"><v>1</v></c>"
    "<c r=\"F1\" t=\"e\"><v>#N/A</v></c></row><row><c><v>7</v></c><c t=\"str\"><f>A2</f><v>公式</v></c>"
    "<c t=\"d\"><v>2001-05-20</v></c><c><v>1e308</v></c><c><v>NaN</v></c></row>"
    "<row r=\"4\"><c r=\"C4\"><v>-0.5</v></c><c r=\"A4\" t=\"s\"><v>2</v></c><c r=\"C4\"><v>3</v></c></row>"
    "</sheetData></worksheet>";

Parts smallWorkbook() {
    return {{QStringLiteral("_rels/.rels"), kRootRels},
            {QStringLiteral("xl/workbook.xml"), kWorkbook},
            {QStringLiteral("xl/_rels/workbook.xml.rels"), kWorkbookRels},
            {QStringLiteral("xl/sharedStrings.xml"), kStrings},
            {QStringLiteral("xl/worksheets/sheet1.xml"), kSheet}};
}

// Pieces that the reader treats specially, spliced into the parts.
const QList<QByteArray> kTokens = {"../",
                                   "../../../../",
                                   "/",
                                   "<row r=\"0\">",
                                   "<row r=\"1048577\">",
                                   "<row r=\"2\">",
                                   "<c r=\"XFE1\">",
                                   "<c r=\"A1\" t=\"s\"><v>99</v></c>",
                                   "<v>-1</v>",
                                   "<v>NaN</v>",
                                   "<v>inf</v>",
                                   "<v>1e999</v>",
                                   "_x0000_",
                                   "_x001B_",
                                   "_xD800_",
                                   "_x005F_x0041_",
                                   "\xE2\x80\xAE",
                                   "<!DOCTYPE x>",
                                   "<!-- <c> -->",
                                   "<![CDATA[<v>]]>",
                                   "&#0;",
                                   "&lt;",
                                   "<Relationship Id=\"rId1\" Target=\"../../x\"/>",
                                   "Target=\"/\"",
                                   "Target=\"\"",
                                   "Id=\"rId1\"",
                                   "TargetMode=\"External\"",
                                   "uniqueCount=\"99999999\"",
                                   "<dimension ref=\"A1:A1048576\"/>",
                                   "<dimension ref=\"\"/>",
                                   "<si></si>",
                                   "<is><t>x</t></is>",
                                   "t=\"inlineStr\"",
                                   "t=\"s\"",
                                   "t=\"b\"",
                                   "t=\"e\"",
                                   "t=\"str\"",
                                   "<rPh>",
                                   "</rPh>",
                                   "</row>",
                                   "</c>",
                                   "</sheetData>",
                                   "<sheetData>",
                                   "xmlns:x=\"urn:x\"",
                                   "x:",
                                   "\xFF\xFE",
                                   "\0"};

class Mutator {
public:
    explicit Mutator(quint32 seed)
        : m_random(seed) {}

    int below(int bound) { return bound <= 1 ? 0 : int(m_random.bounded(quint32(bound))); }

    QByteArray mutate(QByteArray data) {
        const int steps = 1 + below(4);
        for (int i = 0; i < steps; ++i) {
            const int at = below(int(data.size()) + 1);
            switch (below(7)) {
            case 0: // flip a byte
                if (!data.isEmpty())
                    data[qMin<qsizetype>(at, data.size() - 1)] = char(m_random.bounded(256));
                break;
            case 1: // drop a stretch
                data.remove(at, below(64));
                break;
            case 2: // repeat a stretch
                data.insert(at, data.mid(below(int(data.size()) + 1), below(200)));
                break;
            case 3: // splice in a token
            case 4:
                data.insert(at, kTokens[below(int(kTokens.size()))]);
                break;
            case 5: // change a digit, where numbers, row and cell references live
                for (qsizetype j = at; j < data.size(); ++j) {
                    if (data[j] >= '0' && data[j] <= '9') {
                        data[j] = char('0' + below(10));
                        break;
                    }
                }
                break;
            default: // cut the end off
                data.truncate(at);
                break;
            }
        }
        return data;
    }

    // The shapes that made a few kilobytes cost gigabytes or minutes: one text behind many
    // cells, long texts, sections the parser holds whole, deep nesting, other encodings, many
    // relationships, namespace declarations, attributes, elements or cells, many long texts
    // behind many cells, parts packed with other methods. The `round` goes through every shape
    // with every length and count in turn.
    static constexpr int shapes = 14;
    static constexpr qint64 grownShapes = shapes * 4 * 3;
    Parts grow(Parts parts, qint64 round) {
        static const QList<int> lengths = {100, 40'000, 900'000, 1'100'000};
        static const QList<int> counts = {1, 1000, 16'384};
        const int shape = int(round % shapes);
        const int length = lengths[int(round / shapes % lengths.size())];
        const int count = counts[int(round / (shapes * lengths.size()) % counts.size())];
        m_packing = 0;
        // Markup characters where the parser holds a section whole, plain text elsewhere.
        const QByteArray text(length, shape == 1 || shape == 2 ? '<' : 'x');
        QByteArray& strings = parts[3].second;
        QByteArray& sheet = parts[4].second;
        const qsizetype rowsEnd = sheet.indexOf("</sheetData>");
        switch (shape) {
        case 0: // one shared text behind many cells of one row, or of many rows
            strings.replace("<si><t/></si>", "<si><t>" + text + "</t></si>");
            sheet.insert(rowsEnd, below(2)
                                      ? "<row r=\"9\">" +
                                            QByteArray("<c t=\"s\"><v>2</v></c>").repeated(count) + "</row>"
                                      : QByteArray("<row><c t=\"s\"><v>2</v></c></row>").repeated(count));
            break;
        case 1: // a long inline text, plain or as CDATA
            sheet.insert(rowsEnd,
                         "<row r=\"9\"><c t=\"inlineStr\"><is><t>" +
                             (below(2) ? QByteArray(text).replace('<', 'x') : "<![CDATA[" + text + "]]>") +
                             "</t></is></c></row>");
            break;
        case 2: // a long comment
            sheet.insert(rowsEnd, "<!--" + text + "-->");
            break;
        case 3: // deep nesting
            sheet.insert(rowsEnd, QByteArray("<x>").repeated(count) + QByteArray("</x>").repeated(count));
            break;
        case 4: { // the sheet in UTF-16, with or without a mark and a declaration
            QStringEncoder encoder(below(2) ? QStringConverter::Utf16LE : QStringConverter::Utf16BE,
                                   below(2) ? QStringConverter::Flag::WriteBom
                                            : QStringConverter::Flag::Default);
            const QString xml =
                (below(2) ? QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-16\"?>") : QString()) +
                QString::fromUtf8(sheet);
            sheet = encoder.encode(xml);
            break;
        }
        case 5: { // a declaration of some encoding
            static const QList<QByteArray> names = {"UTF-8",      "utf8",   "UTF-16", "GBK",
                                                    "ISO-8859-1", "UTF-32", "x"};
            sheet.prepend("<?xml version=\"1.0\" encoding=\"" + names[below(int(names.size()))] + "\"?>");
            break;
        }
        case 6: // many texts, each long
            strings.replace(
                "</sst>",
                ("<si><t>" + text + "</t></si>").repeated(qMax<qsizetype>(1, 4'000'000 / text.size())) +
                    "</sst>");
            break;
        case 7: { // many relationships
            QByteArray many;
            for (int i = 0; i < count; ++i)
                many += "<Relationship Id=\"x" + QByteArray::number(i) + "\" Type=\"t\" Target=\"x.xml\"/>";
            parts[2].second.replace("</Relationships>", many + "</Relationships>");
            break;
        }
        case 8: { // namespace declarations piling up in nested elements
            const int levels = qMin(count, 60);
            QByteArray open;
            for (int i = 0; i < levels; ++i)
                open += "<x:e xmlns:x=\"urn:x\" xmlns:n" + QByteArray::number(i) + "=\"urn:n\">";
            sheet.insert(rowsEnd, open + QByteArray("<x:a/>").repeated(length / 10) +
                                      QByteArray("</x:e>").repeated(levels));
            break;
        }
        case 9: { // many attributes on one row
            QByteArray attributes;
            for (int i = 0; i < count; ++i)
                attributes += " a" + QByteArray::number(i) + "=\"\"";
            sheet.insert(rowsEnd, "<row r=\"9\"" + attributes + "><c><v>1</v></c></row>");
            break;
        }
        case 10: // many empty elements before the rows
            sheet.insert(sheet.indexOf("<sheetData>"), QByteArray("<a/>").repeated(qint64(count) * 100));
            break;
        case 11: // a row of one place's empty cells, around as many as a sheet has columns
            sheet.insert(rowsEnd,
                         "<row r=\"9\">" + QByteArray("<c r=\"B9\"/>").repeated(count + 16'383) + "</row>");
            break;
        case 12: { // many different long texts behind many cells
            const int each = qMin(length, 40'000);
            const int texts = qMax(1, 2'000'000 / each);
            QByteArray more;
            for (int i = 0; i < texts; ++i)
                more += "<si><t>" + QByteArray::number(i).rightJustified(each, 'y') + "</t></si>";
            strings.replace("</sst>", more + "</sst>");
            QByteArray rows;
            for (int r = 0; r < 1 + count / 64; ++r) {
                rows += "<row>";
                for (int c = 0; c < 61; ++c)
                    rows += "<c t=\"s\"><v>" + QByteArray::number(3 + (r * 61 + c) % texts) + "</v></c>";
                rows += "</row>";
            }
            sheet.insert(rowsEnd, rows);
            break;
        }
        default: // a part packed with bzip2 or LZMA
            m_packing = below(2) ? 12 : 14;
            break;
        }
        return parts;
    }

    // The archive with the method the last grown package asked for stated for every entry.
    QByteArray repack(QByteArray zip) const {
        if (m_packing == 0)
            return zip;
        for (qsizetype at = zip.indexOf("PK\x01\x02"); at >= 0; at = zip.indexOf("PK\x01\x02", at + 4)) {
            zip[at + 10] = char(m_packing);
            const quint32 local = quint32(quint8(zip[at + 42])) | quint32(quint8(zip[at + 43])) << 8 |
                                  quint32(quint8(zip[at + 44])) << 16 | quint32(quint8(zip[at + 45])) << 24;
            if (local + 9 < quint32(zip.size()))
                zip[local + 8] = char(m_packing);
        }
        return zip;
    }

    Parts mutateParts(Parts parts) {
        const int what = below(10);
        if (what == 0 && !parts.empty()) { // lose a part
            parts.erase(parts.begin() + below(int(parts.size())));
        } else if (what == 1 && !parts.empty()) { // a second part of the same name, in another case
            auto copy = parts[size_t(below(int(parts.size())))];
            copy.first = copy.first.toUpper();
            parts.push_back(copy);
        } else {
            auto& part = parts[size_t(below(int(parts.size())))];
            part.second = mutate(part.second);
        }
        return parts;
    }

private:
    QRandomGenerator m_random;
    int m_packing = 0; // the method the grown package is to be packed with; 0: as written
};

// Touches every value, as an import would.
class Toucher : public SheetRowSink {
public:
    bool row(const SheetRow& row) override {
        for (const auto& [column, cell] : row.cells)
            m_length += row.text(column).size() + cell.text.size();
        return true;
    }
    qint64 m_length = 0;
};

QByteArray zipOf(const Parts& parts) {
    ZipPackage package;
    for (const auto& [name, data] : parts)
        package.setPart(name, data);
    return package.toZip(QDateTime(QDate(2024, 1, 1), QTime(0, 0)));
}

// How reading one package ended, in the child that read it.
enum Ending { Read = 0, Refused = 1, OutOfMemory = 2, OtherException = 3 };

// Far more than a package within the reader's limits needs.
constexpr rlim_t kMemoryAllowance = rlim_t(1536) * 1024 * 1024;
// Far more processor time than any package here needs: the slowest take a second or two.
constexpr rlim_t kProcessorSeconds = 20;

// The address space the process has now, in bytes.
rlim_t addressSpaceInUse() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmSize:"))
            return rlim_t(line.mid(7).trimmed().split(' ').first().toULongLong()) * 1024;
    }
    return 0;
}

// Reads `path` in a child process under a memory limit; the child's wait status.
int readInChild(const QString& path, rlim_t memoryLimit) {
    const pid_t child = fork();
    if (child == 0) {
        const rlimit limit{memoryLimit, memoryLimit};
        setrlimit(RLIMIT_AS, &limit);
        // A package that costs more processor time than any within the reader's limits is a fault,
        // as one that costs too much memory is; the processor time does not grow with the load.
        const rlimit cpu{kProcessorSeconds, kProcessorSeconds + 5};
        setrlimit(RLIMIT_CPU, &cpu);
        alarm(300); // a package that never ends is a hang, whatever the machine's load
        Toucher toucher;
        int ending = Read;
        try {
            WorkbookReader::readRows(path, toucher);
        } catch (const AppError& error) {
            ending = error.description().isEmpty() ? OtherException : Refused;
        } catch (const std::bad_alloc&) {
            ending = OutOfMemory;
        } catch (...) {
            ending = OtherException;
        }
        _exit(ending);
    }
    int status = 0;
    while (child > 0 && waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return child > 0 ? status : -1;
}

} // namespace

class tst_ReaderFuzz : public QObject {
    Q_OBJECT

private slots:
    void mutatedPackagesAreReadOrRefused() {
        const qint64 seconds = qEnvironmentVariableIntValue("TENVORA_FUZZ_SECONDS");
        const QString seedSetting = qEnvironmentVariable("TENVORA_FUZZ_SEED");
        const quint32 seed = seedSetting.isEmpty()      ? 20261215u
                             : seedSetting == u"random" ? QRandomGenerator::global()->generate()
                                                        : quint32(seedSetting.toULong());
        // Each shape once as it is, and a quarter of them mutated too.
        constexpr qint64 packages = 2 * (Mutator::grownShapes + Mutator::grownShapes / 4);
        if (seconds > 0)
            qInfo("seed %u, %lld s (TENVORA_FUZZ_SEED, TENVORA_FUZZ_SECONDS)", seed, seconds);
        else
            qInfo("seed %u, %lld packages (TENVORA_FUZZ_SEED, TENVORA_FUZZ_SECONDS)", seed, packages);
        Mutator mutator(seed);
        const rlim_t memoryLimit = addressSpaceInUse() + kMemoryAllowance;

        std::vector<Parts> corpus = {smallWorkbook()};
        const ZipPackage supplied =
            ZipPackage::read(QStringLiteral(TENVORA_SUPPORT_BUILD_DIR "/MOD/InData.xlsx"));
        Parts template_;
        for (const QString& name : supplied.partNames())
            template_.emplace_back(name, supplied.part(name));
        corpus.push_back(template_);
        Parts noRoot = smallWorkbook();
        noRoot.erase(noRoot.begin());
        corpus.push_back(noRoot);
        // Broken ones: targets that climb out of the package, an ambiguous ID, rows going back.
        const auto broken = [&](int part, const QByteArray& from, const QByteArray& to) {
            Parts parts = smallWorkbook();
            parts[size_t(part)].second.replace(from, to);
            corpus.push_back(parts);
        };
        broken(0, "Target=\"xl/", "Target=\"../../xl/");
        broken(2, "Target=\"worksheets/", "Target=\"../../../../worksheets/");
        broken(2, "Id=\"rId2\"", "Id=\"rId1\"");
        broken(4, "<row r=\"4\">", "<row r=\"1\">");

        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("fuzz.xlsx"));
        QElapsedTimer clock;
        clock.start();
        qint64 runs = 0;
        qint64 read = 0;
        qint64 grown = 0;
        while (seconds > 0 ? clock.elapsed() < seconds * 1000 : runs < packages) {
            // Every other one grown from the small workbook, whose parts it knows: each shape once as
            // it is, then once mutated as well. The others mutated from any, or left as they are.
            Parts parts;
            const bool growing = runs % 2 == 0;
            if (growing) {
                parts = mutator.grow(corpus.front(), grown);
                if (grown++ >= Mutator::grownShapes)
                    parts = mutator.mutateParts(parts);
            } else {
                parts = corpus[size_t(mutator.below(int(corpus.size())))];
                if (mutator.below(8) != 0)
                    parts = mutator.mutateParts(parts);
            }
            QByteArray file = zipOf(parts);
            if (growing)
                file = mutator.repack(file);
            if (mutator.below(4) == 0) // the archive itself
                file = mutator.mutate(file);
            QFile out(path);
            QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
            QCOMPARE(out.write(file), file.size());
            out.close();
            const int status = readInChild(path, memoryLimit);
            const QByteArray where = QByteArrayLiteral("package ") + QByteArray::number(runs) + " of seed " +
                                     QByteArray::number(seed) + ", kept at " + path.toUtf8();
            if (!WIFEXITED(status)) {
                folder.setAutoRemove(false);
                QFAIL(!WIFSIGNALED(status) ? where + ": did not end"
                      : WTERMSIG(status) == SIGXCPU
                          ? where + ": took more than " + QByteArray::number(qulonglong(kProcessorSeconds)) +
                                " s of processor time"
                          : where + ": ended by signal " + QByteArray::number(WTERMSIG(status)));
            }
            if (WEXITSTATUS(status) == OutOfMemory || WEXITSTATUS(status) == OtherException) {
                folder.setAutoRemove(false);
                QFAIL(where + (WEXITSTATUS(status) == OutOfMemory ? ": ran out of memory"
                                                                  : ": unexpected exception"));
            }
            read += WEXITSTATUS(status) == Read;
            ++runs;
        }
        qInfo("%lld packages, %lld of them read", runs, read);
        QVERIFY(read > 0);
    }
};

QTEST_GUILESS_MAIN(tst_ReaderFuzz)
#include "tst_readerfuzz.moc"
