#pragma once

// A window opened over another one (the history over the main window, the
// confirmation over the history) is minimised and restored with the windows it
// stands over, as one group: minimising it takes the whole group to the task
// bar under the main window's entry, and restoring any window of the group,
// the main window included, brings them all back, the keys in the top one.
// Some window managers do this by themselves; once installed, it holds under
// every one, so no window of ours is left behind alone. The group goes from any
// window's minimise button: the one the user works in, one waiting behind it,
// and one without a minimise button of its own that the window manager offers
// one on all the same (openbox offers it on every window).
void minimiseOwnedWindowsTogether();
