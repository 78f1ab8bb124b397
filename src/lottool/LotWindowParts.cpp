#include "LotWindowParts.h"

#include "Clock.h"
#include "DateTimeText.h"
#include "ErrorReport.h"
#include "ListView.h"
#include "ToolBarKeys.h"

#include <QLabel>
#include <QStatusBar>
#include <QToolBar>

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

QToolBar* toolBar() {
    auto* bar = new QToolBar;
    bar->setObjectName(QStringLiteral("Toolbar1"));
    bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    bar->setIconSize(QSize(24, 24));
    ToolBarKeys::reachByTab(bar);
    return bar;
}

QLabel* heading(const QString& text) {
    auto* label = new QLabel;
    label->setTextFormat(Qt::PlainText); // a draw's name as typed
    label->setText(text);
    label->setObjectName(QStringLiteral("lblCQ"));
    label->setAlignment(Qt::AlignCenter);
    QFont font(QStringLiteral("华文中宋"), 18, QFont::Bold);
    label->setFont(font);
    return label;
}

void report(const Session& session, const AppError& error, const QString& location) {
    ErrorContext context;
    context.location = location;
    reportError(session, error, context);
}

} // namespace LotWindowParts
