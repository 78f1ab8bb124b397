// Measures the supplier import: a filled template with every column written,
// imported into a register that already holds 30,000 suppliers, from reading
// the workbook to the commit or the refusal, with the peak memory of the
// import and how often progress was shown. The workbook is written by a child
// process, so that its making does not count towards the import's memory.
//
// import_bench [rows] [register] [--few] [--no-dimension] [--largest] [--written] [--distinct] [--events]
//   (default 10000 30000)
//   --few            only the name and big class columns
//   --no-dimension   neither the sheet nor the shared texts state their size, as a hostile file would not
//   --largest        the most an import takes: the three long texts at their limit in Chinese, one shared
//                    text behind every row, the name and big class beside them, as many rows as the
//                    limit of one import's characters allows
//   --written        every one of the template's columns filled, and the workbook as a spreadsheet program
//                    writes it: each row and cell with its reference and style, the rows' spans and
//                    height, every shared text with its phonetic properties, the declaration and the
//                    namespaces of the parts; the most work an import's reading takes (importlimits_bench)
//   --distinct       every text column of every row a text of its own at a length an office uses (a
//                    35-character 企业简介 among them), shared as LibreOffice writes them: one <si> per
//                    distinct text, so the shared texts are as large as the import's rows make them
//   --events         as the window imports: this thread handles its events between the steps, and a
//                    10 ms timer on it gives the longest time no event was handled, in the import's
//                    first 5 seconds (its start: the lookups, the register's names) and over all of it;
//                    beside it the same timer's widest gap with the thread left alone; then the same
//                    import into a fresh copy of the register with every processor kept busy by
//                    `stress-ng --cpu 0` (started and stopped by the benchmark), stopped after 10 s as
//                    取消 stops it
//   --quiet-only     with --events, no busy run: the import's speed beside another build of it
// With SUPPLIERLIST_BENCH_CACHE=<folder> the filled register is kept there and reused.

#include "AppState.h"
#include "BenchRegister.h"
#include "CellRange.h"
#include "Database.h"
#include "ImportColumns.h"
#include "MachineLoad.h"
#include "ProgramState.h"
#include "SupplierImport.h"
#include "ZipPackage.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <ctime>
#include <optional>

