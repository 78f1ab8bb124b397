#pragma once

#include <QDate>
#include <QWidget>
#include <optional>

class QCheckBox;
class QDateEdit;

// A date that may be left out: a tick box beside a date picker. While unticked
// the picker shows nothing and the value is empty, but it keeps its date, so
// that ticking it again offers that date.
class OptionalDateEdit : public QWidget {
    Q_OBJECT
public:
    explicit OptionalDateEdit(QWidget* parent = nullptr);

    bool isChecked() const;
    void setChecked(bool checked);
    // The date the picker holds, ticked or not.
    QDate date() const;
    void setDate(const QDate& date);
    // The date when ticked; empty otherwise.
    std::optional<QDate> value() const;

    QCheckBox* checkBox() const { return m_check; }

signals:
    // The tick or the date changed, by the user or by code.
    void changed();

private:
    void showState();

    QCheckBox* m_check;
    QDateEdit* m_date;
};
