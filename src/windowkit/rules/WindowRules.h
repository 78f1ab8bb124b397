#pragma once

#include <QObject>

class QEvent;
class QWidget;

// The rules every window of the program follows, run by one application-wide
// event filter in one fixed order: the order of `WindowRules::Rule`. A rule
// sees each event in its turn and may stop it there. docs/WINDOWS.md says which
// rule moves the keyboard when.
namespace WindowRules {

enum class Rule {
    // A held Enter, Space or Esc acts once, whoever would receive its repeats.
    HeldKeys,
    // A window that sees its keys before its controls do (the supplier editor,
    // the draw's result window).
    KeyPreview,
    // F1 opens the help of the active window.
    HelpKey,
    // Enter presses the button that has the keys.
    EnterPressesButton,
    // A window that shows or grows is made to fit its screen, its first keys kept.
    ScreenFit,
    // The keys leave a window that waits for another one.
    DisabledWindowFocus,
    // The keys go back to the control that last had them.
    KeyboardReturn,
    // Owned windows minimise and come back with their owners.
    OwnedWindowGroup,
    // The strong highlight follows the keys from list to list.
    SelectionColours,
    // Work that waits for the next window's first paint.
    AfterFirstPaint,
    Count
};

// A rule's part of the one filter.
class EventRule : public QObject {
public:
    using QObject::QObject;
    // Sees `event` of `watched` in the rule's turn; true stops the event there.
    virtual bool filter(QObject* watched, QEvent* event) = 0;
};

// Runs `rule` in its place of the order from now on, until it is deleted.
void install(Rule place, EventRule* rule);

// The events of `window`'s controls reach its eventFilter() before the
// controls and every other rule, while the window lives.
void previewEvents(QWidget* window);

} // namespace WindowRules
