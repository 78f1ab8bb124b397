#include "ScreenFit.h"

#include "FirstKeys.h"
#include "WindowRules.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBoxLayout>
#include <QDialogButtonBox>
#include <QEvent>
#include <QMainWindow>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QSet>
#include <QStyle>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>

namespace {

const char* const kScrolledContent = "screenFitScrolledContent";

bool isFramedWindow(const QWidget* widget) {
    const Qt::WindowType type = widget->windowType();
    return widget->isWindow() && (type == Qt::Window || type == Qt::Dialog) &&
           !(widget->windowFlags() & Qt::FramelessWindowHint);
}

QScreen* screenOf(const QWidget* window) {
    if (QScreen* screen = window->screen())
        return screen;
    return QGuiApplication::primaryScreen();
}

// Whether `item` holds a button: the row that must stay in sight.
bool holdsButton(QLayoutItem* item) {
    if (QWidget* widget = item->widget())
        return qobject_cast<QAbstractButton*>(widget) || qobject_cast<QDialogButtonBox*>(widget) ||
               !widget->findChildren<QAbstractButton*>().isEmpty();
    if (QLayout* layout = item->layout()) {
        for (int i = 0; i < layout->count(); ++i) {
            if (holdsButton(layout->itemAt(i)))
                return true;
        }
    }
    return false;
}

// Whether `item` is a picture or text that takes no keys (the maker's logo
// under the buttons): it stays in sight with them.
bool isDecoration(QLayoutItem* item) {
    const QWidget* widget = item->widget();
    if (!widget || widget->focusPolicy() != Qt::NoFocus)
        return false;
    const QList<QWidget*> inside = widget->findChildren<QWidget*>();
    return std::all_of(inside.begin(), inside.end(),
                       [](const QWidget* child) { return child->focusPolicy() == Qt::NoFocus; });
}

// Moves a taken layout item into `box` with its stretch and alignment, its widgets with it.
void addTaken(QBoxLayout* box, QLayoutItem* item, int stretch) {
    if (QWidget* widget = item->widget()) {
        box->addWidget(widget, stretch, item->alignment());
        delete item;
    } else if (QLayout* layout = item->layout()) {
        layout->setParent(nullptr);
        box->addLayout(layout, stretch);
    } else {
        box->addItem(item);
    }
}

QScrollArea* newScrollArea(QWidget* content) {
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("screenFitScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    // The scrolled controls take the keys, never the frame around them.
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setWidgetResizable(true);
    scroll->setWidget(content);
    return scroll;
}

void moveContentIntoScrollArea(QWidget* window, QLayout* layout, int roomHeight) {
    auto* box = qobject_cast<QBoxLayout*>(layout);
    if (!box || box->direction() != QBoxLayout::TopToBottom) {
        auto* content = new QWidget;
        content->setLayout(layout); // takes the layout from the window, its widgets with it
        auto* outer = new QVBoxLayout(window);
        outer->setContentsMargins(0, 0, 0, 0);
        outer->addWidget(newScrollArea(content));
        return;
    }
    QList<QPair<QLayoutItem*, int>> items;
    for (int i = 0; i < box->count(); ++i)
        items.append({box->itemAt(i), box->stretch(i)});
    qsizetype firstKept = items.size();
    bool keepsButtons = false;
    // The rows kept below take at most half the room: a row that would take more
    // (a page of boxes holding a check box) is content, and scrolls. Kept, it
    // would be squeezed with its boxes below their height to make the window fit.
    int keptHeight = box->contentsMargins().top() + box->contentsMargins().bottom();
    while (firstKept > 1) {
        QLayoutItem* item = items.at(firstKept - 1).first;
        const bool buttons = holdsButton(item);
        if (!buttons && !isDecoration(item))
            break;
        keptHeight += item->minimumSize().height() + (item->isEmpty() ? 0 : box->spacing());
        if (keptHeight > roomHeight / 2)
            break;
        keepsButtons = keepsButtons || buttons;
        --firstKept;
    }
    if (!keepsButtons)
        firstKept = items.size();
    while (box->count() > 0)
        box->takeAt(0);
    const QMargins margins = box->contentsMargins();
    auto* content = new QWidget;
    auto* inner = new QVBoxLayout(content);
    inner->setSpacing(box->spacing());
    inner->setContentsMargins(0, 0, 0, 0);
    for (qsizetype i = 0; i < firstKept; ++i)
        addTaken(inner, items.at(i).first, items.at(i).second);
    box->addWidget(newScrollArea(content), 1);
    for (qsizetype i = firstKept; i < items.size(); ++i)
        addTaken(box, items.at(i).first, items.at(i).second);
    box->setContentsMargins(margins);
}

// Puts the window's content into a scroll area. In a window laid out from top
// to bottom, the last rows that hold buttons, and the logo among them, stay
// outside it, below, in at most half of `roomHeight`. Moving
// the content takes the keys from it and puts the buttons first in the tab
// order: the control that had the keys, or would have had them, has them again.
bool scrollContent(QWidget* window, int roomHeight) {
    if (window->property(kScrolledContent).toBool())
        return true;
    QLayout* layout = window->layout();
    if (!layout || qobject_cast<QMainWindow*>(window))
        return false;
    window->setProperty(kScrolledContent, true);
    const QPointer<QWidget> firstKeys = FirstKeys::of(window);
    moveContentIntoScrollArea(window, layout, roomHeight);
    FirstKeys::restore(window, firstKeys);
    return true;
}

// The least size the window's content can take.
QSize leastSize(const QWidget* window) {
    const QLayout* layout = window->layout();
    const QSize byLayout = layout ? layout->totalMinimumSize() : QSize(0, 0);
    return byLayout.expandedTo(window->minimumSizeHint().isValid() ? window->minimumSizeHint() : QSize(0, 0));
}

void fitSize(QWidget* window, const QSize& room) {
    const QSize size = window->size();
    if (size.width() <= room.width() && size.height() <= room.height())
        return;
    const QSize target = size.boundedTo(room);
    bool fixed = window->minimumSize() == window->maximumSize();
    // A layout that sizes its window to its content would undo the fit.
    if (QLayout* layout = window->layout(); layout &&
                                            layout->sizeConstraint() != QLayout::SetDefaultConstraint &&
                                            layout->sizeConstraint() != QLayout::SetNoConstraint) {
        fixed = fixed || layout->sizeConstraint() == QLayout::SetFixedSize;
        layout->setSizeConstraint(QLayout::SetDefaultConstraint);
    }
    // The window's own least size gives way first: the layout's least size is what must fit.
    window->setMinimumSize(window->minimumSize().boundedTo(target));
    QSize least = leastSize(window);
    if ((least.width() > target.width() || least.height() > target.height()) &&
        scrollContent(window, target.height())) {
        window->layout()->activate();
        least = leastSize(window);
    }
    if (fixed)
        window->setFixedSize(target);
    else
        window->resize(target);
}

void fitPlace(QWidget* window, const QRect& area, const QMargins& frame) {
    // A window that chose no place of its own is placed by the window manager, on the screen.
    if (!window->testAttribute(Qt::WA_Moved))
        return;
    // move() places the frame: the frame's size is the client's and the window manager's border.
    const QSize outer = window->size().grownBy(frame);
    const QPoint at = window->pos();
    const int x = std::clamp(at.x(), area.left(), std::max(area.left(), area.right() + 1 - outer.width()));
    const int y = std::clamp(at.y(), area.top(), std::max(area.top(), area.bottom() + 1 - outer.height()));
    if (QPoint(x, y) != at)
        window->move(x, y);
}

class ScreenFit : public WindowRules::EventRule {
public:
    explicit ScreenFit(QObject* parent)
        : EventRule(parent) {
        WindowRules::install(WindowRules::Rule::ScreenFit, this);
    }

    bool filter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        if (type != QEvent::Show && type != QEvent::Resize)
            return false;
        auto* window = qobject_cast<QWidget*>(watched);
        if (!window || !isFramedWindow(window))
            return false;
        if (type == QEvent::Show) {
            fitWindowToScreen(window);
        } else if (window->isVisible() && !m_pending.contains(window)) {
            // A window that grows while shown is fitted once its code has set it up.
            m_pending.insert(window);
            QTimer::singleShot(0, this, [this, window = QPointer<QWidget>(window)] {
                m_pending.remove(window.data());
                if (window && window->isVisible())
                    fitWindowToScreen(window);
            });
        }
        return false;
    }

private:
    QSet<const QWidget*> m_pending;
};

} // namespace

QMargins frameAllowance(const QWidget* window) {
    if (const QWindow* handle = window->windowHandle(); handle && handle->isVisible()) {
        const QMargins own = handle->frameMargins();
        if (!own.isNull())
            return own;
    }
    const QWidgetList tops = QApplication::topLevelWidgets();
    for (const QWidget* top : tops) {
        const QWindow* handle = top->windowHandle();
        if (top != window && handle && handle->isVisible() && isFramedWindow(top) &&
            !handle->frameMargins().isNull() && !(top->windowState() & Qt::WindowMaximized))
            return handle->frameMargins();
    }
    const int border = 4;
    return {border, window->style()->pixelMetric(QStyle::PM_TitleBarHeight) + border, border, border};
}

void fitWindowToScreen(QWidget* window) {
    if (window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized))
        return;
    const QScreen* screen = screenOf(window);
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const QMargins frame = frameAllowance(window);
    const QSize room = area.size().shrunkBy(frame);
    fitSize(window, room);
    fitPlace(window, area, frame);
}

void keepWindowsOnScreen() {
    static QPointer<ScreenFit> instance;
    if (!instance)
        instance = new ScreenFit(qApp);
}
