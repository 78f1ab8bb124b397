#include "frmCalendar.h"

#include "Clock.h"
#include "Help.h"
#include "MenuIcons.h"
#include "WindowGeometry.h"

#include <QCalendarWidget>
#include <QGridLayout>
#include <QLocale>
#include <QSignalBlocker>

frmCalendar::frmCalendar(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("frmCalendar"));
    setWindowTitle(QStringLiteral("日历"));
    Help::setTopic(this, 1103);
    setWindowIcon(MenuIcons::icon(QStringLiteral("CALENDAR")));
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(8, 8, 8, 8);
    grid->setSpacing(8);
    for (int k = 0; k < 6; ++k) {
        auto* view = new QCalendarWidget;
        view->setObjectName(QStringLiteral("MonthView1(%1)").arg(k));
        view->setLocale(QLocale(QLocale::Chinese, QLocale::China));
        view->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
        view->setGridVisible(false);
        view->setFirstDayOfWeek(Qt::Sunday);
        view->setHorizontalHeaderFormat(QCalendarWidget::SingleLetterDayNames);
        grid->addWidget(view, k / 2, k % 2);
        MonthView1[size_t(k)] = view;
    }
    connect(MonthView1[2], &QCalendarWidget::selectionChanged, this, [this] { followCalendar2(); });
    connect(MonthView1[2], &QCalendarWidget::currentPageChanged, this,
            [this](int year, int month) { calendar2PageChanged(year, month); });
    setFixedSize(twipsToPixels(9690), twipsToPixels(7245));
}

void frmCalendar::showCalendar(QWidget* owner) {
    frmCalendar window(owner);
    window.loadWindow(currentDateTime().date());
    window.exec();
}

QDate frmCalendar::monthsFrom(const QDate& date, int months) {
    return date.addMonths(months);
}

void frmCalendar::loadWindow(const QDate& date) {
    {
        const QSignalBlocker block(MonthView1[2]);
        MonthView1[2]->setSelectedDate(date);
        MonthView1[2]->setCurrentPage(date.year(), date.month());
    }
    m_year = 0;
    m_month = 0;
    followCalendar2();
}

void frmCalendar::followCalendar2() {
    const QDate date = MonthView1[2]->selectedDate();
    // A day picked within the month shown leaves the other five alone.
    if (date.year() == m_year && date.month() == m_month)
        return;
    m_year = date.year();
    m_month = date.month();
    for (int k = 0; k < 6; ++k) {
        if (k == 2)
            continue;
        const QDate moved = monthsFrom(date, k - 2);
        MonthView1[size_t(k)]->setSelectedDate(moved);
        MonthView1[size_t(k)]->setCurrentPage(moved.year(), moved.month());
    }
}

void frmCalendar::calendar2PageChanged(int year, int month) {
    // The scroll arrows carry the chosen day along to the new month, so that
    // the other calendars follow as they do when a day is picked.
    const QDate selected = MonthView1[2]->selectedDate();
    if (selected.year() == year && selected.month() == month)
        return;
    const QDate first(year, month, 1);
    MonthView1[2]->setSelectedDate(QDate(year, month, qMin(selected.day(), first.daysInMonth())));
}
