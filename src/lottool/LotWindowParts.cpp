#include "LotWindowParts.h"

#include "Clock.h"
#include "DateTimeText.h"
#include "ErrorReport.h"
#include "ListView.h"
#include "frmMain.h"

#include <QLabel>
#include <QStatusBar>

namespace LotWindowParts {

QStatusBar* statusBar(QLabel** countPanel) {
    auto* bar = new QStatusBar;
    bar->setSizeGripEnabled(false);
    *countPanel = new QLabel;
    bar->addWidget(*countPanel, 1);
    auto* date = new QLabel(dateText(currentDateTime().date()));
    date->setToolTip(QStringLiteral("当前日期"));
    bar->addPermanentWidget(date);
    return bar;
}

QLabel* heading(const QString& text) {
    auto* label = new QLabel(text);
    label->setObjectName(QStringLiteral("lblCQ"));
    label->setAlignment(Qt::AlignCenter);
    QFont font(QStringLiteral("华文中宋"), 18, QFont::Bold);
    label->setFont(font);
    return label;
}

void takeMainListLook(QWidget* list) {
    if (frmMain* main = frmMain::instance())
        list->setStyleSheet(main->lstView->styleSheet());
}

void report(const AppError& error, const QString& location) {
    ErrorContext context;
    context.location = location;
    reportError(error, context);
}

} // namespace LotWindowParts
