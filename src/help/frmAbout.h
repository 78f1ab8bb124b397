#pragma once

#include <QDialog>
#include <QUrl>
#include <functional>

class QLabel;
class QPushButton;

// The about box: the program's name and version, its maker, the terms of use
// and a link to the maker's home page.
class frmAbout : public QDialog {
    Q_OBJECT
public:
    explicit frmAbout(QWidget* parent = nullptr);

    // Shows the box modally over `owner`.
    static void showAbout(QWidget* owner);

    // The main window's command that opens the terms-of-use document; the
    // help windows' registration sets it.
    static void setTermsCommand(std::function<void()> command);

    // The program title followed by the major version and ".01".
    static QString nameText();
    // The maker's home page, told which product and version asks.
    static QUrl homePageUrl();

    void cmdLis_Click();
    void Label3_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLabel* lblName;
    QLabel* theDate;
    QLabel* Label3;
    QPushButton* cmdLis;
    QPushButton* cmdOk;
};
