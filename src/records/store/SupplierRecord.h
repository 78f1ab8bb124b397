#pragma once

#include "RecordSet.h"

#include <QDate>
#include <QStringList>
#include <QVariantList>
#include <optional>

class Database;

// The supplier register row (table Supplier) as the editor writes it: the
// columns it sets, in their fixed order, and the rules for the values that
// need more than the text of a box.
namespace SupplierRecord {

// The columns the editor writes, in this order; ID, selNum and absentNum are never among them.
const QStringList& editorColumns();

// The stored row `id` with every column; empty when there is no such row.
RecordSet row(Database& db, qint64 id);

enum class SaveOutcome { Stored, ClassGone, SupplierGone };
// The editor's save in one transaction: the chosen big and small class (values
// 1 and 2; 0 for none) are checked to still exist, then the row `id` is updated,
// or a new row added without an `id`. Nothing is written unless Stored.
SaveOutcome save(Database& db, std::optional<qint64> id, const QVariantList& values);

// Adds a row with `values` in the order of editorColumns(); returns the new ID.
qint64 insert(Database& db, const QVariantList& values);
// Writes `values` to the row `id`; false when that row no longer exists.
bool update(Database& db, qint64 id, const QVariantList& values);

// The capital box as typed: empty, or a number with optional sign and decimal
// point and optional blanks around it. A box of blanks only is not a number.
bool isCapitalText(const QString& typed);
// The stored capital for an accepted box: 0 when it is empty after trimming.
double capitalValue(const QString& typed);
// A stored capital as the box shows it: plain decimal text (100, 12.5).
QString capitalText(double money);

// What a supplier's text may not hold. No control character (line breaks and
// tabs only in the long texts), direction override or isolate, which make a
// text show other than it reads; and in a one-line field no invisible format
// character (zero-width characters, direction marks, byte-order mark, soft
// hyphen, tag characters) or line or paragraph separator, which make two
// names that look alike differ. The editor and the import check the same.
enum class TextFault { None, ControlCharacter, InvisibleCharacter };
TextFault textFault(QStringView text, bool multiLine);

// The supplier name as stored: in upper case, and composed (NFC), so that one
// name typed or pasted in either Unicode form is one name.
QString storedName(const QString& typed);

// foundDate as stored: the date at midnight as "YYYY-MM-DD HH:MM:SS", or Null.
QVariant foundDateValue(const std::optional<QDate>& date);
// The date of a stored foundDate; empty for Null or unreadable text.
std::optional<QDate> foundDateOf(const QVariant& stored);

} // namespace SupplierRecord
