#include "HeldKeys.h"

#include "WindowRules.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QHash>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>

namespace {

bool isEnter(int key) {
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

bool isActingKey(int key) {
    return isEnter(key) || key == Qt::Key_Space || key == Qt::Key_Escape;
}

bool isEditableMultiLine(const QObject* widget) {
    if (const auto* text = qobject_cast<const QTextEdit*>(widget))
        return !text->isReadOnly();
    if (const auto* text = qobject_cast<const QPlainTextEdit*>(widget))
        return !text->isReadOnly();
    return false;
}

bool isEditableLine(const QObject* widget) {
    if (const auto* line = qobject_cast<const QLineEdit*>(widget))
        return !line->isReadOnly();
    if (const auto* combo = qobject_cast<const QComboBox*>(widget))
        return combo->isEditable();
    if (const auto* spin = qobject_cast<const QAbstractSpinBox*>(widget))
        return !spin->isReadOnly();
    return false;
}

// A held key that a text box types: spaces into any editable box, new lines
// into a multi-line one. A one-line box hands Enter on to the default button.
bool typesText(const QObject* receiver, int key) {
    if (key == Qt::Key_Space)
        return isEditableLine(receiver) || isEditableMultiLine(receiver);
    return isEnter(key) && isEditableMultiLine(receiver);
}

class HeldKeys : public WindowRules::EventRule {
public:
    using EventRule::EventRule;

    bool filter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::ShortcutOverride)
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        if (!isActingKey(key->key()) || !watched->isWidgetType())
            return false;
        const QWidget* window = static_cast<QWidget*>(watched)->window();
        if (key->isAutoRepeat() || isUnmarkedRepeat(*key)) {
            // Judged at each widget the key reaches: a text box types it, and
            // whatever it hands the key on to (the dialog's default) sees nothing.
            if (typesText(watched, key->key()))
                return false;
            // An accepted override keeps a shortcut on the key from running as well.
            key->accept();
            return true;
        }
        if (type == QEvent::KeyPress) {
            m_pressedIn.insert(key->key(), window);
            return false;
        }
        if (type == QEvent::KeyRelease) {
            const auto pressed = m_pressedIn.constFind(key->key());
            if (pressed == m_pressedIn.cend())
                return false;
            const bool elsewhere = pressed.value() != window;
            m_released.insert(key->key(), {key->timestamp(), pressed.value()});
            m_pressedIn.erase(pressed);
            if (elsewhere) {
                key->accept();
                return true;
            }
        }
        return false;
    }

private:
    struct Release {
        quint64 timestamp = 0;
        QPointer<const QWidget> pressedIn;
    };

    // The X server repeats a held key as a release and a press of one timestamp; the
    // platform marks the pair as a repeat only when the press has already arrived as it
    // reads the release, which a busy machine often misses. A press with the timestamp
    // of its key's last release is such a repeat, and the key counts as still held in
    // the window of its first press.
    bool isUnmarkedRepeat(const QKeyEvent& key) {
        if (key.type() == QEvent::KeyRelease || key.timestamp() == 0)
            return false;
        const auto released = m_released.constFind(key.key());
        if (released == m_released.cend() || released->timestamp != key.timestamp())
            return false;
        if (key.type() == QEvent::KeyPress) {
            m_pressedIn.insert(key.key(), released->pressedIn);
            m_released.erase(released);
        }
        return true;
    }

    // The window each acting key's last press went to, until its release.
    QHash<int, QPointer<const QWidget>> m_pressedIn;
    // Each acting key's last release, for the repeats the platform does not mark.
    QHash<int, Release> m_released;
};

} // namespace

void actOnceForHeldKeys() {
    static QPointer<HeldKeys> rule;
    if (!rule) {
        rule = new HeldKeys(qApp);
        WindowRules::install(WindowRules::Rule::HeldKeys, rule);
    }
}
