#include "RestoreProgress.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

std::function<void(const QString&, int)> shownHandler;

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
    m_text->setText(text);
    m_bar->setValue(permille);
    if (isHidden())
        show();
    if (shownHandler)
        shownHandler(text, permille);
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
