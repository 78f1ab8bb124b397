#pragma once

#include <QIcon>
#include <QString>

// The pictures of menu items and toolbar buttons, by the program's picture
// keys ("ADD", "EDIT", "USERS", ...), drawn from the icon theme.
namespace MenuIcons {

QIcon icon(const QString& key);

} // namespace MenuIcons
