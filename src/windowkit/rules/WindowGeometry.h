#pragma once

#include <QPoint>
#include <QtGlobal>

class QWidget;

// The size, place and state of a window as the user's settings keep them, in
// twips (15 to a pixel at 96 dpi); state 1 opens it maximized.
struct StoredGeometry {
    qint32& left;
    qint32& top;
    qint32& width;
    qint32& height;
    qint16& state;
};

int twipsToPixels(qint32 twips);
qint32 pixelsToTwips(int pixels);

// Gives the window its stored state, or its stored size and the place of its
// client area; a left or top below 1 centres it on the screen.
void applyStoredGeometry(QWidget* window, const StoredGeometry& stored);

// Keeps the size and place of the window's client area in the normal state; a
// maximized or minimized window stores state 1 and leaves the measures as they were.
void storeWindowGeometry(const QWidget* window, const StoredGeometry& stored);

// Where to move `window` to stand centred over `owner` yet wholly on the
// owner's screen, title bar included (move() places the frame, whose title bar
// adds to the client height).
QPoint onScreenOver(const QWidget* window, const QWidget* owner);

// Moves `window` to the middle of its screen's width and `pixelsAbove` above the
// middle of its height, as a window places itself when it first shows.
void placeAboveScreenCentre(QWidget* window, int pixelsAbove);

// Shows the window, raises it above the others and gives it the focus.
void bringToFront(QWidget* window);

// Lets `window` stand above `owner` as the window manager's transient of it,
// without being its child (a disabled parent would disable the window too).
void keepAboveOwner(QWidget* window, const QWidget* owner);

// Hands the keyboard back to `window` (the window below one that closes), when it
// is there to take it; left to itself the window manager may pick another one.
void giveFocusBack(QWidget* window);

// Whether a window other than `window` holds the keyboard, or is open to take it:
// the window system reports a window active a moment after it shows, and a step
// that runs in that moment (a busy machine's timer) must leave the keys to it.
bool keysHeldElsewhere(const QWidget* window);
