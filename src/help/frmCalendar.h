#pragma once

#include <QDate>
#include <QDialog>
#include <array>

class QCalendarWidget;

// Six months side by side around the present one: calendar 2 holds the
// chosen date, calendar k the month k - 2 months from it.
class frmCalendar : public QDialog {
    Q_OBJECT
public:
    explicit frmCalendar(QWidget* parent = nullptr);

    // Shows the calendar modally over `owner`.
    static void showCalendar(QWidget* owner);

    // Sets calendar 2 to `date` and the others around it.
    void loadWindow(const QDate& date);
    QCalendarWidget* monthView(int index) const { return MonthView1[size_t(index)]; }

    // `date` moved by `months` whole months; a day past the end of the
    // target month becomes its last day.
    static QDate monthsFrom(const QDate& date, int months);

private:
    void followCalendar2();
    void calendar2PageChanged(int year, int month);

    std::array<QCalendarWidget*, 6> MonthView1{};
    // The month and year calendar 2 showed before its last change.
    int m_year = 0;
    int m_month = 0;
};
