#pragma once

// When a window closes, the keyboard goes back where it was: to the window it
// stood over, and there to the control that last had it.
//
// A window that another one opens over is disabled until that one closes, and
// a window may disable itself while it is busy. Qt takes the keyboard from a
// disabled window's control and does not give it back: enabled again, the
// window would hand the keys to its first control (the class tree, the filter
// box) or to none. Once installed, every window remembers the control that
// last had the keyboard in it, and when it is enabled again without one, that
// control has the keyboard again, if it is still there to take it. A window
// that closes while it holds the keyboard hands it to its owner, when nothing
// else took it meanwhile.
void returnKeyboardToOpeners();
