#pragma once

class QWidget;

// Where a window gives the keys when it opens: the control its code chose
// (setFocus before it shows), else the first control in its tab order that can
// take them, as Qt would choose. Whatever rearranges a window before it opens
// (the screen rule scrolling its content) keeps this control, so a window opens
// with the keys on the same control at every scale.
namespace FirstKeys {

QWidget* of(QWidget* window);

// Gives the keys back to `control` after its window was rearranged, and keeps
// it in sight inside a scrolled part.
void restore(QWidget* window, QWidget* control);

} // namespace FirstKeys
