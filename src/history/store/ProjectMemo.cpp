/*
 * Reads, checks and stores a project's memo, addressing the project by its trimmed number.
 */
#include "ProjectMemo.h"

#include "ChineseText.h"
#include "Database.h"

namespace ProjectMemo {

bool fits(const QString& text) {
    return ChineseText::byteLength(text) <= kMaxBytes;
}

std::optional<QString> read(Database& db, const QString& prjNo) {
    const RecordSet rows =
        db.query(QStringLiteral("SELECT Memo FROM Project WHERE prjNo = ? LIMIT 1"), {prjNo.trimmed()});
    if (rows.isEmpty())
        return std::nullopt;
    return rows.text(0, QStringLiteral("Memo"));
}

bool store(Database& db, const QString& prjNo, const QString& text) {
    // A blank text is stored as a single space. The result is true only when exactly one row
    // changed.
    const QString stored = text.trimmed().isEmpty() ? QStringLiteral(" ") : text;
    return db.execute(QStringLiteral("UPDATE Project SET Memo = ? WHERE prjNo = ?"),
                      {stored, prjNo.trimmed()}) == 1;
}

} // namespace ProjectMemo
