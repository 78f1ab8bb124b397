#include "AfterFirstPaint.h"

#include "WindowRules.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <utility>

namespace {

// The window that follows is a shown window of its own; a dialog it opens on the
// way (the tip of the day) paints before it and does not count.
bool isFollowingWindow(const QWidget* window) {
    return window->isVisible() && window->windowType() == Qt::Window;
}

// A window that is shown but never painted (minimised at once) still gets the work.
constexpr int kLongestWaitMs = 2000;

// Watches every paint until one of a shown window other than the one leaving,
// then runs the work once the paint is done.
class PaintWatch : public QObject {
public:
    PaintWatch(const QWidget* leaving, std::function<void()> work)
        : QObject(qApp)
        , m_leaving(leaving)
        , m_work(std::move(work)) {
        QTimer::singleShot(kLongestWaitMs, this, &PaintWatch::runOnce);
    }

    // Also at once, from runWaiting.
    void runOnce() {
        if (!m_work)
            return;
        const std::function<void()> work = std::move(m_work);
        m_work = nullptr;
        deleteLater();
        work();
    }

    void painted(const QWidget* window) {
        if (m_work && window != m_leaving && isFollowingWindow(window))
            QTimer::singleShot(0, this, &PaintWatch::runOnce);
    }

private:
    QPointer<const QWidget> m_leaving;
    std::function<void()> m_work;
};

// The watches whose work has not run yet (or has: their pointers then read null).
QList<QPointer<PaintWatch>>& waiting() {
    static QList<QPointer<PaintWatch>> watches;
    return watches;
}

// Shows each watch waiting for its paint the windows that paint.
class PaintWatches : public WindowRules::EventRule {
public:
    using EventRule::EventRule;

    bool filter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Paint || !watched->isWidgetType())
            return false;
        const QList<QPointer<PaintWatch>> watches = waiting();
        const QWidget* window = static_cast<QWidget*>(watched)->window();
        for (const QPointer<PaintWatch>& watch : watches) {
            if (watch)
                watch->painted(window);
        }
        return false;
    }
};

void watchPaints() {
    static QPointer<PaintWatches> rule;
    if (!rule) {
        rule = new PaintWatches(qApp);
        WindowRules::install(WindowRules::Rule::AfterFirstPaint, rule);
    }
}

bool anotherWindowShown(const QWidget* leaving) {
    for (const QWidget* window : QApplication::topLevelWidgets())
        if (window != leaving && isFollowingWindow(window))
            return true;
    return false;
}

} // namespace

namespace AfterFirstPaint {

void run(const QWidget* leaving, std::function<void()> work) {
    watchPaints();
    auto* watch = new PaintWatch(leaving, std::move(work));
    waiting().removeIf([](const QPointer<PaintWatch>& done) { return done.isNull(); });
    waiting().append(watch);
    // Without a window that follows, the work waits for the next turn of the event loop.
    if (!anotherWindowShown(leaving))
        QTimer::singleShot(0, watch, &PaintWatch::runOnce);
}

void runWaiting() {
    const QList<QPointer<PaintWatch>> all = std::exchange(waiting(), {});
    for (const QPointer<PaintWatch>& watch : all)
        if (watch)
            watch->runOnce();
}

} // namespace AfterFirstPaint
