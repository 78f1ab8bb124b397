#pragma once

#include <QDialog>

// The about box: the program's name, version and maker.
class frmAbout : public QDialog {
    Q_OBJECT
public:
    explicit frmAbout(QWidget* parent = nullptr);

    // Shows the box modally over `owner`.
    static void showAbout(QWidget* owner);
};
