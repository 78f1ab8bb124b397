#include "frmDaily.h"

#include "AppError.h"
#include "BackgroundWrites.h"
#include "DailyTips.h"
#include "Database.h"
#include "ErrorReport.h"
#include "Help.h"
#include "WindowGeometry.h"

#include <QCheckBox>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHash>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>
#include <memory>

frmDaily::frmDaily(const Session& session, QWidget* parent)
    : QDialog(parent,
              Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_session(session) {
    setObjectName(QStringLiteral("frmDaily"));
    setWindowTitle(QStringLiteral("日有所进"));
    Help::setTopic(this, 1101);
    buildWidgets();
    // The design size, widened where the check box and the buttons need more beside each other.
    setFixedSize(QSize(twipsToPixels(5100), twipsToPixels(3465)).expandedTo(layout()->minimumSize()));
}

frmDaily::~frmDaily() {
    // The owner may be destroyed with the window still open; the place is kept all the
    // same. Nobody is left to tell of a failure: the next tip then starts from the place
    // stored before.
    if (!m_saved && m_session.connected())
        saveUserState(false);
}

void frmDaily::buildWidgets() {
    auto* panel = new QFrame;
    panel->setObjectName(QStringLiteral("picPanel"));
    panel->setAutoFillBackground(true);
    QPalette white = panel->palette();
    white.setColor(QPalette::Window, Qt::white);
    panel->setPalette(white);
    panel->setFrameShape(QFrame::StyledPanel);

    auto* picture = new QLabel;
    picture->setObjectName(QStringLiteral("imgTip"));
    const QIcon icon = QIcon::fromTheme(QStringLiteral("dialog-information"),
                                        style()->standardIcon(QStyle::SP_MessageBoxInformation));
    picture->setPixmap(icon.pixmap(32, 32));
    picture->setFixedSize(36, 36);

    auto* heading = new QLabel(QStringLiteral("你知道吗？"));
    heading->setObjectName(QStringLiteral("lblHeading"));
    heading->setFont(QFont(QStringLiteral("黑体"), 12));
    heading->setStyleSheet(QStringLiteral("color: #DF9711"));

    lblInfo = new QLabel;
    lblInfo->setObjectName(QStringLiteral("lblInfo"));
    lblInfo->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblInfo->setStyleSheet(QStringLiteral("color: #008080"));

    auto* line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setStyleSheet(QStringLiteral("color: #C0C0C0"));

    lblContent = new QLabel;
    lblContent->setObjectName(QStringLiteral("lblContent"));
    QFont song(QStringLiteral("宋体"));
    song.setPointSizeF(10.5);
    lblContent->setFont(song);
    lblContent->setWordWrap(true);
    lblContent->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblContent->setTextFormat(Qt::PlainText);
    // A long tip scrolls rather than being cut off.
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setWidget(lblContent);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    lblContent->setAutoFillBackground(false);

    auto* headRow = new QHBoxLayout;
    headRow->addWidget(heading);
    headRow->addStretch();
    headRow->addWidget(lblInfo);
    auto* textColumn = new QVBoxLayout;
    textColumn->setSpacing(4);
    textColumn->addLayout(headRow);
    textColumn->addWidget(line);
    textColumn->addWidget(scroll, 1);
    auto* panelLayout = new QHBoxLayout(panel);
    panelLayout->setContentsMargins(8, 8, 8, 6);
    panelLayout->addWidget(picture, 0, Qt::AlignTop);
    panelLayout->addLayout(textColumn, 1);

    chkAuto = new QCheckBox(QStringLiteral("启动时显示(&S)"));
    chkAuto->setObjectName(QStringLiteral("chkAuto"));
    // Its text shown whole, access key included.
    chkAuto->setMinimumWidth(chkAuto->sizeHint().width());
    cmdPrevious = new QPushButton(QStringLiteral("上 条(&P)"));
    cmdPrevious->setObjectName(QStringLiteral("cmdPrevious"));
    cmdNext = new QPushButton(QStringLiteral("下 条(&N)"));
    cmdNext->setObjectName(QStringLiteral("cmdNext"));
    cmdNext->setDefault(true);
    cmdExit = new QPushButton(QStringLiteral("关 闭(&C)"));
    cmdExit->setObjectName(QStringLiteral("cmdExit"));
    connect(cmdPrevious, &QPushButton::clicked, this, [this] { cmdPrevious_Click(); });
    connect(cmdNext, &QPushButton::clicked, this, [this] { cmdNext_Click(); });
    connect(cmdExit, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(chkAuto);
    buttons->addStretch();
    buttons->addWidget(cmdPrevious);
    buttons->addWidget(cmdNext);
    buttons->addWidget(cmdExit);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(panel, 1);
    layout->addLayout(buttons);

    // The arrow keys page through the tips whichever control has the focus.
    for (QWidget* control : {static_cast<QWidget*>(chkAuto), static_cast<QWidget*>(cmdPrevious),
                             static_cast<QWidget*>(cmdNext), static_cast<QWidget*>(cmdExit)})
        control->installEventFilter(this);
}

namespace {
// How long the tip waits for its owner to become active before it shows anyway.
constexpr int kOwnerActivationWait = 1500;

// The places being stored, by data file and user: a tip opened again before its row is
// written continues from here rather than from the row.
struct PendingSave {
    DailyTips::UserState state;
    int number = 0; // which save of this key: only the last one's end removes it
};
QHash<QString, PendingSave>& pendingSaves() {
    static QHash<QString, PendingSave> saves;
    return saves;
}
QString pendingKey(const Session& session) {
    return session.db().path() + QLatin1Char('\n') + session.userName();
}
} // namespace

frmDaily* frmDaily::showOwned(QWidget* owner, const Session& session) {
    // One tip window at a time: asking again brings the open one forward.
    static QPointer<frmDaily> open;
    if (open && open->isVisible()) {
        open->raise();
        open->activateWindow();
        return open;
    }
    auto* window = new frmDaily(session, owner);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->loadWindow();
    open = window;
    if (owner && !owner->isActiveWindow()) {
        // At login the main window shows itself after its load, the window manager
        // activates it a little later, and then again when the login window closes: each
        // time, the tip comes above it with the keyboard. After a short while a click on
        // the main window keeps the keyboard there.
        auto follow = std::make_shared<QMetaObject::Connection>();
        *follow = window->connect(qApp, &QGuiApplication::focusWindowChanged, window,
                                  [window, owner](QWindow* focused) {
                                      if (focused && owner->windowHandle() == focused)
                                          window->showOverOwner();
                                  });
        QTimer::singleShot(kOwnerActivationWait, window, [window, follow] {
            QObject::disconnect(*follow);
            if (!window->isVisible())
                window->showOverOwner();
        });
    } else {
        window->showOverOwner();
    }
    return window;
}

void frmDaily::showOverOwner() {
    if (const QWidget* owner = parentWidget())
        move(onScreenOver(this, owner));
    bringToFront(this);
    cmdNext->setFocus();
}

void frmDaily::loadWindow() {
    m_saved = false;
    DailyTips::UserState state;
    try {
        const auto pending = pendingSaves().constFind(pendingKey(m_session));
        state = pending != pendingSaves().cend() ? pending->state
                                                 : DailyTips::load(m_session.db(), m_session.userName());
    } catch (const AppError& error) {
        reportError(m_session, error,
                    {QStringLiteral("日有所进--读取用户设置"), QString(), nullptr, ReportVariant::Full});
    }
    currDaily = state.lastDaily;
    chkAuto->setChecked(state.showDaily);
    showTip(currDaily + 1);
}

void frmDaily::showTip(int number) {
    const QString ini = DailyTips::iniPath();
    const int total = DailyTips::total(ini);
    currDaily = DailyTips::wrap(number, total);
    lblInfo->setText(DailyTips::positionText(currDaily, total));
    lblContent->setText(QStringLiteral("    ") + DailyTips::text(currDaily, ini));
}

bool frmDaily::handleKey(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Down:
    case Qt::Key_Right:
        cmdNext_Click();
        return true;
    case Qt::Key_Up:
    case Qt::Key_Left:
        cmdPrevious_Click();
        return true;
    default:
        return false;
    }
}

bool frmDaily::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && handleKey(static_cast<QKeyEvent*>(event)))
        return true;
    return QDialog::eventFilter(watched, event);
}

