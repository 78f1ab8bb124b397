#pragma once

#include "EmailAddressList.h"

#include <QDialog>
#include <QString>
#include <QUrl>

class EntryTextView;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

// The e-mail address list: the addresses of a set of suppliers, ready to be
// copied or handed to the mail program, and the suppliers without an address.
// Its callers hand it the lists with setLists, then show it modally, or show it
// at once while the lists are built (showFilling) and hand them over then. A list
// up to kEditableBytes is shown in a text box the user may edit; a longer one
// (thousands of suppliers) in a view that lays out only what is on screen, to
// be selected and copied.
class frmEmailAddress : public QDialog {
    Q_OBJECT
public:
    explicit frmEmailAddress(QWidget* parent = nullptr);

    // Longer mail links are cut or refused by mail programs and browsers.
    static constexpr int maxMailLinkLength = 2000;
    // "mailto:" and the text, percent-encoded (the ";" between addresses and the "@" stay as they are).
    static QUrl mailLink(const QString& addresses);

    static constexpr qsizetype kEditableBytes = 64 * 1024;

    // Shows the address list ("name<address>;" entries) and the names without an
    // address; the bare list ("address;" entries) is the change button's other format.
    // Enables the window's lists and buttons, and hides the bar showFilling showed.
    void setLists(EmailAddressList::Lists lists);
    // Until setLists: the lists empty and disabled, the buttons disabled, the bar shown.
    void showFilling();
    bool filled() const { return m_filled; }
    // Counts the suppliers read while the window fills.
    QProgressBar* progressBar() const { return ProgressBar; }
    const EmailAddressList::Lists& lists() const { return m_lists; }
    // The address list's text as shown (or as the user edited it).
    QString addressText() const;

    void cmdChange_Click();
    void cmdSend_Click();

private:
    using Kind = EmailAddressList::Lists::Kind;
    // Shows a list in its text box, or in its view when it is long.
    void showList(QPlainTextEdit* box, EntryTextView* view, Kind kind);
    bool isLong(Kind kind) const { return m_lists.utf8Size(kind) > kEditableBytes; }
    void selectAllAddresses();

    QLabel* Label1[2];
    QPlainTextEdit* txtAddress;
    EntryTextView* viewAddress;
    QPlainTextEdit* txtName;
    EntryTextView* viewName;
    QPushButton* cmdChange;
    QPushButton* cmdSend;
    QProgressBar* ProgressBar;

    EmailAddressList::Lists m_lists;
    Kind m_shownAddresses = Kind::Addresses;
    bool m_filled = true;
};
