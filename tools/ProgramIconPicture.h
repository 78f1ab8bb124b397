#pragma once

#include <QImage>

// The program's own icon at one size in pixels: a supplier's card on a blue
// tile, with the drawn lot, a gold ball holding a tick, in front of it. Every
// size is drawn afresh, so that the small ones stay sharp.
QImage drawProgramIcon(int size);
