/*
 * Lays out a tick box and a Tab-leaving date picker in one row; the tick decides whether value()
 * yields the picker's date, and showState() disables the picker and hides its text while unticked.
 * A change of either the tick or the date emits changed(), so callers follow a single signal. The
 * date is kept while unticked, so ticking again brings it back.
 */
#include "OptionalDateEdit.h"

#include "TabLeavingDateEdit.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QHBoxLayout>

OptionalDateEdit::OptionalDateEdit(QWidget* parent)
    : QWidget(parent)
    , m_check(new QCheckBox(this))
    , m_date(new TabLeavingDateEdit(this)) {
    m_date->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    m_date->setCalendarPopup(true);
    m_date->setMinimumDate(QDate(1753, 1, 1));
    m_date->setMaximumDate(QDate(9999, 12, 31));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(m_check);
    layout->addWidget(m_date, 1);
    // Focus given to the whole widget goes to the tick box, so tabbing in lands on the tick rather
    // than on the date.
    setFocusProxy(m_check);
    // toggled fires only when the state really changes, so setChecked with the current state emits
    // nothing.
    connect(m_check, &QCheckBox::toggled, this, [this] {
        showState();
        emit changed();
    });
    connect(m_date, &QDateEdit::dateChanged, this, [this] { emit changed(); });
    // The starting look has to be applied by hand, because no toggled signal comes for the initial
    // unticked state.
    showState();
}

bool OptionalDateEdit::isChecked() const {
    return m_check->isChecked();
}

void OptionalDateEdit::setChecked(bool checked) {
    m_check->setChecked(checked);
}

QDate OptionalDateEdit::date() const {
    return m_date->date();
}

void OptionalDateEdit::setDate(const QDate& date) {
    m_date->setDate(date);
}

// Empty whenever unticked, even though date() still returns the kept date.
std::optional<QDate> OptionalDateEdit::value() const {
    if (!m_check->isChecked())
        return std::nullopt;
    return m_date->date();
}

void OptionalDateEdit::showState() {
    // An unticked picker keeps its date but shows none of it.
    m_date->setEnabled(m_check->isChecked());
    // A transparent text colour hides the date without clearing it; an empty sheet restores the
    // normal look.
    m_date->setStyleSheet(m_check->isChecked() ? QString()
                                               : QStringLiteral("QDateEdit { color: transparent; }"));
}
