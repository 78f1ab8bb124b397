#pragma once

#include <QMessageBox>
#include <functional>
#include <memory>

// Every message box of the program goes through here, so that tests can answer
// them and read back what was shown.
namespace MessageBox {

enum class Icon { None, Information, Warning, Critical, Question };

struct Request {
    QString text;
    QMessageBox::StandardButtons buttons;
    Icon icon;
    QString title; // the box's own title; empty shows the program's title
    QMessageBox::StandardButton defaultButton;
};

using Handler = std::function<QMessageBox::StandardButton(const Request&)>;

QMessageBox::StandardButton show(const QString& text, QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                 Icon icon = Icon::None, const QString& title = QString(),
                                 QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);

// Common shapes.
void warning(const QString& text, const QString& title = QString());
void error(const QString& text, const QString& title = QString());
void information(const QString& text, const QString& title = QString());

// The real box for a request, as it is shown: the text always as plain text, the
// box wide enough that the window manager shows its whole title.
std::unique_ptr<QMessageBox> makeBox(const Request& request, QWidget* parent = nullptr);

// Replaces the real boxes; an empty handler restores them.
void setHandler(Handler handler);

} // namespace MessageBox
