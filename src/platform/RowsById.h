#pragma once

#include <QString>
#include <QVariantList>
#include <QtGlobal>
#include <functional>

class Database;
class RowView;

// Runs `select`, whose "%1" stands for the list of IDs in "ID IN (%1)", for the
// given IDs a slice at a time, each value bound after `leading` (the values of
// the parameters before the list); rows arrive in the order of the slices, each
// slice in the order `select` asks for.
void forEachRowOfIds(Database& db, const QString& select, const qint64* ids, size_t count,
                     const std::function<void(const RowView& row)>& visit, const QVariantList& leading = {});
