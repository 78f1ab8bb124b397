/*
 * Builds, once, the ordered table of the supplier import template's columns that all() hands out.
 * A static local, filled by a lambda on the first call, holds the list. The fixed columns come
 * first in template order. Then come six custom texts, six property lists and the three long
 * texts, appended by loops and single pushes. Each generated column carries its index 1..6 in
 * `list`, so that a reader of a cell knows which custom text or property list it belongs to.
 */
#include "ImportColumns.h"

namespace ImportColumns {

// Every call returns a reference to the same vector, valid until the program ends, so callers may
// keep it and iterate it without copying.
const std::vector<Column>& all() {
    using K = Kind;
    using L = Limit;
    // The lambda runs only on the first call; C++ makes this static's initialization happen once
    // even when threads call all() at the same time.
    static const std::vector<Column> columns = [] {
        // The byte limits are the editor's checks in the Chinese code page, the
        // character limits the lengths of its boxes.
        std::vector<Column> list = {
            {QStringLiteral("供应商名称"), QStringLiteral("Name"), K::Name, L::Characters, 60},
            {QStringLiteral("大类"), QStringLiteral("bigClass"), K::BigClass},
            {QStringLiteral("小类"), QStringLiteral("smallClass"), K::SmallClass},
            {QStringLiteral("编号"), QStringLiteral("Code"), K::Text, L::Characters, 30},
            {QStringLiteral("星级"), QStringLiteral("Star"), K::Star},
            {QStringLiteral("所在省份"), QStringLiteral("Province"), K::Province},
            {QStringLiteral("所在城市"), QStringLiteral("City"), K::City},
            {QStringLiteral("成立日期"), QStringLiteral("foundDate"), K::Date},
            {QStringLiteral("企业性质"), QStringLiteral("copProperty"), K::Text, L::Bytes, 40},
            {QStringLiteral("注册资金"), QStringLiteral("Money"), K::Money, L::Characters, 18},
            {QStringLiteral("币种"), QStringLiteral("moneyType"), K::MoneyType},
            {QStringLiteral("营业执照号"), QStringLiteral("ZhuCeHao"), K::Text, L::Bytes, 50},
            {QStringLiteral("税务登记证"), QStringLiteral("taxNo"), K::Text, L::Bytes, 50},
            {QStringLiteral("开户银行"), QStringLiteral("Bank"), K::Text, L::Characters, 30},
            {QStringLiteral("银行账号"), QStringLiteral("bankAccount"), K::Text, L::Bytes, 50},
            {QStringLiteral("法定代表人"), QStringLiteral("copoPerson"), K::Text, L::Characters, 5},
            {QStringLiteral("法人职务"), QStringLiteral("copoPersonDuty"), K::Text, L::Bytes, 40},
            {QStringLiteral("董事长"), QStringLiteral("Chairman"), K::Text, L::Characters, 5},
            {QStringLiteral("邮政编码"), QStringLiteral("Zip"), K::Text, L::Characters, 6},
            {QStringLiteral("联系地址"), QStringLiteral("Address"), K::Text, L::Characters, 50},
            {QStringLiteral("公司电话"), QStringLiteral("Tel1"), K::Text, L::Bytes, 20},
            {QStringLiteral("公司传真"), QStringLiteral("Fax1"), K::Text, L::Bytes, 20},
            {QStringLiteral("网址"), QStringLiteral("Http"), K::Text, L::Bytes, 60},
            {QStringLiteral("联系人"), QStringLiteral("contactPerson"), K::Text, L::Characters, 10},
            {QStringLiteral("联系人职务"), QStringLiteral("contactPersonDuty"), K::Text, L::Bytes, 40},
            {QStringLiteral("联系人电话"), QStringLiteral("Tel2"), K::Text, L::Bytes, 40},
            {QStringLiteral("联系人手机"), QStringLiteral("Mobile"), K::Text, L::Bytes, 40},
            {QStringLiteral("联系人传真"), QStringLiteral("Fax2"), K::Text, L::Bytes, 40},
            {QStringLiteral("联系人邮箱"), QStringLiteral("Email"), K::Text, L::Bytes, 40},
        };
        // i runs 1 to 6, giving titles 自定义字段1 to 自定义字段6 and fields U1 to U6, each limited to 25
        // characters, with i stored as the column's list index.
        for (int i = 1; i <= 6; ++i)
            list.push_back({QStringLiteral("自定义字段%1").arg(i), QStringLiteral("U%1").arg(i), K::Text,
                            L::Characters, 25, i});
        // A property column has no length limit (maximum 0): its cell names a value of property
        // list i, for example 属性3 reading list 3 into Pro3.
        for (int i = 1; i <= 6; ++i)
            list.push_back({QStringLiteral("属性%1").arg(i), QStringLiteral("Pro%1").arg(i), K::Property,
                            L::None, 0, i});
        // The editor sets no limit on the long texts; this one is far beyond what an office types.
        list.push_back({QStringLiteral("企业简介"), QStringLiteral("Introduce"), K::LongText, L::Characters,
                        maxLongText});
        // Same cap as the introduction: the business scope may run to maxLongText characters over
        // several lines.
        list.push_back(
            {QStringLiteral("经营范围"), QStringLiteral("Bound"), K::LongText, L::Characters, maxLongText});
        list.push_back(
            {QStringLiteral("备注"), QStringLiteral("Memo"), K::LongText, L::Characters, maxLongText});
        return list;
    }();
    return columns;
}

} // namespace ImportColumns
