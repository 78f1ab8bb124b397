#pragma once

// A window that waits behind another one it opened is disabled (the main window
// behind the history, the history behind a confirmation). The window manager
// knows nothing of that: it may give the keyboard to the disabled window when a
// window opens or closes, or when the user clicks it, and the keys would then go
// nowhere. The same holds for a window that a modal window blocks. Once
// installed, the keyboard is passed on to the enabled window that stands over
// the waiting one, as the window it is waiting for, or to the modal window.
void passFocusFromDisabledWindows();
