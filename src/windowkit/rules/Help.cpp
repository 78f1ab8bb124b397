/*
 * Supports F1 help. A window carries its topic number as a dynamic property, and an
 * application-wide rule turns F1 into a call to the installed viewer with the active window's
 * topic. Without a viewer, showTopic does nothing.
 */
#include "Help.h"

#include "WindowRules.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace Help {

namespace {

const char* const kTopicProperty = "helpTopic";

std::function<void(int, QWidget*)>& viewer() {
    static std::function<void(int, QWidget*)> installed;
    return installed;
}

class F1Filter : public WindowRules::EventRule {
public:
    using EventRule::EventRule;

    bool filter(QObject*, QEvent* event) override {
        // F1 is consumed only when some window is active; otherwise it goes on as usual.
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1) {
            if (QWidget* window = QApplication::activeWindow()) {
                showTopic(topicOf(window), window);
                return true;
            }
        }
        return false;
    }
};

} // namespace

void setTopic(QWidget* window, int topic) {
    window->setProperty(kTopicProperty, topic);
}

int topicOf(const QWidget* window) {
    // A null window, or one whose topic was never set, gives topic 0.
    return window ? window->property(kTopicProperty).toInt() : 0;
}

void showTopic(int topic, QWidget* from) {
    if (viewer())
        viewer()(topic, from);
}

void installF1Handler() {
    static F1Filter* filter = nullptr;
    // The rule is created and installed on the first call only; later calls return at once.
    if (!filter) {
        filter = new F1Filter(qApp);
        WindowRules::install(WindowRules::Rule::HelpKey, filter);
    }
}

void setViewer(std::function<void(int, QWidget*)> newViewer) {
    viewer() = std::move(newViewer);
}

} // namespace Help