void frmDaily::keyPressEvent(QKeyEvent* event) {
    if (!handleKey(event))
        QDialog::keyPressEvent(event);
}

void frmDaily::saveUserState(bool reportFailure) {
    if (m_saved)
        return;
    m_saved = true;
    // Written off the window's thread: closing the tip never waits for the disk.
    const QString key = pendingKey(m_session);
    const DailyTips::UserState state{currDaily, chkAuto->isChecked()};
    PendingSave& pending = pendingSaves()[key];
    pending.state = state;
    const int number = ++pending.number;
    BackgroundWrites::start(
        m_session,
        [userName = m_session.userName(), state](Database& db) { DailyTips::save(db, userName, state); },
        [session = m_session, key, number, reportFailure](const std::optional<AppError>& failure) {
            const auto found = pendingSaves().find(key);
            if (found != pendingSaves().end() && found->number == number)
                pendingSaves().erase(found);
            if (failure && reportFailure)
                reportError(
                    session, *failure,
                    {QStringLiteral("日有所进--保存用户设置"), QString(), nullptr, ReportVariant::Full});
        });
}

void frmDaily::done(int result) {
    saveUserState(true);
    QDialog::done(result);
    // The keys of the window below work at once, without a click on it first.
    giveFocusBack(parentWidget());
}
