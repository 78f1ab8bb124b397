/*
 * Builds unparented form widgets; each becomes owned by the form's widget once it is added to a
 * layout there.
 */
#include "FormWidgets.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace FormWidgets {

QLineEdit* lineEdit(int maxLength) {
    auto* box = new QLineEdit;
    box->setMaxLength(maxLength);
    return box;
}

QComboBox* dropDownList(int minimumCharacters) {
    auto* box = new QComboBox;
    // The box's width comes from a set number of characters plus room for an icon, not from its
    // longest entry, so a long name cannot widen the form.
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    box->setMinimumContentsLength(minimumCharacters);
    return box;
}

QLabel* fieldLabel(const QString& text, QWidget* buddy) {
    auto* label = new QLabel;
    // Some captions are labels the office named: never markup.
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Without a buddy, the caption's access key moves focus nowhere.
    if (buddy)
        label->setBuddy(buddy);
    return label;
}

} // namespace FormWidgets
