/*
 * Runs every installed EventRule from one filter on the application, each in a fixed slot, in the
 * order of the Rule enumeration. The first rule whose filter() returns true stops the event. Slots
 * hold QPointers, so a deleted rule is skipped.
 */
#include "WindowRules.h"

#include "ThreadHandOver.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

#include <array>

namespace WindowRules {

namespace {

constexpr auto kRuleCount = static_cast<std::size_t>(Rule::Count);

// Hands the events of the windows that preview theirs to those windows.
class KeyPreview : public EventRule {
public:
    using EventRule::EventRule;

    void add(QWidget* window) {
        // Drops entries whose windows were destroyed before adding, and never adds a window twice.
        m_windows.removeAll(nullptr);
        if (!m_windows.contains(window))
            m_windows.append(window);
    }

    bool filter(QObject* watched, QEvent* event) override {
        if (m_windows.isEmpty() || !watched->isWidgetType())
            return false;
        QWidget* window = static_cast<QWidget*>(watched)->window();
        for (const QPointer<QWidget>& previewing : std::as_const(m_windows)) {
            // The window's own eventFilter() decides, both for the window itself and for every
            // widget inside it.
            if (previewing == window)
                return window->eventFilter(watched, event);
        }
        return false;
    }

private:
    QList<QPointer<QWidget>> m_windows;
};

// The one application-wide filter: each rule in its place of the order.
class RuleOrder : public QObject {
public:
    explicit RuleOrder(QObject* parent)
        : QObject(parent) {
        qApp->installEventFilter(this);
    }

    std::array<QPointer<EventRule>, kRuleCount> rules;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        ThreadHandOver::beforeLookingAtEvent();
        for (const QPointer<EventRule>& rule : rules) {
            if (rule && rule->filter(watched, event))
                return true;
        }
        return false;
    }
};

RuleOrder& ruleOrder() {
    static QPointer<RuleOrder> order;
    // Created on first use, parented to the application, and created again if deleted.
    if (!order)
        order = new RuleOrder(qApp);
    return *order;
}

} // namespace

void install(Rule place, EventRule* rule) {
    // at() throws std::out_of_range for Rule::Count. A slot may be filled again only with the rule
    // it already holds.
    QPointer<EventRule>& slot = ruleOrder().rules.at(static_cast<std::size_t>(place));
    Q_ASSERT(!slot || slot == rule);
    slot = rule;
}

void previewEvents(QWidget* window) {
    QPointer<EventRule>& slot = ruleOrder().rules.at(static_cast<std::size_t>(Rule::KeyPreview));
    if (!slot)
        slot = new KeyPreview(qApp);
    static_cast<KeyPreview*>(slot.data())->add(window);
}

} // namespace WindowRules
