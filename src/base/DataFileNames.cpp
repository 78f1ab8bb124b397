/*
 * Builds, once, a map from lower-cased table and column keys to the captions the user sees, and
 * answers lookups from it. The map is filled by a lambda on the first call to names(). Inside it,
 * tableNamed sets the current table that add, rowsCalled, numbered and windowPlace then write
 * under, so each column entry must come after its own table's tableNamed. table, rows and column
 * look keys up with keyOf and rowsKeyOf and fall back when nothing is found: table to the name as
 * given, rows to the table's caption, column to a caption built from the table's caption.
 */
#include "DataFileNames.h"

#include <map>

namespace DataFileNames {

namespace {

// Keys are "table" and "table.column" in lower case: SQLite's names do not depend on letter case.
QString keyOf(const QString& table, const QString& column = {}) {
    // Example: keyOf("Supplier", "Name") gives "supplier.name" and keyOf("Supplier") gives
    // "supplier". A column key always holds '.', which none of the table names below holds, so a
    // table key and a column key cannot meet.
    return column.isEmpty() ? table.toLower() : table.toLower() + u'.' + column.toLower();
}

// The key of a name the table's rows have of their own: no column's name holds '#'.
QString rowsKeyOf(const QString& table) {
    // Example: rowsKeyOf("Pro1") gives "pro1#", which no table key or column key can equal.
    return table.toLower() + u'#';
}

// The captions the lists, the editor and the settings windows show, where a column has one;
// each name says its table where the column alone would not ("城市所属的省份").
const std::map<QString, QString>& names() {
    // A function-local static is built once, on the first call, and C++ makes that first build
    // safe against calls from several threads; later calls return the same map.
    static const std::map<QString, QString> list = [] {
        std::map<QString, QString> all;
        // The table the helpers below write under: the one named by the latest tableNamed call, so
        // moving an add above its tableNamed would file it under the previous table.
        QString table;
        const auto tableNamed = [&](const QString& code, const QString& name) {
            table = code;
            // operator[] overwrites, so a key added twice keeps the later caption.
            all[keyOf(code)] = name;
        };
        // Only Basic, selCol and Pro1..Pro6 call this; every other table's rows are named by its
        // table caption in rows().
        const auto rowsCalled = [&](const QString& name) { all[rowsKeyOf(table)] = name; };
        const auto add = [&](const QString& column, const QString& name) {
            all[keyOf(table, column)] = name;
        };
        // Columns numbered 1..last: `name` takes the number as %1.
        const auto numbered = [&](const QString& column, const QString& name, int last = 6) {
            for (int i = 1; i <= last; ++i)
                add(column.arg(i), name.arg(i));
        };
        // A window's place and size in the account's settings.
        const auto windowPlace = [&](const QString& prefix, const QString& window) {
            add(prefix + QStringLiteral("Left"), window + QStringLiteral("的左边位置"));
            add(prefix + QStringLiteral("Top"), window + QStringLiteral("的上边位置"));
            add(prefix + QStringLiteral("Height"), window + QStringLiteral("的高度"));
            add(prefix + QStringLiteral("Width"), window + QStringLiteral("的宽度"));
            add(prefix + QStringLiteral("WS"), window + QStringLiteral("的窗口状态"));
        };

        // Users holds each account's own settings as columns, which is why list, window and
        // picture captions sit under this table.
        tableNamed(QStringLiteral("Users"), QStringLiteral("用户"));
        add(QStringLiteral("Name"), QStringLiteral("用户名"));
        add(QStringLiteral("Password"), QStringLiteral("用户密码"));
        add(QStringLiteral("Class"), QStringLiteral("用户级别"));
        add(QStringLiteral("loginCount"), QStringLiteral("用户的登录次数"));
        add(QStringLiteral("lastLogin"), QStringLiteral("用户的上次登录时间"));
        add(QStringLiteral("Show"), QStringLiteral("供应商列表的显示方式"));
        add(QStringLiteral("Hot"), QStringLiteral("列表的热点跟踪"));
        add(QStringLiteral("GridLines"), QStringLiteral("供应商列表的网格线"));
        add(QStringLiteral("Left"), QStringLiteral("主窗口分隔条的位置"));
        add(QStringLiteral("showLogSearch"), QStringLiteral("日志窗口是否显示搜索栏"));
        add(QStringLiteral("perPageLog"), QStringLiteral("日志列表每页行数"));
        add(QStringLiteral("showMainSearch"), QStringLiteral("主窗口是否显示搜索栏"));
        add(QStringLiteral("perPageMain"), QStringLiteral("供应商列表每页行数"));
        add(QStringLiteral("showHistorySearch"), QStringLiteral("历史记录窗口是否显示搜索栏"));
        add(QStringLiteral("perPageHistory"), QStringLiteral("项目列表每页行数"));
        add(QStringLiteral("menuStyle"), QStringLiteral("菜单样式"));
        add(QStringLiteral("showDaily"), QStringLiteral("登录后是否显示每日提示"));
        add(QStringLiteral("showBack"), QStringLiteral("主窗口是否显示背景图片"));
        add(QStringLiteral("backPicture"), QStringLiteral("主窗口的背景图片"));
        add(QStringLiteral("hisDblClick"), QStringLiteral("双击项目时的操作"));
        // These three calls must stay after tableNamed("Users") so the window columns land in the
        // Users table.
        windowPlace(QStringLiteral("History"), QStringLiteral("历史记录窗口"));
        windowPlace(QStringLiteral("Confirm"), QStringLiteral("确认供应商窗口"));
        windowPlace(QStringLiteral("Log"), QStringLiteral("日志窗口"));
        add(QStringLiteral("lastDaily"), QStringLiteral("上次显示的每日提示"));
        add(QStringLiteral("cqShow"), QStringLiteral("抽签内容列表的显示方式"));

        tableNamed(QStringLiteral("Log"), QStringLiteral("日志"));
        add(QStringLiteral("ID"), QStringLiteral("日志编号"));
        add(QStringLiteral("theTime"), QStringLiteral("日志时间"));
        add(QStringLiteral("userName"), QStringLiteral("日志的用户"));
        add(QStringLiteral("theType"), QStringLiteral("日志类型"));
        add(QStringLiteral("Event"), QStringLiteral("日志内容"));

        tableNamed(QStringLiteral("Basic"), QStringLiteral("输入记忆"));
        rowsCalled(QStringLiteral("记忆值"));
        add(QStringLiteral("ID"), QStringLiteral("输入记忆的编号"));
        add(QStringLiteral("Field"), QStringLiteral("输入记忆的栏目"));
        add(QStringLiteral("Name"), QStringLiteral("输入记忆的内容"));
        add(QStringLiteral("lastUsed"), QStringLiteral("输入记忆的上次使用时间"));

        tableNamed(QStringLiteral("selCol"), QStringLiteral("列表栏目设置"));
        rowsCalled(QStringLiteral("列设置"));
        add(QStringLiteral("ID"), QStringLiteral("栏目设置的编号"));
        add(QStringLiteral("userName"), QStringLiteral("栏目设置的用户"));
        add(QStringLiteral("TableName"), QStringLiteral("栏目所在的列表"));
        add(QStringLiteral("FieldName"), QStringLiteral("栏目显示的字段"));
        add(QStringLiteral("FieldMemo"), QStringLiteral("栏目标题"));
        add(QStringLiteral("Width"), QStringLiteral("栏目宽度"));
        add(QStringLiteral("Alignment"), QStringLiteral("栏目的对齐方式"));
        add(QStringLiteral("Display"), QStringLiteral("栏目是否显示"));
        add(QStringLiteral("Sort"), QStringLiteral("栏目的位置"));
        add(QStringLiteral("DSort"), QStringLiteral("栏目的默认位置"));
        add(QStringLiteral("DWidth"), QStringLiteral("栏目的默认宽度"));
        add(QStringLiteral("DDisplay"), QStringLiteral("栏目是否默认显示"));

        tableNamed(QStringLiteral("publicSet"), QStringLiteral("系统设置"));
        add(QStringLiteral("ID"), QStringLiteral("系统设置的编号"));
        add(QStringLiteral("Version"), QStringLiteral("数据文件的版本"));
        add(QStringLiteral("loginPic"), QStringLiteral("登录窗口的图片"));
        add(QStringLiteral("Login_WS"), QStringLiteral("登录窗口的状态"));
        add(QStringLiteral("Caption"), QStringLiteral("主窗口标题"));
        // Pro1Name..Pro6Name hold the titles the office gives the six property tables Pro1..Pro6.
        numbered(QStringLiteral("Pro%1Name"), QStringLiteral("供应商属性%1的标题"));
        numbered(QStringLiteral("SupplierU%1Name"), QStringLiteral("自定义字段%1的标题"));
        // These are keyed under publicSet, so they do not clash with Project's own
        // P_Field1..P_Field12 columns, which are keyed under project.
        numbered(QStringLiteral("P_Field%1"), QStringLiteral("项目自定义字段%1的标题"), 12);
        numbered(QStringLiteral("P_Field%1_S"), QStringLiteral("项目自定义字段%1是否记忆输入"), 12);
        add(QStringLiteral("P_ShowDetail"), QStringLiteral("抽取结果窗口是否显示项目详情"));
        add(QStringLiteral("cqShowValue"), QStringLiteral("抽签时是否显示内容"));
        add(QStringLiteral("BackupOpend"), QStringLiteral("是否自动备份"));
        add(QStringLiteral("BackUpMsg"), QStringLiteral("自动备份后是否提示"));
        add(QStringLiteral("BackupPath"), QStringLiteral("备份文件夹"));
        add(QStringLiteral("BackupFromDate"), QStringLiteral("自动备份的起始日期"));
        add(QStringLiteral("BackupTimes"), QStringLiteral("自动备份的间隔天数"));
        // These columns are numbered from 0 but their captions count from 1: ReportCol_0 gets
        // "第1个".
        for (int i = 0; i < 6; ++i)
            add(QStringLiteral("ReportCol_%1").arg(i), QStringLiteral("项目报表第%1个供应商栏目").arg(i + 1));
        add(QStringLiteral("IncludeNotConfirmed"), QStringLiteral("报表是否包括未确认的供应商"));
        add(QStringLiteral("IncludeMemo"), QStringLiteral("报表是否包括项目备忘"));
        add(QStringLiteral("IncludeCondition"), QStringLiteral("报表是否包括抽取条件"));
        add(QStringLiteral("Include12Fields"), QStringLiteral("报表是否包括项目自定义字段"));
        add(QStringLiteral("SignContent"), QStringLiteral("报表的签字栏"));

        tableNamed(QStringLiteral("BigClass"), QStringLiteral("大类"));
        add(QStringLiteral("ID"), QStringLiteral("大类编号"));
        add(QStringLiteral("Name"), QStringLiteral("大类名称"));
        add(QStringLiteral("Sort"), QStringLiteral("大类的排列顺序"));

        tableNamed(QStringLiteral("SmallClass"), QStringLiteral("小类"));
        add(QStringLiteral("ID"), QStringLiteral("小类编号"));
        add(QStringLiteral("Name"), QStringLiteral("小类名称"));
        add(QStringLiteral("BigClass"), QStringLiteral("小类所属的大类"));
        add(QStringLiteral("Sort"), QStringLiteral("小类的排列顺序"));

        tableNamed(QStringLiteral("Province"), QStringLiteral("省份"));
        add(QStringLiteral("ID"), QStringLiteral("省份编号"));
        add(QStringLiteral("Name"), QStringLiteral("省份名称"));
        add(QStringLiteral("Sort"), QStringLiteral("省份的排列顺序"));

        tableNamed(QStringLiteral("City"), QStringLiteral("城市"));
        add(QStringLiteral("ID"), QStringLiteral("城市编号"));
        add(QStringLiteral("Name"), QStringLiteral("城市名称"));
        add(QStringLiteral("Province"), QStringLiteral("城市所属的省份"));
        add(QStringLiteral("Sort"), QStringLiteral("城市的排列顺序"));

        tableNamed(QStringLiteral("moneyType"), QStringLiteral("币种"));
        add(QStringLiteral("ID"), QStringLiteral("币种编号"));
        add(QStringLiteral("Name"), QStringLiteral("币种名称"));

        // The six property lists, titled by the office in the settings (publicSet.Pro1Name..).
        for (int i = 1; i <= 6; ++i) {
            // Each pass switches the current table, so the rowsCalled and add calls that follow
            // apply to that Pro table. The key "pro1" of the table differs from the key
            // "supplier.pro1" of the Supplier column with the same name.
            tableNamed(QStringLiteral("Pro%1").arg(i), QStringLiteral("供应商属性%1").arg(i));
            rowsCalled(QStringLiteral("属性值"));
            add(QStringLiteral("ID"), QStringLiteral("供应商属性%1的选项编号").arg(i));
            add(QStringLiteral("Name"), QStringLiteral("供应商属性%1的选项").arg(i));
        }

        tableNamed(QStringLiteral("Supplier"), QStringLiteral("供应商"));
        add(QStringLiteral("ID"), QStringLiteral("供应商的系统编号"));
        add(QStringLiteral("bigClass"), QStringLiteral("供应商的大类"));
        add(QStringLiteral("smallClass"), QStringLiteral("供应商的小类"));
        add(QStringLiteral("Enabled"), QStringLiteral("供应商的状态"));
        add(QStringLiteral("Name"), QStringLiteral("供应商名称"));
        add(QStringLiteral("Code"), QStringLiteral("供应商编号"));
        add(QStringLiteral("Star"), QStringLiteral("星级"));
        add(QStringLiteral("Province"), QStringLiteral("所在省份"));
        add(QStringLiteral("City"), QStringLiteral("所在城市"));
        add(QStringLiteral("foundDate"), QStringLiteral("成立日期"));
        add(QStringLiteral("copProperty"), QStringLiteral("企业性质"));
        add(QStringLiteral("Money"), QStringLiteral("注册资金"));
        add(QStringLiteral("moneyType"), QStringLiteral("注册资金的币种"));
        add(QStringLiteral("ZhuCeHao"), QStringLiteral("营业执照号"));
        add(QStringLiteral("taxNo"), QStringLiteral("税务登记证"));
        add(QStringLiteral("Bank"), QStringLiteral("开户银行"));
        add(QStringLiteral("bankAccount"), QStringLiteral("银行账号"));
        add(QStringLiteral("copoPerson"), QStringLiteral("法定代表人"));
        add(QStringLiteral("copoPersonDuty"), QStringLiteral("法人职务"));
        add(QStringLiteral("Chairman"), QStringLiteral("董事长"));
        add(QStringLiteral("Address"), QStringLiteral("联系地址"));
        add(QStringLiteral("Zip"), QStringLiteral("邮政编码"));
        add(QStringLiteral("Tel1"), QStringLiteral("公司电话"));
        add(QStringLiteral("Fax1"), QStringLiteral("公司传真"));
        add(QStringLiteral("Http"), QStringLiteral("网址"));
        add(QStringLiteral("contactPerson"), QStringLiteral("联系人"));
        add(QStringLiteral("contactPersonDuty"), QStringLiteral("联系人职务"));
        add(QStringLiteral("Tel2"), QStringLiteral("联系人电话"));
        add(QStringLiteral("Fax2"), QStringLiteral("联系人传真"));
        add(QStringLiteral("Mobile"), QStringLiteral("联系人手机"));
        add(QStringLiteral("Email"), QStringLiteral("联系人邮箱"));
        numbered(QStringLiteral("U%1"), QStringLiteral("自定义字段%1"));
        // Supplier.Pro1..Pro6 hold the supplier's choice from each property table; the captions
        // repeat the property tables' own names.
        numbered(QStringLiteral("Pro%1"), QStringLiteral("供应商属性%1"));
        add(QStringLiteral("Introduce"), QStringLiteral("企业简介"));
        add(QStringLiteral("Bound"), QStringLiteral("经营范围"));
        add(QStringLiteral("Memo"), QStringLiteral("供应商备注"));
        add(QStringLiteral("selNum"), QStringLiteral("抽中次数"));
        add(QStringLiteral("absentNum"), QStringLiteral("缺席次数"));
        add(QStringLiteral("Reserved"), QStringLiteral("供应商的备用字段"));

        tableNamed(QStringLiteral("Project"), QStringLiteral("项目"));
        add(QStringLiteral("prjNo"), QStringLiteral("项目编号"));
        add(QStringLiteral("Name"), QStringLiteral("项目名称"));
        add(QStringLiteral("Confirm"), QStringLiteral("项目是否归档"));
        add(QStringLiteral("Address"), QStringLiteral("评标地点"));
        add(QStringLiteral("pbTime"), QStringLiteral("评标时间"));
        add(QStringLiteral("userName"), QStringLiteral("项目的抽签人"));
        add(QStringLiteral("rndTime"), QStringLiteral("项目的抽签时间"));
        numbered(QStringLiteral("P_Field%1"), QStringLiteral("项目自定义字段%1"), 12);
        add(QStringLiteral("Memo"), QStringLiteral("项目备忘"));
        add(QStringLiteral("prjInfo"), QStringLiteral("项目说明"));

        tableNamed(QStringLiteral("rndCondition"), QStringLiteral("抽取条件"));
        add(QStringLiteral("ID"), QStringLiteral("抽取条件的编号"));
        add(QStringLiteral("SQL"), QStringLiteral("抽取条件的查询语句"));
        add(QStringLiteral("TXT"), QStringLiteral("抽取条件的文字"));

        tableNamed(QStringLiteral("P_S"), QStringLiteral("抽取结果"));
        add(QStringLiteral("ID"), QStringLiteral("抽取结果的编号"));
        add(QStringLiteral("Project"), QStringLiteral("抽取结果所属的项目"));
        add(QStringLiteral("Supplier"), QStringLiteral("抽中的供应商"));
        add(QStringLiteral("rndCondition"), QStringLiteral("抽取结果的抽取条件"));
        add(QStringLiteral("reRndTime"), QStringLiteral("补抽时间"));
        add(QStringLiteral("Confirm"), QStringLiteral("供应商是否确认参加"));

        // CQ has no ID entry here; its cqName is the key that cqValue and cqHistory also name.
        tableNamed(QStringLiteral("CQ"), QStringLiteral("抽签"));
        add(QStringLiteral("cqName"), QStringLiteral("抽签名称"));
        add(QStringLiteral("Sort"), QStringLiteral("抽签的排列顺序"));
        add(QStringLiteral("ICON"), QStringLiteral("抽签的图标"));
        add(QStringLiteral("saveMode"), QStringLiteral("抽签的记忆模式"));

        tableNamed(QStringLiteral("cqValue"), QStringLiteral("抽签内容"));
        add(QStringLiteral("cqName"), QStringLiteral("抽签内容所属的抽签"));
        add(QStringLiteral("cqValue"), QStringLiteral("抽签内容"));
        add(QStringLiteral("Sort"), QStringLiteral("抽签内容的排列顺序"));

        tableNamed(QStringLiteral("cqHistory"), QStringLiteral("抽签记录"));
        add(QStringLiteral("ID"), QStringLiteral("抽签记录的编号"));
        add(QStringLiteral("cqName"), QStringLiteral("抽签记录的抽签名称"));
        add(QStringLiteral("cqValue"), QStringLiteral("抽签记录的抽中内容"));
        add(QStringLiteral("theTime"), QStringLiteral("抽签记录的时间"));
        add(QStringLiteral("userName"), QStringLiteral("抽签记录的用户"));
        add(QStringLiteral("Used"), QStringLiteral("抽签记录是否计为已抽中"));

        // SQLite's own table of the last ID each table gave out.
        tableNamed(QStringLiteral("sqlite_sequence"), QStringLiteral("自动编号"));
        // Entered so that a message about SQLite's own sequence table, which the bounds checks
        // read, can name it as the user would.
        add(QStringLiteral("name"), QStringLiteral("自动编号的数据表"));
        add(QStringLiteral("seq"), QStringLiteral("自动编号的当前值"));
        return all;
    }();
    return list;
}

} // namespace

// An unknown table keeps its own name: table("Foo") returns "Foo".
QString table(const QString& table) {
    const auto found = names().find(keyOf(table));
    return found == names().end() ? table : found->second;
}

// Example: rows("Basic") gives "记忆值"; rows("Supplier") has no rows entry and gives the table
// caption "供应商".
QString rows(const QString& table) {
    const auto found = names().find(rowsKeyOf(table));
    return found == names().end() ? DataFileNames::table(table) : found->second;
}

// Example: column("City", "province") finds "城市所属的省份" despite the case; column("Supplier", "Foo")
// is not listed and gives the Supplier caption joined to "Foo" by the fallback format.
QString column(const QString& table, const QString& column) {
    const auto found = names().find(keyOf(table, column));
    // Only a column outside the program's schema, which the schema check refuses first.
    return found == names().end() ? QStringLiteral("%1表的%2列").arg(DataFileNames::table(table), column)
                                  : found->second;
}

} // namespace DataFileNames