namespace {

bool g_distinct = false;

// Two ideographs that no other row has: a short distinct part for names and posts.
QString rowMark(qint64 row) {
    return QString(QChar(char16_t(0x4E00 + row / 1000))) + QChar(char16_t(0x4E00 + row % 1000));
}

// Every text column distinct per row, each within its column's limit.
void makeDistinct(QHash<QString, QString>& values, qint64 row) {
    const QString mark = rowMark(row);
    const auto digits = [row](int width) {
        return QStringLiteral("%1").arg(row, width, 10, QLatin1Char('0'));
    };
    values.insert(QStringLiteral("企业性质"), QStringLiteral("民营企业") + mark);
    values.insert(QStringLiteral("开户银行"),
                  QStringLiteral("中国工商银行北京") + mark + QStringLiteral("支行"));
    values.insert(QStringLiteral("法定代表人"), QStringLiteral("张") + mark);
    values.insert(QStringLiteral("法人职务"), QStringLiteral("总经理") + mark);
    values.insert(QStringLiteral("董事长"), QStringLiteral("李") + mark);
    values.insert(QStringLiteral("邮政编码"), digits(6));
    values.insert(QStringLiteral("公司电话"), QStringLiteral("010-6") + digits(7));
    values.insert(QStringLiteral("公司传真"), QStringLiteral("010-7") + digits(7));
    values.insert(QStringLiteral("联系人"), QStringLiteral("王") + mark);
    values.insert(QStringLiteral("联系人职务"), QStringLiteral("销售经理") + mark);
    values.insert(QStringLiteral("联系人电话"), QStringLiteral("010-8") + digits(7));
    values.insert(QStringLiteral("联系人传真"), QStringLiteral("010-9") + digits(7));
    for (int i = 1; i <= 6; ++i)
        values.insert(QStringLiteral("自定义字段%1").arg(i), QStringLiteral("字段%1-%2").arg(i).arg(row));
    values.insert(QStringLiteral("企业简介"),
                  (QStringLiteral("第") + digits(6) +
                   QStringLiteral("号企业，一家专门从事办公用品生产与销售的企业，服务各级机关单位。"))
                      .left(35));
    values.insert(QStringLiteral("经营范围"),
                  QStringLiteral("办公用品、文具、纸张、电脑耗材（") + mark + u'）');
    values.insert(QStringLiteral("备注"), QStringLiteral("批量导入第%1行").arg(row));
}

// The names that the lookup columns may hold: a small class of the big class and one of each property list.
struct LookupNames {
    QString smallClass;
    QStringList properties; // 属性1 to 属性6; empty where a list has none
};

// The values of one supplier, by column title.
QHash<QString, QString> supplierValues(qint64 row, const QString& bigClass, bool few, bool largest,
                                       const LookupNames* every = nullptr) {
    QHash<QString, QString> values;
    values.insert(QStringLiteral("供应商名称"), QStringLiteral("导入测试供应商有限公司%1").arg(row));
    values.insert(QStringLiteral("大类"), bigClass);
    if (largest) {
        // Nothing else: the fewer characters a row has beside its long texts, the more rows fit.
        const QString longest(ImportColumns::maxLongText, u'简');
        for (const char* title : {"企业简介", "经营范围", "备注"})
            values.insert(QString::fromUtf8(title), longest);
        return values;
    }
    if (few)
        return values;
    values.insert(QStringLiteral("编号"), QStringLiteral("IMP-%1").arg(row));
    values.insert(QStringLiteral("星级"), QStringLiteral("3"));
    values.insert(QStringLiteral("所在省份"), QStringLiteral("北京市"));
    values.insert(QStringLiteral("所在城市"), QStringLiteral("海淀区"));
    values.insert(QStringLiteral("成立日期"), QStringLiteral("2001-05-20"));
    values.insert(QStringLiteral("企业性质"), QStringLiteral("民营企业"));
    values.insert(QStringLiteral("币种"), QStringLiteral("人民币"));
    values.insert(QStringLiteral("营业执照号"),
                  QStringLiteral("91110108%1").arg(row, 10, 10, QLatin1Char('0')));
    values.insert(QStringLiteral("税务登记证"),
                  QStringLiteral("110108%1").arg(row, 12, 10, QLatin1Char('0')));
    values.insert(QStringLiteral("开户银行"), QStringLiteral("中国工商银行北京海淀支行"));
    values.insert(QStringLiteral("银行账号"), QStringLiteral("0200%1").arg(row, 15, 10, QLatin1Char('0')));
    values.insert(QStringLiteral("法定代表人"), QStringLiteral("张伟"));
    values.insert(QStringLiteral("法人职务"), QStringLiteral("总经理"));
    values.insert(QStringLiteral("董事长"), QStringLiteral("李强"));
    values.insert(QStringLiteral("邮政编码"), QStringLiteral("100080"));
    values.insert(QStringLiteral("联系地址"), QStringLiteral("北京市海淀区中关村大街%1号").arg(row));
    values.insert(QStringLiteral("公司电话"),
                  QStringLiteral("010-6234%1").arg(row % 10000, 4, 10, QLatin1Char('0')));
    values.insert(QStringLiteral("公司传真"), QStringLiteral("010-62340000"));
    values.insert(QStringLiteral("网址"), QStringLiteral("http://www.example%1.cn").arg(row));
    values.insert(QStringLiteral("联系人"), QStringLiteral("王芳"));
    values.insert(QStringLiteral("联系人职务"), QStringLiteral("销售经理"));
    values.insert(QStringLiteral("联系人电话"), QStringLiteral("010-62345678"));
    values.insert(QStringLiteral("联系人手机"), QStringLiteral("138%1").arg(row, 8, 10, QLatin1Char('0')));
    values.insert(QStringLiteral("联系人传真"), QStringLiteral("010-62345679"));
    values.insert(QStringLiteral("联系人邮箱"), QStringLiteral("sales%1@example.cn").arg(row));
    for (int i = 1; i <= 6; ++i)
        values.insert(QStringLiteral("自定义字段%1").arg(i), QStringLiteral("字段%1").arg(i));
    values.insert(QStringLiteral("属性1"), QStringLiteral("中型企业"));
    values.insert(QStringLiteral("企业简介"), QStringLiteral("一家专门从事办公用品生产与销售的企业。"));
    values.insert(QStringLiteral("经营范围"), QStringLiteral("办公用品、文具、纸张、电脑耗材。"));
    values.insert(QStringLiteral("备注"), QStringLiteral("批量导入"));
    if (g_distinct)
        makeDistinct(values, row);
    if (every) {
        values.insert(QStringLiteral("小类"), every->smallClass);
        for (int i = 0; i < every->properties.size(); ++i)
            values.insert(QStringLiteral("属性%1").arg(i + 1), every->properties[i]);
    }
    return values;
}

QByteArray escaped(const QString& text) {
    return text.toHtmlEscaped().toUtf8();
}

const QByteArray kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n";

// As a spreadsheet program writes a workbook: every column filled, every row and cell with
// its reference and style, every shared text with its phonetic properties; dates and
// numbers as numbers.
void writeWrittenWorkbook(ZipPackage& package, qint64 rows, const QString& bigClass,
                          const LookupNames& every) {
    const std::vector<ImportColumns::Column>& columns = ImportColumns::all();
    QHash<QString, qint64> shared;
    QByteArray strings;
    qint64 references = 0;
    const auto stringIndex = [&](const QString& text) {
        ++references;
        const auto found = shared.constFind(text);
        if (found != shared.constEnd())
            return found.value();
        strings += "<si><t>" + escaped(text) + "</t><phoneticPr fontId=\"1\" type=\"noConversion\"/></si>";
        return shared.insert(text, shared.size()).value();
    };
    const QByteArray lastColumn = CellRange::columnName(int(columns.size())).toLatin1();
    const QByteArray spans = "1:" + QByteArray::number(qsizetype(columns.size()));
    QByteArray sheet =
        kDeclaration +
        "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
        "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\" "
        "xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\" mc:Ignorable=\"x14ac xr "
        "xr2 "
        "xr3\" xmlns:x14ac=\"http://schemas.microsoft.com/office/spreadsheetml/2009/9/ac\" "
        "xmlns:xr=\"http://schemas.microsoft.com/office/spreadsheetml/2014/revision\" "
        "xmlns:xr2=\"http://schemas.microsoft.com/office/spreadsheetml/2015/revision2\" "
        "xmlns:xr3=\"http://schemas.microsoft.com/office/spreadsheetml/2016/revision3\" "
        "xr:uid=\"{00000000-0001-0000-0000-000000000000}\"><dimension ref=\"A1:" +
        lastColumn + QByteArray::number(rows + 1) +
        "\"/><sheetViews><sheetView tabSelected=\"1\" workbookViewId=\"0\"><selection activeCell=\"A2\" "
        "sqref=\"A2\"/></sheetView></sheetViews><sheetFormatPr defaultRowHeight=\"13.5\" "
        "x14ac:dyDescent=\"0.15\"/><cols><col min=\"1\" max=\"" +
        QByteArray::number(qsizetype(columns.size())) +
        "\" width=\"14.625\" customWidth=\"1\"/></cols><sheetData>";
    for (qint64 row = 1; row < rows + 2; ++row) {
        const QByteArray number = QByteArray::number(row);
        sheet += "<row r=\"" + number + "\" spans=\"" + spans + "\" x14ac:dyDescent=\"0.15\">";
        const QHash<QString, QString> values =
            row == 1 ? QHash<QString, QString>() : supplierValues(row, bigClass, false, false, &every);
        for (int c = 0; c < int(columns.size()); ++c) {
            const ImportColumns::Column& column = columns[size_t(c)];
            sheet += "<c r=\"" + CellRange::columnName(c + 1).toLatin1() + number + "\" s=\"1\"";
            if (row == 1) {
                sheet += " t=\"s\"><v>" + QByteArray::number(stringIndex(column.title)) + "</v></c>";
            } else if (column.kind == ImportColumns::Kind::Money) {
                sheet += "><v>" + QByteArray::number(500 + row) + "</v></c>";
            } else if (column.kind == ImportColumns::Kind::Date) {
                sheet.chop(2);
                sheet += "2\"><v>37031</v></c>"; // 2001-05-20, in a date style
            } else if (column.kind == ImportColumns::Kind::Star) {
                sheet += "><v>3</v></c>";
            } else if (values.value(column.title).isEmpty()) {
                sheet += "/>";
            } else {
                sheet +=
                    " t=\"s\"><v>" + QByteArray::number(stringIndex(values.value(column.title))) + "</v></c>";
            }
        }
        sheet += "</row>";
    }
    sheet += "</sheetData><phoneticPr fontId=\"1\" type=\"noConversion\"/><pageMargins left=\"0.7\" "
             "right=\"0.7\" top=\"0.75\" bottom=\"0.75\" header=\"0.3\" footer=\"0.3\"/><pageSetup "
             "paperSize=\"9\" orientation=\"portrait\" r:id=\"rId1\"/></worksheet>";
    package.setPart(QStringLiteral("xl/sharedStrings.xml"),
                    kDeclaration +
                        "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" count=\"" +
                        QByteArray::number(references) + "\" uniqueCount=\"" +
                        QByteArray::number(shared.size()) + "\">" + strings + "</sst>");
    package.setPart(QStringLiteral("xl/worksheets/sheet1.xml"), sheet);
}

// Writes the workbook as a spreadsheet program does: texts shared, the capital a number.
void writeWorkbook(const QString& path, qint64 rows, const QString& bigClass, bool few, bool dimension,
                   bool largest, const LookupNames* written) {
    const std::vector<ImportColumns::Column>& columns = ImportColumns::all();
    ZipPackage package;
    QHash<QString, qint64> shared;
    QByteArray strings;
    const auto stringIndex = [&](const QString& text) {
        const auto found = shared.constFind(text);
        if (found != shared.constEnd())
            return found.value();
        strings += g_distinct ? "<si><t xml:space=\"preserve\">" + escaped(text) + "</t></si>"
                              : "<si><t>" + escaped(text) + "</t></si>";
        return shared.insert(text, shared.size()).value();
    };
    QByteArray sheet = "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">";
    if (dimension)
        sheet += "<dimension ref=\"A1:AR" + QByteArray::number(rows + 1) + "\"/>";
    sheet += "<sheetData><row r=\"1\">";
    for (const ImportColumns::Column& column : columns)
        sheet += "<c t=\"s\"><v>" + QByteArray::number(stringIndex(column.title)) + "</v></c>";
    sheet += "</row>";
    for (qint64 row = 2; row < rows + 2; ++row) {
        const QHash<QString, QString> values = supplierValues(row, bigClass, few, largest);
        sheet += "<row r=\"" + QByteArray::number(row) + "\">";
        for (const ImportColumns::Column& column : columns) {
            if (column.kind == ImportColumns::Kind::Money && !few)
                sheet += "<c><v>" + QByteArray::number(500 + row) + "</v></c>";
            else if (values.contains(column.title))
                sheet += "<c t=\"s\"><v>" + QByteArray::number(stringIndex(values.value(column.title))) +
                         "</v></c>";
            else
                sheet += "<c/>";
        }
        sheet += "</row>";
    }
    sheet += "</sheetData></worksheet>";
    package.setPart(QStringLiteral("xl/workbook.xml"),
                    "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
                    "<sheets><sheet name=\"供应商\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>");
    package.setPart(QStringLiteral("xl/_rels/workbook.xml.rels"),
                    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                    "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                    "relationships/worksheet\" Target=\"worksheets/sheet1.xml\"/>"
                    "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                    "relationships/sharedStrings\" Target=\"sharedStrings.xml\"/></Relationships>");
    package.setPart(
        QStringLiteral("xl/sharedStrings.xml"),
        "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"" +
            (dimension ? " uniqueCount=\"" + QByteArray::number(shared.size()) + "\"" : QByteArray()) + ">" +
            strings + "</sst>");
    package.setPart(QStringLiteral("xl/worksheets/sheet1.xml"), sheet);
    if (written)
        writeWrittenWorkbook(package, rows, bigClass, *written);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(package.toZip(QDateTime::currentDateTime())) < 0)
        qFatal("cannot write %s", qPrintable(path));
}

