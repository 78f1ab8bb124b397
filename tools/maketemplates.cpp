// Writes the workbook templates of Support/MOD/ with the program's own
// workbook layer, so that they are made the same way on every build:
//   supplierInfo.xltx  the supplier print sheet (worksheet "supplier"): the
//                      captions beside the cells the program fills, borders,
//                      column widths and one A4 page.
//   History.xltx       the project report (worksheet "Dravolen"): the title
//                      and number cells, the header row 4 of the supplier
//                      table (columns B to K) and the column widths; the
//                      program writes the rest below it.
//   Supplier.xltx,     the list exports (worksheets "Supplier", "Project",
//   Project.xltx,      "Log"): the column titles above the first row the
//   Log.xltx           program fills (rows 1 and 2 for suppliers, row 1
//                      for the others) and the column widths.
//   InData.xlsx        the blank supplier import template (worksheet
//                      "供应商"): one title row, each title with a note on
//                      what to write below it, one supplier per row after
//                      it. The import finds its columns by these titles.
// The office may later change a template in any spreadsheet program; the build
// only writes it into the build tree, and the program folder keeps its own copy.
//
// maketemplates <Support folder>

#include "AppError.h"
#include "Workbook.h"

#include <QDir>
#include <cstdio>
#include <vector>

namespace {

const QColor kCaptionFill(0xEE, 0xEE, 0xEE);

struct Caption {
    int row;
    int column;
    const char16_t* text;
};

// The captions beside the value cells; the labels of the custom fields and
// property lists (A13 … G16) are written by the program from the office's settings.
const Caption kSupplierCaptions[] = {
    {2, 1, u"供应商名称"},  {2, 5, u"系统编号"},    {2, 7, u"编号"},        {3, 1, u"状态"},
    {3, 3, u"大类"},        {3, 7, u"小类"},        {4, 1, u"所在省份"},    {4, 3, u"所在城市"},
    {4, 7, u"星级"},        {5, 1, u"企业性质"},    {5, 3, u"成立日期"},    {5, 7, u"抽中/未确认"},
    {6, 1, u"营业执照号"},  {6, 3, u"注册资金"},    {6, 7, u"税务登记证"},  {7, 1, u"开户银行"},
    {7, 3, u"银行账号"},    {7, 7, u"法定代表人"},  {8, 1, u"法人职务"},    {8, 3, u"董事长"},
    {8, 7, u"邮政编码"},    {9, 1, u"联系地址"},    {9, 7, u"公司电话"},    {10, 1, u"网址"},
    {10, 7, u"公司传真"},   {11, 1, u"联系人"},     {11, 3, u"联系人职务"}, {11, 7, u"联系人电话"},
    {12, 1, u"联系人手机"}, {12, 3, u"联系人邮箱"}, {12, 7, u"联系人传真"},
};

void frameCell(Worksheet& sheet, int row, int column) {
    sheet.setBorders(row, column, BorderWeight::Thin);
    sheet.setVerticalAlignment(row, column, VerticalAlignment::Center);
}

void makeCaption(Worksheet& sheet, int row, int column) {
    sheet.setBold(row, column, true);
    sheet.setFillColor(row, column, kCaptionFill);
    sheet.setHorizontalAlignment(row, column, HorizontalAlignment::Center);
    sheet.setWrapText(row, column, true);
}

void writeSupplierInfo(const QString& path) {
    Workbook workbook = Workbook::create(QStringLiteral("supplier"));
    workbook.setEntryTime(QDateTime(QDate(2024, 1, 1), QTime(0, 0)));
    Worksheet& sheet = workbook.worksheet(QStringLiteral("supplier"));

    const double widths[] = {11, 20, 11, 12, 7, 9, 11, 22};
    for (int column = 1; column <= 8; ++column)
        sheet.setColumnWidth(column, widths[column - 1]);

    sheet.merge({1, 1, 1, 8}, HorizontalAlignment::Center, VerticalAlignment::Center);
    sheet.setText(1, 1, QStringLiteral("供应商信息表"));
    sheet.setBold(1, 1, true);
    sheet.setFontSize(1, 1, 16);
    sheet.setRowHeight(1, 36);

    // The grid of rows 2 to 16: captions in columns A, C and G (and E in row 2), values beside them.
    for (int row = 2; row <= 16; ++row) {
        sheet.setRowHeight(row, 22);
        for (int column = 1; column <= 8; ++column) {
            frameCell(sheet, row, column);
            sheet.setHorizontalAlignment(row, column, HorizontalAlignment::Left);
            sheet.setWrapText(row, column, true);
        }
        if (row >= 13) {
            for (int column : {1, 3, 7})
                makeCaption(sheet, row, column);
        }
    }
    for (const Caption& caption : kSupplierCaptions) {
        makeCaption(sheet, caption.row, caption.column);
        sheet.setText(caption.row, caption.column, QString::fromUtf16(caption.text));
    }
    sheet.merge({2, 2, 2, 4}, HorizontalAlignment::Left, VerticalAlignment::Center);
    for (int row : {3, 4, 5, 6, 7, 8, 11, 12, 13, 14, 15, 16})
        sheet.merge({row, 4, row, 6}, HorizontalAlignment::Left, VerticalAlignment::Center);
    for (int row : {9, 10})
        sheet.merge({row, 2, row, 6}, HorizontalAlignment::Left, VerticalAlignment::Center);

    // The long texts: a caption row, then the text across the page.
    const struct {
        int row;
        const char16_t* caption;
        double height;
    } blocks[] = {{17, u"公司简介", 96}, {19, u"经营范围", 96}, {21, u"备注信息", 72}};
    for (const auto& block : blocks) {
        sheet.setRowHeight(block.row, 22);
        sheet.setRowHeight(block.row + 1, block.height);
        for (int column = 1; column <= 8; ++column) {
            frameCell(sheet, block.row, column);
            makeCaption(sheet, block.row, column);
            frameCell(sheet, block.row + 1, column);
            sheet.setWrapText(block.row + 1, column, true);
        }
        sheet.merge({block.row, 1, block.row, 8}, HorizontalAlignment::Left, VerticalAlignment::Center);
        sheet.setText(block.row, 1, QString::fromUtf16(block.caption));
        sheet.merge({block.row + 1, 1, block.row + 1, 8}, HorizontalAlignment::Left, VerticalAlignment::Top);
    }

    PageSetup page;
    page.leftMargin = page.rightMargin = 0.6;
    page.topMargin = page.bottomMargin = 0.7;
    page.centerHorizontally = true;
    sheet.setPageSetup(page);

    workbook.saveAs(path);
}

void writeHistory(const QString& path) {
    Workbook workbook = Workbook::create(QStringLiteral("Dravolen"));
    workbook.setEntryTime(QDateTime(QDate(2024, 1, 1), QTime(0, 0)));
    Worksheet& sheet = workbook.worksheet(QStringLiteral("Dravolen"));

    // A narrow margin column, then B running number, C name, D to I the chosen
    // fields, J the supplementary-draw mark, K the condition number or remarks.
    const double widths[] = {2, 6, 30, 13, 13, 13, 13, 13, 13, 6, 10};
    for (int column = 1; column <= 11; ++column)
        sheet.setColumnWidth(column, widths[column - 1]);

    sheet.merge({1, 2, 1, 11}, HorizontalAlignment::Center, VerticalAlignment::Center);
    sheet.setBold(1, 2, true);
    sheet.setFontSize(1, 2, 16);
    sheet.setRowHeight(1, 32);
    sheet.merge({2, 2, 2, 11}, HorizontalAlignment::Center, VerticalAlignment::Center);
    sheet.setNumberFormat(2, 2, QStringLiteral("\"项目编号：\"@"));
    sheet.setRowHeight(2, 20);
    sheet.setRowHeight(3, 20);

    const char16_t* const captions[] = {u"序号", u"供应商名称", nullptr, nullptr, nullptr,
                                        nullptr, nullptr,       nullptr, u"补抽", u"条件编号"};
    for (int column = 2; column <= 11; ++column) {
        frameCell(sheet, 4, column);
        makeCaption(sheet, 4, column);
        if (captions[column - 2])
            sheet.setText(4, column, QString::fromUtf16(captions[column - 2]));
    }
    sheet.setRowHeight(4, 22);

    PageSetup page;
    page.landscape = true;
    page.fitToWidth = 1;
    page.fitToHeight = 0;
    page.leftMargin = page.rightMargin = 0.5;
    page.centerHorizontally = true;
    sheet.setPageSetup(page);

    workbook.saveAs(path);
}

// One titled column of a list export.
struct ListColumn {
    const char16_t* title;
    double width;
};

void titleCell(Worksheet& sheet, int row, int column, const QString& title, double width) {
    frameCell(sheet, row, column);
    makeCaption(sheet, row, column);
    sheet.setText(row, column, title);
    sheet.setColumnWidth(column, width);
}

void writeSupplierList(const QString& path) {
    Workbook workbook = Workbook::create(QStringLiteral("Supplier"));
    workbook.setEntryTime(QDateTime(QDate(2024, 1, 1), QTime(0, 0)));
    Worksheet& sheet = workbook.worksheet(QStringLiteral("Supplier"));

    // Columns 35 to 46 get the office's own labels in row 1; row 2 says what they are.
    const ListColumn columns[] = {
        {u"序号", 6},        {u"供应商名称", 30}, {u"大类", 12},       {u"小类", 12},
        {u"系统编号", 9},    {u"编号", 10},       {u"抽中次数", 9},    {u"未确认次数", 10},
        {u"状态", 10},       {u"星级", 10},       {u"所在省份", 10},   {u"所在城市", 10},
        {u"成立日期", 11},   {u"营业执照号", 18}, {u"企业性质", 12},   {u"注册资金", 10},
        {u"币种", 10},       {u"税务登记证", 20}, {u"开户银行", 20},   {u"银行账号", 22},
        {u"法定代表人", 10}, {u"法人职务", 10},   {u"董事长", 10},     {u"联系地址", 30},
        {u"邮政编码", 9},    {u"公司电话", 14},   {u"公司传真", 14},   {u"网址", 20},
        {u"联系人", 10},     {u"联系人职务", 10}, {u"联系人电话", 14}, {u"联系人手机", 14},
        {u"联系人邮箱", 20}, {u"联系人传真", 14},
    };
    int column = 1;
    for (const ListColumn& title : columns) {
        titleCell(sheet, 1, column, QString::fromUtf16(title.title), title.width);
        frameCell(sheet, 2, column);
        sheet.merge({1, column, 2, column}, HorizontalAlignment::Center, VerticalAlignment::Center);
        ++column;
    }
    for (int field = 1; field <= 6; ++field, ++column) {
        titleCell(sheet, 1, column, QString(), 12);
        titleCell(sheet, 2, column, QStringLiteral("自定义字段%1").arg(field), 12);
    }
    for (int list = 1; list <= 6; ++list, ++column) {
        titleCell(sheet, 1, column, QString(), 12);
        titleCell(sheet, 2, column, QStringLiteral("属性%1").arg(list), 12);
    }
    for (const char16_t* title : {u"企业简介", u"经营范围", u"备注"}) {
        titleCell(sheet, 1, column, QString::fromUtf16(title), 30);
        frameCell(sheet, 2, column);
        sheet.merge({1, column, 2, column}, HorizontalAlignment::Center, VerticalAlignment::Center);
        ++column;
    }
    workbook.saveAs(path);
}

// A list export with its titles in row 1.
void writeTitledList(const QString& path, const QString& sheetName, const std::vector<ListColumn>& columns) {
    Workbook workbook = Workbook::create(sheetName);
    workbook.setEntryTime(QDateTime(QDate(2024, 1, 1), QTime(0, 0)));
    Worksheet& sheet = workbook.worksheet(sheetName);
    int column = 1;
    for (const ListColumn& title : columns)
        titleCell(sheet, 1, column++, QString::fromUtf16(title.title), title.width);
    workbook.saveAs(path);
}

void writeProjectList(const QString& path) {
    std::vector<ListColumn> columns = {{u"序号", 6},    {u"项目编号", 16}, {u"项目名称", 30},
                                       {u"已归档", 8},  {u"评标地点", 20}, {u"评标时间", 19},
                                       {u"抽取人", 10}, {u"抽取时间", 19}};
    static const char16_t* const fields[] = {
        u"自定义字段1", u"自定义字段2", u"自定义字段3", u"自定义字段4",  u"自定义字段5",  u"自定义字段6",
        u"自定义字段7", u"自定义字段8", u"自定义字段9", u"自定义字段10", u"自定义字段11", u"自定义字段12"};
    for (const char16_t* field : fields)
        columns.push_back({field, 12});
    columns.push_back({u"备注", 40});
    writeTitledList(path, QStringLiteral("Project"), columns);
}

void writeLogList(const QString& path) {
    writeTitledList(path, QStringLiteral("Log"),
                    {{u"序号", 6}, {u"编号", 8}, {u"类型", 8}, {u"时间", 19}, {u"用户", 12}, {u"事件", 80}});
}

// A title of the import template and the note that says how to fill its column.
struct ImportTitle {
    const char16_t* title;
    double width;
    const char16_t* note;
};

void writeImportTemplate(const QString& path) {
    const QString sheetName = QStringLiteral("供应商");
    Workbook workbook = Workbook::create(sheetName);
    workbook.setEntryTime(QDateTime(QDate(2024, 1, 1), QTime(0, 0)));
    Worksheet& sheet = workbook.worksheet(sheetName);
    const ImportTitle titles[] = {
        {u"供应商名称", 30, u"必填，最多60个字。不能与系统中已有的供应商重复，也不能与本表其他行重复。"},
        {u"大类", 12, u"必填。填写系统中已有的大类名称。"},
        {u"小类", 12, u"填写所填大类下已有的小类名称，可不填。"},
        {u"编号", 10, u"供应商自己的编号，最多30个字。"},
        {u"星级", 6, u"0到5之间的整数，可不填。"},
        {u"所在省份", 10, u"填写系统中已有的省份名称，可不填。"},
        {u"所在城市", 10, u"填写所填省份下已有的城市名称，可不填。"},
        {u"成立日期", 11, u"日期，例如 2001-05-20，可不填。"},
        {u"企业性质", 12, u"最多40个字节（20个汉字）。"},
        {u"注册资金", 10, u"数字（万元），可不填。"},
        {u"币种", 8, u"填写系统中已有的币种名称，不填时为第一个币种。"},
        {u"营业执照号", 18, u"最多50个字节。"},
        {u"税务登记证", 18, u"最多50个字节。"},
        {u"开户银行", 20, u"最多30个字。"},
        {u"银行账号", 22, u"最多50个字节。"},
        {u"法定代表人", 10, u"最多5个字。"},
        {u"法人职务", 10, u"最多40个字节（20个汉字）。"},
        {u"董事长", 10, u"最多5个字。"},
        {u"邮政编码", 9, u"最多6个字。"},
        {u"联系地址", 30, u"最多50个字。"},
        {u"公司电话", 14, u"最多20个字节。"},
        {u"公司传真", 14, u"最多20个字节。"},
        {u"网址", 20, u"最多60个字节。"},
        {u"联系人", 10, u"最多10个字。"},
        {u"联系人职务", 10, u"最多40个字节（20个汉字）。"},
        {u"联系人电话", 14, u"最多40个字节。"},
        {u"联系人手机", 14, u"最多40个字节。"},
        {u"联系人传真", 14, u"最多40个字节。"},
        {u"联系人邮箱", 20, u"最多40个字节。"},
    };
    int column = 1;
    const auto addTitle = [&](const QString& title, double width, const QString& note) {
        titleCell(sheet, 1, column, title, width);
        sheet.addComment(1, column, note);
        ++column;
    };
    for (const ImportTitle& title : titles)
        addTitle(QString::fromUtf16(title.title), title.width, QString::fromUtf16(title.note));
    for (int field = 1; field <= 6; ++field)
        addTitle(
            QStringLiteral("自定义字段%1").arg(field), 12,
            QStringLiteral("系统设置中第%1个自定义字段，最多25个字。此列标题也可改为该字段在系统中的名称。")
                .arg(field));
    for (int list = 1; list <= 6; ++list)
        addTitle(QStringLiteral("属性%1").arg(list), 12,
                 QStringLiteral(
                     "填写系统设置中第%1个属性列表里已有的值，可不填。此列标题也可改为该属性在系统中的名称。")
                     .arg(list));
    for (const char16_t* title : {u"企业简介", u"经营范围", u"备注"})
        addTitle(QString::fromUtf16(title), 30, QStringLiteral("可不填。"));
    sheet.setRowHeight(1, 22);
    workbook.saveAs(path);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: maketemplates <Support folder>\n");
        return 2;
    }
    const QString folder = QDir(QString::fromLocal8Bit(argv[1])).filePath(QStringLiteral("MOD"));
    if (!QDir().mkpath(folder)) {
        std::fprintf(stderr, "maketemplates: cannot create %s\n", qPrintable(folder));
        return 1;
    }
    try {
        writeSupplierInfo(QDir(folder).filePath(QStringLiteral("supplierInfo.xltx")));
        writeHistory(QDir(folder).filePath(QStringLiteral("History.xltx")));
        writeSupplierList(QDir(folder).filePath(QStringLiteral("Supplier.xltx")));
        writeProjectList(QDir(folder).filePath(QStringLiteral("Project.xltx")));
        writeLogList(QDir(folder).filePath(QStringLiteral("Log.xltx")));
        writeImportTemplate(QDir(folder).filePath(QStringLiteral("InData.xlsx")));
    } catch (const AppError& error) {
        std::fprintf(stderr, "maketemplates: %s\n", error.description().toLocal8Bit().constData());
        return 1;
    }
    return 0;
}
