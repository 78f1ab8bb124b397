#pragma once

class QWidget;
class QString;

// The six looks of the program's menus, chosen per user: 0 to 2 are plain
// styles, 3 to 5 "Office XP" styles with an icon column and a framed highlight.
namespace MenuStyle {

constexpr int kCount = 6;

// The style sheet of one look; an index outside 0..5 gives the first.
QString styleSheet(int style);
// Applies a look to the menus of a window (its menu bar and popup menus).
void apply(QWidget* menuOwner, int style);

} // namespace MenuStyle