// The process's resident memory, now and at its peak since the last reset, in MB.
std::pair<double, double> residentMemory() {
    QFile status(QStringLiteral("/proc/self/status"));
    double now = 0;
    double peak = 0;
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : status.readAll().split('\n')) {
            const QList<QByteArray> fields = line.simplified().split(' ');
            if (fields.size() >= 2 && fields[0] == "VmRSS:")
                now = fields[1].toDouble() / 1024;
            if (fields.size() >= 2 && fields[0] == "VmHWM:")
                peak = fields[1].toDouble() / 1024;
        }
    }
    return {now, peak};
}

void resetPeakMemory() {
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

// The import as the window runs it on a busy machine: a 10 ms timer's widest gap
// in its first 5 s and up to its stop, which is asked for after `stopAfterMs` as
// 取消 asks it; and how long the stop took.
void importWhileBusy(const QString& path, qint64 stopAfterMs) {
    const BusyMachine busy;
    std::printf("\n%s (load %s; the thread left alone 3 s: longest gap %.0f ms)\n",
                qPrintable(BusyMachine::name()), qPrintable(loadAverage()), idleStallMs(3000));
    std::atomic<bool> stop{false};
    qint64 stopAskedAt = -1;
    StallWatch watch(5000);
    watch.onTick([&](qint64 now) {
        if (now >= stopAfterMs && stopAskedAt < 0) {
            stopAskedAt = now;
            stop = true;
        }
    });
    watch.start();
    const SupplierImport::Outcome outcome = SupplierImport::importSuppliersWhileEventsRun(
        *dbConn, path, {QStringLiteral("admin"), SuperAdministrator}, [](int) {}, stop);
    const qint64 ended = watch.elapsedMs();
    const double widest = watch.stop();
    std::printf(
        "the thread of the connection handled no event for at most %.0f ms in the first 5 s, "
        "%.0f ms up to the end (%s after %lld ms%s)\n",
        watch.widestEarly(), widest,
        outcome.stopped    ? "stopped"
        : outcome.imported ? "imported"
                           : "refused",
        static_cast<long long>(ended),
        stopAskedAt >= 0 ? qPrintable(QStringLiteral(", the stop asked for at %1 ms").arg(stopAskedAt)) : "");
    std::printf("load at the end %s\n", qPrintable(loadAverage()));
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList arguments = app.arguments().mid(1);
    g_distinct = arguments.contains(QStringLiteral("--distinct"));
    if (arguments.value(0) == u"--write") {
        const qsizetype at = arguments.indexOf(QStringLiteral("--written"));
        LookupNames names;
        if (at >= 0) {
            names.smallClass = arguments.value(at + 1);
            names.properties = arguments.value(at + 2).split(u'|');
        }
        writeWorkbook(arguments.value(1), arguments.value(2).toLongLong(), arguments.value(3),
                      arguments.contains(QStringLiteral("--few")),
                      !arguments.contains(QStringLiteral("--no-dimension")),
                      arguments.contains(QStringLiteral("--largest")), at >= 0 ? &names : nullptr);
        return 0;
    }
    const bool written = arguments.removeAll(QStringLiteral("--written")) > 0;
    arguments.removeAll(QStringLiteral("--distinct"));
    const bool few = arguments.removeAll(QStringLiteral("--few")) > 0;
    const bool dimension = arguments.removeAll(QStringLiteral("--no-dimension")) == 0;
    const bool largest = arguments.removeAll(QStringLiteral("--largest")) > 0;
    const bool events = arguments.removeAll(QStringLiteral("--events")) > 0;
    const bool quietOnly = arguments.removeAll(QStringLiteral("--quiet-only")) > 0;
    // With the long texts at their limit, a row holds only its name and big class beside them.
    const qint64 rows = arguments.size() > 0 ? arguments[0].toLongLong()
                        : largest ? SupplierImport::maxCharacters / (3 * ImportColumns::maxLongText + 15)
                                  : 10000;
    const qint64 registered = arguments.size() > 1 ? arguments[1].toLongLong() : 30000;

    BenchDataFile data;
    prepareCachedRegister(data, registered, "SUPPLIERLIST_BENCH_CACHE");
    const QString bigClass =
        dbConn->query(QStringLiteral("SELECT Name FROM BigClass ORDER BY ID LIMIT 1")).text(0, "Name");
    QTemporaryDir temp;
    const QString path = temp.filePath(QStringLiteral("filled.xlsx"));
    QStringList writeArguments = {QStringLiteral("--write"), path, QString::number(rows), bigClass};
    if (few)
        writeArguments << QStringLiteral("--few");
    if (!dimension)
        writeArguments << QStringLiteral("--no-dimension");
    if (largest)
        writeArguments << QStringLiteral("--largest");
    if (g_distinct)
        writeArguments << QStringLiteral("--distinct");
    if (written) {
        // The lookups' own names, so that every column imports; a list without one leaves its column empty.
        const auto firstName = [](const QString& sql, const QVariantList& parameters = {}) {
            const RecordSet found = dbConn->query(sql, parameters);
            return found.isEmpty() ? QString() : found.text(0, "Name");
        };
        const QString smallClass =
            firstName(QStringLiteral("SELECT S.Name FROM SmallClass S JOIN BigClass B ON S.BigClass = B.ID "
                                     "WHERE B.Name = ? ORDER BY S.Sort, S.ID LIMIT 1"),
                      {bigClass});
        QStringList properties;
        for (int i = 1; i <= 6; ++i)
            properties << firstName(QStringLiteral("SELECT Name FROM Pro%1 ORDER BY ID LIMIT 1").arg(i));
        writeArguments << QStringLiteral("--written") << smallClass << properties.join(u'|');
    }
    if (QProcess::execute(app.applicationFilePath(), writeArguments) != 0)
        qFatal("the workbook was not written");

    if (events)
        std::printf("the machine as it is (load %s; the thread left alone 3 s: longest gap %.0f ms)\n",
                    qPrintable(loadAverage()), idleStallMs(3000));
    const qint64 fileBefore = QFileInfo(dbConn->path()).size();
    const double before = residentMemory().first;
    resetPeakMemory();
    int updates = 0;
    int lastPercent = -1;
    SupplierImport::Outcome outcome;
    const std::clock_t cpuStart = std::clock();
    StallWatch watch(5000);
    double widest = 0;
    const auto told = [&](int percent) {
        ++updates;
        lastPercent = percent;
    };
    const double importMs = milliseconds([&] {
        const SupplierImport::User admin{QStringLiteral("admin"), SuperAdministrator};
        if (events) {
            const std::atomic<bool> stop{false};
            watch.start();
            outcome = SupplierImport::importSuppliersWhileEventsRun(*dbConn, path, admin, told, stop);
            widest = watch.stop();
        } else {
            outcome = SupplierImport::importSuppliers(*dbConn, path, admin, told);
        }
    });
    if (events)
        std::printf("the thread of the connection handled no event for at most %.0f ms in the first 5 s, "
                    "%.0f ms over the whole import\n",
                    watch.widestEarly(), widest);
    const double cpuMs = double(std::clock() - cpuStart) * 1000 / CLOCKS_PER_SEC;
    const double peak = residentMemory().second;
    const double grown = double(QFileInfo(dbConn->path()).size() - fileBefore) / 1e6;
    std::printf(
        "import: %lld rows%s%s%s%s%s (%.1f MB workbook) into %lld suppliers: %s in %.0f ms (%.0f ms of "
        "processor time); memory %.0f MB "
        "before, peak %.0f MB; data file grew %.1f MB (10^6 bytes); %d progress updates, last %d%%\n",
        static_cast<long long>(rows), few ? ", 2 columns" : "", dimension ? "" : ", size not stated",
        largest ? ", long texts at their limit" : "",
        written ? ", every column, as a spreadsheet program writes it" : "",
        g_distinct ? ", every text distinct per row" : "", QFileInfo(path).size() / 1048576.0,
        static_cast<long long>(registered),
        outcome.imported ? qPrintable(QStringLiteral("%1 imported").arg(outcome.count))
                         : qPrintable(QStringLiteral("refused (%1)").arg(outcome.problems.value(0))),
        importMs, cpuMs, before, peak, grown, updates, lastPercent);
    if (events)
        std::printf("load at the end %s\n", qPrintable(loadAverage()));
    if (events && !quietOnly) {
        // The same import into the register as it was before, which only the cache keeps.
        if (qEnvironmentVariableIsEmpty("SUPPLIERLIST_BENCH_CACHE")) {
            std::printf("no busy run: SUPPLIERLIST_BENCH_CACHE names no folder to copy the register from\n");
        } else {
            prepareCachedRegister(data, registered, "SUPPLIERLIST_BENCH_CACHE");
            importWhileBusy(path, 10000);
        }
    }
    return 0;
}
