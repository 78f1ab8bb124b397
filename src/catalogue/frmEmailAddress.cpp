/*
 * Shows two lists held in EmailAddressList::Lists: the suppliers' addresses and the suppliers with
 * no address. Each list goes to an editable text box, or to an EntryTextView when its UTF-8 size
 * exceeds kEditableBytes; the view asks for slices of text from m_lists as it needs them.
 * showFilling disables the window and shows a busy bar until setLists stores the lists and picks
 * box or view for each. The change button switches the address format, and the send button hands a
 * mailto link to the desktop. When the link is too long, or no program opens it, a message appears
 * and the addresses are selected for copying.
 */
#include "frmEmailAddress.h"

#include "ControlName.h"
#include "Desktop.h"
#include "EntryTextView.h"
#include "Help.h"
#include "MenuIcons.h"
#include "MessageBox.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

frmEmailAddress::frmEmailAddress(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("frmEmailAddress"));
    setWindowTitle(QStringLiteral("邮件地址列表"));
    Help::setTopic(this, 4);
    setWindowIcon(MenuIcons::icon(QStringLiteral("MAIL")));

    Label1[0] = new QLabel(QStringLiteral("当前供应商搜索结果电子邮件地址列表:"), this);
    txtAddress = new QPlainTextEdit(this);
    txtAddress->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    viewAddress = new EntryTextView(this);
    viewAddress->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    viewAddress->hide();
    Label1[1] = new QLabel(QStringLiteral("没有电子邮件地址的供应商列表:"), this);
    txtName = new QPlainTextEdit(this);
    txtName->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    viewName = new EntryTextView(this);
    viewName->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    viewName->hide();
    // Tab leaves a list for the buttons below: a tab typed into the addresses would go to the mail program.
    txtAddress->setTabChangesFocus(true);
    txtName->setTabChangesFocus(true);

    cmdChange = new QPushButton(QStringLiteral("改变格式"), this);
    cmdChange->setFlat(true);
    cmdChange->setToolTip(QStringLiteral("改变邮件地址列表格式"));
    // With auto-default off, neither button becomes the dialog's default when focused, so Return
    // does not press it.
    cmdChange->setAutoDefault(false);
    cmdSend = new QPushButton(QStringLiteral("发送邮件"), this);
    cmdSend->setFlat(true);
    cmdSend->setToolTip(QStringLiteral("调用客户端Email收发软件进行发送邮件"));
    cmdSend->setAutoDefault(false);

    ProgressBar = new QProgressBar(this);
    ProgressBar->setTextVisible(false);
    ProgressBar->hide();

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(ProgressBar, 1);
    buttons->addStretch();
    buttons->addWidget(cmdChange);
    buttons->addWidget(cmdSend);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1[0]);
    // Each list has both a box and a view in the layout, and showList keeps one of each pair
    // visible. The 3 and 2 stretches give the address area three fifths of the spare height.
    layout->addWidget(txtAddress, 3);
    layout->addWidget(viewAddress, 3);
    layout->addWidget(Label1[1]);
    layout->addWidget(txtName, 2);
    layout->addWidget(viewName, 2);
    layout->addLayout(buttons);
    setFixedSize(480, 380);

    nameIndexedControl(Label1[0], QStringLiteral("Label1"), 0);
    nameIndexedControl(Label1[1], QStringLiteral("Label1"), 1);
    NAME_CONTROL(txtAddress);
    NAME_CONTROL(txtName);
    NAME_CONTROL(viewAddress);
    NAME_CONTROL(viewName);
    NAME_CONTROL(cmdChange);
    NAME_CONTROL(cmdSend);
    NAME_CONTROL(ProgressBar);

    connect(cmdChange, &QPushButton::clicked, this, &frmEmailAddress::cmdChange_Click);
    connect(cmdSend, &QPushButton::clicked, this, &frmEmailAddress::cmdSend_Click);
}

void frmEmailAddress::showFilling() {
    m_filled = false;
    for (QWidget* part :
         std::initializer_list<QWidget*>{txtAddress, viewAddress, txtName, viewName, cmdChange, cmdSend})
        part->setEnabled(false);
    // A range of 0 to 0 makes the bar a busy indicator until a caller sets a real range.
    ProgressBar->setRange(0, 0);
    ProgressBar->show();
}

