#pragma once

#include <QDialog>
#include <QString>
#include <QUrl>

class QLabel;
class QPlainTextEdit;
class QPushButton;

// The e-mail address list: the addresses of a set of suppliers, ready to be
// copied or handed to the mail program, and the suppliers without an address.
// Its callers fill txtAddress and strAddress with the address list
// ("name<address>;" entries), strAddress2 with the bare list ("address;"
// entries) and txtName with the names without an address, then show it modally.
class frmEmailAddress : public QDialog {
    Q_OBJECT
public:
    explicit frmEmailAddress(QWidget* parent = nullptr);

    // Longer mail links are cut or refused by mail programs and browsers.
    static constexpr int maxMailLinkLength = 2000;
    // "mailto:" and the text, percent-encoded (the ";" between addresses and the "@" stay as they are).
    static QUrl mailLink(const QString& addresses);

    QLabel* Label1[2];
    QPlainTextEdit* txtAddress;
    QPlainTextEdit* txtName;
    QPushButton* cmdChange;
    QPushButton* cmdSend;

    QString strAddress;
    QString strAddress2;

    void cmdChange_Click();
    void cmdSend_Click();
};
