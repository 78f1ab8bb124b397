#pragma once

class QWidget;
class QWindow;

// The program's top-level widget whose native window is `window`; null for none.
QWidget* topLevelOf(const QWindow* window);