void frmEmailAddress::setLists(EmailAddressList::Lists lists) {
    // Read before m_filled is set, so focus moves only on the call that ends a showFilling period.
    const bool wasFilling = !m_filled;
    m_filled = true;
    ProgressBar->hide();
    for (QWidget* part :
         std::initializer_list<QWidget*>{txtAddress, viewAddress, txtName, viewName, cmdChange, cmdSend})
        part->setEnabled(true);
    m_lists = std::move(lists);
    // New lists always start in the names-with-addresses format.
    m_shownAddresses = Kind::Addresses;
    showList(txtAddress, viewAddress, Kind::Addresses);
    showList(txtName, viewName, Kind::Names);
    // The keys go where they go when the window opens filled: they had nowhere to be meanwhile.
    if (wasFilling && isVisible())
        (viewAddress->isVisibleTo(this) ? static_cast<QWidget*>(viewAddress) : txtAddress)->setFocus();
}

void frmEmailAddress::showList(QPlainTextEdit* box, EntryTextView* view, Kind kind) {
    const bool shownLong = isLong(kind);
    box->setVisible(!shownLong);
    view->setVisible(shownLong);
    // Clears the widget that is hidden, so it does not keep text from earlier lists. The view's
    // callback reads m_lists when it is asked, so it always serves the lists last stored.
    if (!shownLong) {
        view->setEntries(0, {});
        box->setPlainText(m_lists.text(kind));
        return;
    }
    box->clear();
    view->setEntries(m_lists.count(kind), [this, kind](qsizetype first, qsizetype count) {
        return m_lists.text(kind, first, count);
    });
}

QString frmEmailAddress::addressText() const {
    return viewAddress->isVisibleTo(this) ? viewAddress->text() : txtAddress->toPlainText();
}

// Everything except unreserved characters, "@" and ";" is escaped. "a b@c;" becomes
// "mailto:a%20b@c;".
QUrl frmEmailAddress::mailLink(const QString& addresses) {
    return QUrl::fromEncoded(QByteArrayLiteral("mailto:") +
                                 QUrl::toPercentEncoding(addresses, QByteArrayLiteral("@;")),
                             QUrl::StrictMode);
}

void frmEmailAddress::cmdChange_Click() {
    // The names-and-addresses list and the bare list take turns; edited text goes back to the list with
    // names. A long list cannot be edited.
    const bool withNames = viewAddress->isVisibleTo(this) ? m_shownAddresses == Kind::Addresses
                                                          : txtAddress->toPlainText() == m_lists.addresses();
    m_shownAddresses = withNames ? Kind::BareAddresses : Kind::Addresses;
    showList(txtAddress, viewAddress, m_shownAddresses);
}

void frmEmailAddress::selectAllAddresses() {
    if (viewAddress->isVisibleTo(this)) {
        viewAddress->selectAll();
        viewAddress->setFocus();
    } else {
        txtAddress->selectAll();
        txtAddress->setFocus();
    }
}

void frmEmailAddress::cmdSend_Click() {
    // A long list is never sent: its text alone is longer than a mail link can be.
    const bool tooLong =
        viewAddress->isVisibleTo(this) && m_lists.utf8Size(m_shownAddresses) > maxMailLinkLength;
    const QUrl link = tooLong ? QUrl() : mailLink(addressText());
    // The encoded size counts "mailto:" and every escape. Each CJK character is three UTF-8 bytes
    // and takes nine characters once escaped, so a text far shorter than 2000 characters can still
    // be refused.
    if (tooLong || link.toEncoded().size() > maxMailLinkLength) {
        // A cut list would silently leave out suppliers; the whole list is here to copy instead.
        MessageBox::show(
            QStringLiteral("邮件地址太多，无法一次交给邮件程序（邮件链接不能超过约2000个字符）。\n"
                           "地址列表已全部选中，请复制后粘贴到邮件的收件人栏中。"),
            QMessageBox::Ok, MessageBox::Icon::Information);
        selectAllAddresses();
        return;
    }
    // The window is held through a QPointer, which becomes null if the dialog is deleted before
    // the callback runs; selecting the addresses is then skipped.
    Desktop::instance().openUrlChecked(link, [window = QPointer<frmEmailAddress>(this)] {
        MessageBox::show(
            QStringLiteral("没有找到可以发送邮件的程序。请复制地址列表，粘贴到邮件的收件人栏中。"),
            QMessageBox::Ok, MessageBox::Icon::Information);
        if (window)
            window->selectAllAddresses();
    });
}
