#include "RestoreProgress.h"

#include "ProgressForNextFrame.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <cstdlib>

namespace {

std::function<void(const QString&, int)> shownHandler;

// The work tells each thousandth; a bar painted this often looks as smooth. Every paint of a
// window waits for the display server to have taken the window's last picture (a round trip),
// which on a busy machine may take hundreds of milliseconds: painting each value as told, the
// values queued during one wait made the next waits, one after the other.
constexpr int kPaintEveryMs = 250;
// As QProgressBar itself, a value is painted once the bar moves a visible piece (about
// a chunk of the bar): fewer paints, each of them a round trip.
constexpr int kLeastMove = 25;

} // namespace

void RestoreProgress::setShownHandlerForTesting(
    std::function<void(const QString& text, int permille)> shown) {
    shownHandler = std::move(shown);
}

RestoreProgress::RestoreProgress(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_text(new QLabel(this))
    , m_bar(new QProgressBar(this))
    , m_cancel(new QPushButton(QStringLiteral("取消"), this)) {
    setObjectName(QStringLiteral("RestoreProgress"));
    setWindowTitle(QStringLiteral("恢复数据"));
    setWindowModality(Qt::ApplicationModal);
    m_text->setObjectName(QStringLiteral("lblStep"));
    m_bar->setObjectName(QStringLiteral("ProgressBar1"));
    m_bar->setRange(0, 1000);
    m_bar->setTextVisible(false);
    m_cancel->setObjectName(QStringLiteral("cmdCancel"));
    m_cancel->hide();
    m_paced.setSingleShot(true);
    m_paced.setInterval(kPaintEveryMs);
    connect(&m_paced, &QTimer::timeout, this, [this] {
        if (movedEnough())
            paintWanted();
    });
    connect(m_cancel, &QPushButton::clicked, this, [this] {
        m_cancelRequested = true;
        m_cancel->setEnabled(false);
    });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_text);
    layout->addWidget(m_bar);
    layout->addWidget(m_cancel, 0, Qt::AlignRight);
    setMinimumWidth(360);
}

void RestoreProgress::showStep(const QString& text, int permille) {
    m_wanted = permille;
    const bool newStep = isHidden() || m_text->text() != text;
    if (m_text->text() != text)
        m_text->setText(text);
    if (isHidden())
        show();
    if (newStep || (!m_paced.isActive() && movedEnough()))
        paintWanted();
    if (shownHandler)
        shownHandler(text, permille);
}

bool RestoreProgress::movedEnough() const {
    const int painted = m_bar->value();
    return std::abs(m_wanted - painted) >= kLeastMove ||
           (m_wanted == m_bar->maximum() && painted != m_wanted);
}

void RestoreProgress::paintWanted() {
    setProgressForNextFrame(m_bar, m_wanted);
    m_paced.start();
}

void RestoreProgress::offerCancel(bool offered) {
    m_cancelRequested = false;
    m_cancel->setEnabled(offered);
    m_cancel->setVisible(offered);
}

void RestoreProgress::closeEvent(QCloseEvent* event) {
    // The files are half-way through: the restore ends the window itself.
    event->ignore();
}

void RestoreProgress::keyPressEvent(QKeyEvent* event) {
    // Escape would reject the dialog.
    event->ignore();
}
