// Measures the supplier import: a filled template of 10,000 suppliers with
// every column written, imported into a register that already holds 30,000,
// from reading the workbook to the commit, with how often progress was shown.
//
// import_bench [rows] [register]   (default 10000 30000)

#include "AppState.h"
#include "BenchRegister.h"
#include "Database.h"
#include "SupplierImport.h"
#include "Workbook.h"
#include "WorkbookReader.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>

namespace {

QString writeFilledTemplate(const QString& path, qint64 rows) {
    Workbook workbook = Workbook::open(QStringLiteral(TENVORA_SUPPORT_BUILD_DIR "/MOD/InData.xlsx"));
    Worksheet& sheet = workbook.worksheet(workbook.sheetNames().first());
    const QString bigClass =
        dbConn->query(QStringLiteral("SELECT Name FROM BigClass ORDER BY ID LIMIT 1")).text(0, "Name");
    QHash<QString, int> columns;
    for (int c = 1; !sheet.text(1, c).isEmpty(); ++c)
        columns.insert(sheet.text(1, c), c);
    const auto put = [&](int row, const char16_t* title, const QString& value) {
        sheet.setText(row, columns.value(QString::fromUtf16(title)), value);
    };
    for (int row = 2; row < rows + 2; ++row) {
        put(row, u"供应商名称", QStringLiteral("导入测试供应商有限公司%1").arg(row));
        put(row, u"大类", bigClass);
        put(row, u"编号", QStringLiteral("IMP-%1").arg(row));
        put(row, u"星级", QStringLiteral("3"));
        put(row, u"所在省份", QStringLiteral("北京市"));
        put(row, u"所在城市", QStringLiteral("海淀区"));
        put(row, u"成立日期", QStringLiteral("2001-05-20"));
        put(row, u"企业性质", QStringLiteral("民营企业"));
        sheet.setNumber(row, columns.value(QStringLiteral("注册资金")), 500 + row);
        put(row, u"币种", QStringLiteral("人民币"));
        put(row, u"营业执照号", QStringLiteral("91110108%1").arg(row, 10, 10, QLatin1Char('0')));
        put(row, u"税务登记证", QStringLiteral("110108%1").arg(row, 12, 10, QLatin1Char('0')));
        put(row, u"开户银行", QStringLiteral("中国工商银行北京海淀支行"));
        put(row, u"银行账号", QStringLiteral("0200%1").arg(row, 15, 10, QLatin1Char('0')));
        put(row, u"法定代表人", QStringLiteral("张伟"));
        put(row, u"法人职务", QStringLiteral("总经理"));
        put(row, u"董事长", QStringLiteral("李强"));
        put(row, u"邮政编码", QStringLiteral("100080"));
        put(row, u"联系地址", QStringLiteral("北京市海淀区中关村大街%1号").arg(row));
        put(row, u"公司电话", QStringLiteral("010-6234%1").arg(row % 10000, 4, 10, QLatin1Char('0')));
        put(row, u"公司传真", QStringLiteral("010-62340000"));
        put(row, u"网址", QStringLiteral("http://www.example%1.cn").arg(row));
        put(row, u"联系人", QStringLiteral("王芳"));
        put(row, u"联系人职务", QStringLiteral("销售经理"));
        put(row, u"联系人电话", QStringLiteral("010-62345678"));
        put(row, u"联系人手机", QStringLiteral("138%1").arg(row, 8, 10, QLatin1Char('0')));
        put(row, u"联系人传真", QStringLiteral("010-62345679"));
        put(row, u"联系人邮箱", QStringLiteral("sales%1@example.cn").arg(row));
        for (int i = 1; i <= 6; ++i)
            sheet.setText(row, columns.value(QStringLiteral("自定义字段%1").arg(i)),
                          QStringLiteral("字段%1").arg(i));
        put(row, u"属性1", QStringLiteral("中型企业"));
        put(row, u"企业简介", QStringLiteral("一家专门从事办公用品生产与销售的企业。"));
        put(row, u"经营范围", QStringLiteral("办公用品、文具、纸张、电脑耗材。"));
        put(row, u"备注", QStringLiteral("批量导入"));
    }
    workbook.saveAs(path);
    return path;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const qint64 rows = argc > 1 ? QByteArray(argv[1]).toLongLong() : 10000;
    const qint64 registered = argc > 2 ? QByteArray(argv[2]).toLongLong() : 30000;

    BenchDataFile data;
    fillSuppliers(registered);
    QTemporaryDir temp;
    const QString path = writeFilledTemplate(temp.filePath(QStringLiteral("filled.xlsx")), rows);

    const double readMs = milliseconds([&] { WorkbookReader::readFirstSheet(path); });
    int updates = 0;
    int lastPercent = -1;
    SupplierImport::Outcome outcome;
    const double importMs = milliseconds([&] {
        outcome = SupplierImport::importSuppliers(path, [&](int percent) {
            ++updates;
            lastPercent = percent;
        });
    });
    if (!outcome.imported) {
        std::fprintf(stderr, "import refused: %s\n", qPrintable(outcome.problems.value(0)));
        return 1;
    }
    std::printf("import: %lld rows (%.1f MB workbook) into %lld suppliers: %.0f ms in all, of which reading "
                "%.0f ms; %d progress updates, last %d%%\n",
                static_cast<long long>(outcome.count), QFileInfo(path).size() / 1048576.0,
                static_cast<long long>(registered), importMs, readMs, updates, lastPercent);
    return 0;
}
