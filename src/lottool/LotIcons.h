#pragma once

#include <QIcon>
#include <QList>

// The seven pictures a named draw can carry, numbered 1 to 7, each with a
// 16 × 16 and a 48 × 48 size.
namespace LotIcons {

constexpr int kCount = 7;
// Number outside 1..7 gives picture 1.
QIcon icon(int number);
QPixmap small(int number);
QPixmap big(int number);
QList<QIcon> all();

} // namespace LotIcons
