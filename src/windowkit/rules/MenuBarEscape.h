#pragma once

class QMenuBar;

// A menu opened from the menu bar (Alt+letter) and closed with Esc leaves the
// bar holding the keyboard with nothing highlighted: the next keys go nowhere
// the user can see. Once installed on a bar, that Esc ends the bar's keyboard
// mode as well, and the control that had the keys before the menu opened has
// them again.
void escapeFromMenuReturnsKeys(QMenuBar* bar);
