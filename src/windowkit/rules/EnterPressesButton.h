#pragma once

// Enter presses the button that has the keys, in every window and dialog, as
// Space does: a dialog's default button takes Enter only when no other button
// has them. A held key presses it once.
void pressFocusedButtonsOnEnter();
