#pragma once

// A key held down acts once. The repeats of a held Enter, Space or Esc press no
// button, run no dialog's default and close no box, wherever the keys are; only
// a text box takes them as typing (spaces, and new lines in a multi-line box).
// The release of a key goes only to the window its press went to, so a key
// whose press opened a box never reaches that box.
void actOnceForHeldKeys();
