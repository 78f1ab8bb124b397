#pragma once

#include <QColor>
#include <QString>

// The highlighted rows of a list or tree that does not hold the keyboard are
// drawn in the inactive (grey) selection colours, so that the one strong
// highlight on screen shows where the keys are: the class tree beside the
// supplier list, the province tree beside the city tree.
namespace SelectionColours {

// Follows every item view of the application from now on, as the keyboard
// moves between them. The views of popups (a combo box's list, a completer)
// are left alone: the keys stay in their box while they show.
void followKeyboard();

// The selection's colours where the keys are not: the desktop's inactive
// selection when it has one of its own, else a grey.
QColor awayBackground();
QColor awayText();

// Style-sheet rules for lists whose sheet restates the selection (any item rule
// replaces the native painting): strong where the keys are, grey elsewhere.
QString selectionRules();

} // namespace SelectionColours
