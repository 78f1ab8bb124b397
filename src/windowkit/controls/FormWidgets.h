#pragma once

class QComboBox;
class QLabel;
class QLineEdit;
class QString;
class QWidget;

// The small widgets the supplier editor and the advanced searches are built from.
namespace FormWidgets {

QLineEdit* lineEdit(int maxLength);
// A drop-down list wide enough for `minimumCharacters` characters.
QComboBox* dropDownList(int minimumCharacters);
// A caption aligned to its box on the right, with the box as its buddy.
QLabel* fieldLabel(const QString& text, QWidget* buddy = nullptr);

} // namespace FormWidgets
