// The rolling draw: building the window and its load.
#include "frmCqRand.h"

#include "AppError.h"
#include "ControlName.h"
#include "ErrorReport.h"
#include "Help.h"
#include "LotDrawStore.h"
#include "LotHistoryStore.h"
#include "LotLevels.h"
#include "LotWindowParts.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

using LotWindowParts::pixels;

namespace {

QFrame* line() {
    auto* frame = new QFrame;
    frame->setFrameShape(QFrame::HLine);
    frame->setFrameShadow(QFrame::Sunken);
    return frame;
}

QLabel* label(int pointSize, const QString& colour, Qt::Alignment alignment) {
    auto* result = new QLabel;
    // The values shown are typed by users: never markup.
    result->setTextFormat(Qt::PlainText);
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(pointSize);
    font.setBold(true);
    result->setFont(font);
    result->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(colour));
    result->setAlignment(alignment);
    return result;
}

} // namespace

frmCqRand::frmCqRand(const Session& session, const QString& drawName, const QStringList& values,
                     QWidget* parent)
    : QDialog(parent,
              Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_session(session)
    , m_draw(drawName)
    , m_picker(values) {
    setObjectName(QStringLiteral("frmCqRand"));
    setWindowTitle(QStringLiteral("抽签"));
    Help::setTopic(this, 907);
    lblCQ = LotWindowParts::heading(drawName);
    lblCQ->setObjectName(QStringLiteral("lblCQ"));
    lblInfo = label(14, QStringLiteral("#404040"), Qt::AlignRight | Qt::AlignVCenter);
    lblResult = label(14, QStringLiteral("#404040"), Qt::AlignLeft | Qt::AlignTop);
    lblResult->setWordWrap(true);
    Timer1 = new QTimer(this);
    Timer1->setInterval(200);
    connect(Timer1, &QTimer::timeout, this, &frmCqRand::Timer1_Timer);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(pixels(120), 6, pixels(120), 8);
    layout->addWidget(lblCQ);
    layout->addWidget(line());
    layout->addWidget(lblInfo);
    layout->addWidget(lblResult);
    layout->addWidget(buildStage(), 1);
    layout->addWidget(line());
    layout->addWidget(buildButtons());
    setFixedSize(pixels(8175), pixels(5985));
    nameControls({{lblInfo, "lblInfo"},
                  {lblResult, "lblResult"},
                  {lblShow, "lblShow"},
                  {lblShow2, "lblShow2"},
                  {cmdStart, "cmdStart"},
                  {cmdStop, "cmdStop"},
                  {picSave, "picSave"},
                  {cmdSave, "cmdSave"},
                  {cmdCancel, "cmdCancel"},
                  {chkShow, "chkShow"},
                  {chkSave, "chkSave"},
                  {cmdExit, "cmdExit"},
                  {Timer1, "Timer1"}});
    nameControlArray(lblMove, "lblMove");
    // The window opens with the keys on its start command: Enter starts the draw.
    cmdStart->setFocus();
}

QWidget* frmCqRand::buildStage() {
    auto* stage = new QWidget;
    auto* grid = new QGridLayout(stage);
    grid->setContentsMargins(0, 0, 0, 0);
    auto* rows = new QWidget;
    auto* rowLayout = new QVBoxLayout(rows);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    rowLayout->setSpacing(0);
    for (QLabel*& row : lblMove) {
        row = label(14, QStringLiteral("#C00000"), Qt::AlignCenter);
        row->setText(QStringLiteral("*"));
        row->hide();
        rowLayout->addWidget(row);
    }
    lblShow2 = label(42, QStringLiteral("#808080"), Qt::AlignCenter);
    lblShow2->setContentsMargins(0, 0, 2, 2);
    lblShow = label(42, QStringLiteral("#C00000"), Qt::AlignCenter);
    lblShow->setContentsMargins(2, 2, 0, 0);
    lblShow->setObjectName(QStringLiteral("lblShow"));
    lblShow2->hide();
    lblShow->hide();
    // The picked value lies over its grey shadow, where the rows roll.
    grid->addWidget(rows, 0, 0);
    grid->addWidget(lblShow2, 0, 0);
    grid->addWidget(lblShow, 0, 0);
    return stage;
}

QWidget* frmCqRand::buildButtons() {
    chkShow = new QCheckBox(QStringLiteral("显示信息(&I)"));
    chkShow->setChecked(true);
    chkSave = new QCheckBox(QStringLiteral("记忆模式(&O)"));
    chkSave->setToolTip(QStringLiteral("选中该选项，则系统将记忆住当前已抽取的签，下次重新运行抽签时可自动恢"
                                       "复到上次的状态。如果不选中，则系统退出抽签"
                                       "界面后就失去了抽签状态（已保存的抽签结果仍会保存在历史记录中）。"));
    connect(chkShow, &QCheckBox::clicked, this, &frmCqRand::chkShow_Click);
    connect(chkSave, &QCheckBox::clicked, this, &frmCqRand::chkSave_Click);
    auto* checks = new QVBoxLayout;
    checks->setSpacing(2);
    checks->addWidget(chkShow);
    checks->addWidget(chkSave);

    cmdStart = new QPushButton(QStringLiteral("开始滚动(&S)"));
    cmdStop = new QPushButton(QStringLiteral("停止滚动(&S)"));
    cmdStop->hide();
    for (QPushButton* button : {cmdStart, cmdStop})
        button->setMinimumSize(pixels(1800), pixels(450));
    picSave = new QWidget;
    cmdSave = new QPushButton(QStringLiteral("保存(&S)"));
    cmdCancel = new QPushButton(QStringLiteral("取消(&C)"));
    auto* saveLayout = new QHBoxLayout(picSave);
    saveLayout->setContentsMargins(0, 0, 0, 0);
    saveLayout->addWidget(cmdSave);
    saveLayout->addWidget(cmdCancel);
    picSave->hide();
    cmdExit = new QPushButton(QStringLiteral("关 闭(&X)  "));
    cmdExit->setFlat(true);
    cmdExit->setToolTip(QStringLiteral("关闭本窗体"));
    for (QPushButton* button : {cmdStart, cmdStop, cmdSave, cmdCancel, cmdExit})
        button->setAutoDefault(false);
    connect(cmdStart, &QPushButton::clicked, this, &frmCqRand::cmdStart_Click);
    connect(cmdStop, &QPushButton::clicked, this, &frmCqRand::cmdStop_Click);
    connect(cmdSave, &QPushButton::clicked, this, &frmCqRand::cmdSave_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmCqRand::cmdCancel_Click);
    connect(cmdExit, &QPushButton::clicked, this, &QWidget::close);

    auto* bar = new QWidget;
    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(checks, 1);
    layout->addWidget(cmdStart);
    layout->addWidget(cmdStop);
    layout->addWidget(picSave);
    layout->addStretch(1);
    layout->addWidget(cmdExit, 0, Qt::AlignBottom);
    return bar;
}

void frmCqRand::showModalOver(QWidget* owner, const Session& session, const QString& drawName,
                              const QStringList& values, const QIcon& icon) {
    frmCqRand window(session, drawName, values, owner);
    window.setWindowIcon(icon);
    window.loadWindow();
    window.exec();
}

void frmCqRand::loadWindow() {
    chkSave->setEnabled(LotLevels::mayChangeMemoryMode(m_session.userLevel()));
    lblResult->clear();
    showCount();
    for (int slot = 0; slot < kRows; ++slot)
        m_rollSlots.append(m_picker.anyValue());
    try {
        chkSave->setChecked(LotDrawStore::saveMode(m_session.db(), m_draw));
        if (chkSave->isChecked())
            restore();
        chkShow->setChecked(LotHistoryStore::showValues(m_session.db()));
    } catch (const AppError& error) {
        LotWindowParts::report(m_session, error, QStringLiteral("抽签小工具--抽签状体装载cqRand_Load"));
    }
}

void frmCqRand::restore() {
    lblResult->clear();
    for (const QString& value : LotHistoryStore::remembered(m_session.db(), m_draw)) {
        lblResult->setText(lblResult->text() + value + QStringLiteral(", "));
        m_picker.markDrawn(value);
    }
    m_showDrawn = true;
    showCount();
    endTest();
}

void frmCqRand::showCount() {
    const QString total = QStringLiteral("共%1个签").arg(m_picker.values().size());
    lblInfo->setText(m_showDrawn ? total + QStringLiteral(" 已抽取%1个").arg(m_picker.drawn().size())
                                 : total);
}

void frmCqRand::endTest() {
    if (!m_picker.isOver())
        return;
    cmdStart->setEnabled(false);
    cmdStart->setText(QStringLiteral("签已全部抽完"));
}

bool frmCqRand::rolling() const {
    return Timer1->isActive();
}
