#include "frmEmailAddress.h"

#include "ControlName.h"
#include "Desktop.h"
#include "Help.h"
#include "MenuIcons.h"
#include "MessageBox.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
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
    Label1[1] = new QLabel(QStringLiteral("没有电子邮件地址的供应商列表:"), this);
    txtName = new QPlainTextEdit(this);
    txtName->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    cmdChange = new QPushButton(QStringLiteral("改变格式"), this);
    cmdChange->setFlat(true);
    cmdChange->setToolTip(QStringLiteral("改变邮件地址列表格式"));
    cmdChange->setAutoDefault(false);
    cmdSend = new QPushButton(QStringLiteral("发送邮件"), this);
    cmdSend->setFlat(true);
    cmdSend->setToolTip(QStringLiteral("调用客户端Email收发软件进行发送邮件"));
    cmdSend->setAutoDefault(false);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdChange);
    buttons->addWidget(cmdSend);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1[0]);
    layout->addWidget(txtAddress, 3);
    layout->addWidget(Label1[1]);
    layout->addWidget(txtName, 2);
    layout->addLayout(buttons);
    setFixedSize(480, 380);

    nameIndexedControl(Label1[0], QStringLiteral("Label1"), 0);
    nameIndexedControl(Label1[1], QStringLiteral("Label1"), 1);
    NAME_CONTROL(txtAddress);
    NAME_CONTROL(txtName);
    NAME_CONTROL(cmdChange);
    NAME_CONTROL(cmdSend);

    connect(cmdChange, &QPushButton::clicked, this, &frmEmailAddress::cmdChange_Click);
    connect(cmdSend, &QPushButton::clicked, this, &frmEmailAddress::cmdSend_Click);
}

void frmEmailAddress::setLists(const EmailAddressList::Lists& lists) {
    m_lists = lists;
    txtAddress->setPlainText(lists.addresses);
    txtName->setPlainText(lists.names);
}

QUrl frmEmailAddress::mailLink(const QString& addresses) {
    return QUrl::fromEncoded(QByteArrayLiteral("mailto:") +
                                 QUrl::toPercentEncoding(addresses, QByteArrayLiteral("@;")),
                             QUrl::StrictMode);
}

void frmEmailAddress::cmdChange_Click() {
    // The names-and-addresses list and the bare list take turns; edited text goes back to the list with
    // names.
    txtAddress->setPlainText(txtAddress->toPlainText() == m_lists.addresses ? m_lists.bareAddresses
                                                                            : m_lists.addresses);
}

void frmEmailAddress::cmdSend_Click() {
    const QUrl link = mailLink(txtAddress->toPlainText());
    if (link.toEncoded().size() > maxMailLinkLength) {
        // A cut list would silently leave out suppliers; the whole list is here to copy instead.
        MessageBox::show(
            QStringLiteral("邮件地址太多，无法一次交给邮件程序（邮件链接不能超过约2000个字符）。\n"
                           "地址列表已全部选中，请复制后粘贴到邮件的收件人栏中。"),
            QMessageBox::Ok, MessageBox::Icon::Information);
        txtAddress->selectAll();
        txtAddress->setFocus();
        return;
    }
    Desktop::instance().openUrlChecked(link, [address = QPointer<QPlainTextEdit>(txtAddress)] {
        MessageBox::show(
            QStringLiteral("没有找到可以发送邮件的程序。请复制地址列表，粘贴到邮件的收件人栏中。"),
            QMessageBox::Ok, MessageBox::Icon::Information);
        if (address) {
            address->selectAll();
            address->setFocus();
        }
    });
}
