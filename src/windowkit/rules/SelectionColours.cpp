/*
 * Gives each item view outside popups the strong selection colours while it holds the keyboard,
 * and grey ones otherwise. One application-wide rule, installed once, watches every view's polish
 * and focus events and hands the view to showSelection(). That function rewrites the palette's
 * selection colours and sets a property that style sheets built by selectionRules() match. The
 * grey colours are read from the application palette at each call.
 */
#include "SelectionColours.h"

#include "WindowRules.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFocusEvent>
#include <QPalette>
#include <QStyle>
#include <QVariant>

namespace SelectionColours {

namespace {

// Read by the style-sheet rules; true while the keys are elsewhere.
constexpr char kAwayProperty[] = "keysElsewhere";

bool inPopup(const QAbstractItemView* view) {
    return view->window()->windowType() == Qt::Popup;
}

// The Inactive group always gets the grey colours. Only the Active group follows holdsKeys, taking
// the desktop's own highlight when the view has the keys.
void showSelection(QAbstractItemView* view, bool holdsKeys) {
    QPalette colours = view->palette();
    const QPalette& desktop = QApplication::palette(view);
    // Inactive: the window is not the active one, so no view of it holds the keys.
    colours.setColor(QPalette::Inactive, QPalette::Highlight, awayBackground());
    colours.setColor(QPalette::Inactive, QPalette::HighlightedText, awayText());
    colours.setColor(QPalette::Active, QPalette::Highlight,
                     holdsKeys ? desktop.color(QPalette::Active, QPalette::Highlight) : awayBackground());
    colours.setColor(QPalette::Active, QPalette::HighlightedText,
                     holdsKeys ? desktop.color(QPalette::Active, QPalette::HighlightedText) : awayText());
    // True when the stored flag must flip. An unset property reads false, so a first call with
    // holdsKeys false still counts as a change and repolishes.
    const bool ruleChanged = view->property(kAwayProperty).toBool() == holdsKeys;
    view->setProperty(kAwayProperty, !holdsKeys);
    // A style sheet matches the property when it polishes the view.
    if (ruleChanged && view->style()->inherits("QStyleSheetStyle")) {
        view->style()->unpolish(view);
        view->style()->polish(view);
    }
    // Set after any repolish, so the view paints with these colours.
    view->setPalette(colours);
    view->viewport()->update();
}

class KeyboardFollower : public WindowRules::EventRule {
public:
    using EventRule::EventRule;

    bool filter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        if (type != QEvent::Polish && type != QEvent::FocusIn && type != QEvent::FocusOut)
            return false;
        auto* view = qobject_cast<QAbstractItemView*>(watched);
        // Popup views keep their colours. Every path returns false, so the event always passes on
        // to the view.
        if (!view || inPopup(view))
            return false;
        // A context menu over the view leaves the keys with it.
        if (type == QEvent::FocusOut && static_cast<QFocusEvent*>(event)->reason() == Qt::PopupFocusReason)
            return false;
        // On polish no focus change is being reported, so the view's present focus decides.
        if (type == QEvent::Polish)
            showSelection(view, view->hasFocus());
        else
            showSelection(view, type == QEvent::FocusIn);
        return false;
    }
};

} // namespace

void followKeyboard() {
    // Kept across calls, so a second call installs nothing.
    static KeyboardFollower* follower = nullptr;
    if (follower)
        return;
    follower = new KeyboardFollower(qApp);
    WindowRules::install(WindowRules::Rule::SelectionColours, follower);
}

QColor awayBackground() {
    const QPalette desktop = QApplication::palette();
    const QColor inactive = desktop.color(QPalette::Inactive, QPalette::Highlight);
    // When the desktop's inactive highlight equals its active one, it has none of its own, so the
    // window colour darkened with factor 118 (value divided by 1.18) is used.
    if (inactive != desktop.color(QPalette::Active, QPalette::Highlight))
        return inactive;
    return desktop.color(QPalette::Active, QPalette::Window).darker(118);
}

QColor awayText() {
    const QPalette desktop = QApplication::palette();
    if (desktop.color(QPalette::Inactive, QPalette::Highlight) !=
        desktop.color(QPalette::Active, QPalette::Highlight))
        return desktop.color(QPalette::Inactive, QPalette::HighlightedText);
    return desktop.color(QPalette::Active, QPalette::Text);
}

QString selectionRules() {
    return QStringLiteral(
               "QTreeView::item:selected, QListView::item:selected { background: palette(highlight); "
               "color: palette(highlighted-text); } "
               "QTreeView[%1=\"true\"]::item:selected, QListView[%1=\"true\"]::item:selected "
               "{ background: %2; color: %3; } ")
        .arg(QLatin1String(kAwayProperty), awayBackground().name(), awayText().name());
}

} // namespace SelectionColours
