#pragma once

// A window opened over another one (the history over the main window, the
// confirmation over the history) is minimised and restored with the windows it
// stands over, as one group: minimising it takes the whole group to the task
// bar under the main window's entry, and restoring any window of the group,
// the main window included, brings them all back, the keys in the top one.
// Some window managers do this by themselves; once installed, it holds under
// every one, so no window of ours is left behind alone. A window without a
// minimise button of its own that the window manager minimises all the same
// (openbox offers the button on every window) comes straight back, its group
// with it. The window the user minimised is the one under the pointer (its
// title bar's button), not the one with the keys: a window waiting behind
// another one minimises its group although the keys are in the other.
void minimiseOwnedWindowsTogether();
