/*
 * Reads the report settings from the publicSet row and writes them back, and maps field positions
 * to Supplier columns and captions. The chosen columns are positions into kFieldColumns and into
 * fieldEntries alike.
 */
#include "ReportOptions.h"

#include "AppError.h"
#include "Database.h"

namespace {

// Positions 10 to 15 are the custom columns U1 to U6, captioned by customLabels.
const char* const kFieldColumns[ReportOptions::fieldCount] = {"Code",      "Tel1",   "Fax1", "contactPerson",
                                                              "Tel2",      "Mobile", "Star", "copProperty",
                                                              "foundDate", "Money",  "U1",   "U2",
                                                              "U3",        "U4",     "U5",   "U6"};

const char16_t* const kFieldEntries[10] = {u"代码",       u"公司电话",      u"公司传真", u"联系人",
                                           u"联系人电话", u"联系人手机",    u"星级",     u"企业性质",
                                           u"成立日期",   u"注册资金（万）"};

} // namespace

QString ReportOptions::fieldColumn(int position) {
    // An out-of-range position gives an empty column name.
    if (position < 0 || position >= fieldCount)
        return {};
    return QString::fromLatin1(kFieldColumns[position]);
}

QStringList ReportOptions::fieldEntries() const {
    QStringList entries;
    for (const char16_t* entry : kFieldEntries)
        entries << QString::fromUtf16(entry);
    // The six custom labels come after the ten fixed captions, so caption i matches column i. A
    // missing label gives an empty caption.
    for (int i = 0; i < 6; ++i)
        entries << customLabels.value(i);
    return entries;
}

ReportOptions ReportOptions::read(Database& db) {
    const RecordSet row = db.query(QStringLiteral("SELECT * FROM publicSet LIMIT 1"));
    if (row.isEmpty())
        throw AppError(QStringLiteral("找不到系统设置记录。"), QStringLiteral("publicSet"), -1);
    ReportOptions options;
    for (int i = 0; i < 6; ++i)
        options.customLabels << row.text(0, QStringLiteral("SupplierU%1Name").arg(i + 1));
    const auto flag = [&row](const char* name) { return row.integer(0, QString::fromLatin1(name)) != 0; };
    options.includeNotConfirmed = flag("IncludeNotConfirmed");
    options.includeMemo = flag("IncludeMemo");
    options.includeCondition = flag("IncludeCondition");
    options.include12Fields = flag("Include12Fields");
    options.signContent = row.text(0, QStringLiteral("SignContent"));
    for (int i = 0; i < columnCount; ++i) {
        const QString name = QStringLiteral("ReportCol_%1").arg(i);
        const qint64 position = row.integer(0, name);
        // A null or out-of-range column stops the read with an AppError, so every column held
        // afterwards is a valid position.
        if (row.isNull(0, name) || position < 0 || position >= fieldCount)
            throw AppError(QStringLiteral("报表列设置 %1 的值无效。").arg(name), QStringLiteral("publicSet"),
                           -1);
        options.columns[size_t(i)] = int(position);
    }
    return options;
}

void ReportOptions::store(Database& db) const {
    // Values are appended in placeholder order: the four flags as 0 or 1, the columns in order,
    // then the signature text. The UPDATE has no WHERE, so it writes every publicSet row.
    QVariantList values{includeNotConfirmed ? 1 : 0, includeMemo ? 1 : 0, includeCondition ? 1 : 0,
                        include12Fields ? 1 : 0};
    for (int column : columns)
        values << column;
    values << signContent;
    db.execute(QStringLiteral("UPDATE publicSet SET IncludeNotConfirmed = ?, IncludeMemo = ?, "
                              "IncludeCondition = ?, Include12Fields = ?, ReportCol_0 = ?, "
                              "ReportCol_1 = ?, ReportCol_2 = ?, ReportCol_3 = ?, ReportCol_4 = ?, "
                              "ReportCol_5 = ?, SignContent = ?"),
               values);
}
