#pragma once

#include "EmailAddressList.h"

#include <QDialog>
#include <QString>
#include <QUrl>

class QLabel;
class QPlainTextEdit;
class QPushButton;

// The e-mail address list: the addresses of a set of suppliers, ready to be
// copied or handed to the mail program, and the suppliers without an address.
// Its callers hand it the lists with setLists, then show it modally.
class frmEmailAddress : public QDialog {
    Q_OBJECT
public:
    explicit frmEmailAddress(QWidget* parent = nullptr);

    // Longer mail links are cut or refused by mail programs and browsers.
    static constexpr int maxMailLinkLength = 2000;
    // "mailto:" and the text, percent-encoded (the ";" between addresses and the "@" stay as they are).
    static QUrl mailLink(const QString& addresses);

    // Shows the address list ("name<address>;" entries) and the names without an
    // address; the bare list ("address;" entries) is the change button's other format.
    void setLists(const EmailAddressList::Lists& lists);
    const EmailAddressList::Lists& lists() const { return m_lists; }

    void cmdChange_Click();
    void cmdSend_Click();

private:
    QLabel* Label1[2];
    QPlainTextEdit* txtAddress;
    QPlainTextEdit* txtName;
    QPushButton* cmdChange;
    QPushButton* cmdSend;

    EmailAddressList::Lists m_lists;
};
