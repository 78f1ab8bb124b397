#pragma once

#include <QList>
#include <QString>
#include <QVariantList>

class Database;

// The entries of a choice list: the IDs and names a fixed query reads.
namespace ChoiceListQuery {

struct Choice {
    qint64 id = 0;
    QString name;
};

// The rows of `sql` (columns ID and Name) with its bound values, in its order.
QList<Choice> read(Database& db, const QString& sql, const QVariantList& params = {});

// The cities of one province (bound); none for province 0.
inline const QString kCitiesOfProvince = QStringLiteral(
    "SELECT ID, Name FROM City WHERE Province = ? AND Province <> 0 ORDER BY Sort ASC, ID ASC");

} // namespace ChoiceListQuery
