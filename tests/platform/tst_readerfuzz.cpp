// Feeds the workbook reader a stream of mutated packages, small valid and
// broken ones made here and the supplied import template, for a few seconds:
// every one must be read or refused with AppError, never crash or hang. Run it
// longer, or again with the seed it printed, through
// TENVORA_FUZZ_SECONDS and TENVORA_FUZZ_SEED.

#include "AppError.h"
#include "WorkbookReader.h"
#include "ZipPackage.h"

#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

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

} // namespace

class tst_ReaderFuzz : public QObject {
    Q_OBJECT

private slots:
    void mutatedPackagesAreReadOrRefused() {
        const qint64 seconds = qEnvironmentVariableIsSet("TENVORA_FUZZ_SECONDS")
                                   ? qEnvironmentVariableIntValue("TENVORA_FUZZ_SECONDS")
                                   : 4;
        const quint32 seed = qEnvironmentVariableIsSet("TENVORA_FUZZ_SEED")
                                 ? quint32(qEnvironmentVariable("TENVORA_FUZZ_SEED").toULong())
                                 : QRandomGenerator::global()->generate();
        qInfo("seed %u, %lld s (TENVORA_FUZZ_SEED, TENVORA_FUZZ_SECONDS)", seed, seconds);
        Mutator mutator(seed);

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
        while (clock.elapsed() < seconds * 1000) {
            const Parts& base = corpus[size_t(mutator.below(int(corpus.size())))];
            QByteArray file = zipOf(mutator.below(8) == 0 ? base : mutator.mutateParts(base));
            if (mutator.below(4) == 0) // the archive itself
                file = mutator.mutate(file);
            QFile out(path);
            QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
            QCOMPARE(out.write(file), file.size());
            out.close();
            Toucher toucher;
            try {
                WorkbookReader::readRows(path, toucher);
                ++read;
            } catch (const AppError& error) {
                QVERIFY(!error.description().isEmpty());
            }
            ++runs;
        }
        qInfo("%lld packages, %lld of them read", runs, read);
        QVERIFY(runs > 100);
        QVERIFY(read > 0);
    }
};

QTEST_GUILESS_MAIN(tst_ReaderFuzz)
#include "tst_readerfuzz.moc"
