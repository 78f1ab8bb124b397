/*
 * Asks the user for a text and, depending on the kind, a sort order and an icon. ask() passes a
 * Request to an installed handler when there is one, and otherwise builds an InputDialog of the
 * request's kind and runs it. run() fills the controls from the request, places the dialog and
 * runs it modally; cmdOK_Click checks the sort order before accepting, and only a confirmed dialog
 * writes its answers back into the request. frmInput, frmInput2 and frmInputICON build the request
 * from their arguments and copy the answers out only on confirmation.
 */
#include "InputDialog.h"

#include "ControlName.h"
#include "Help.h"
#include "MessageBox.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QVBoxLayout>
#include <cmath>
#include <limits>

namespace InputDialogs {

namespace {

// A function-local static, built on first use, holds the handler that answers in the dialog's
// place.
Handler& installedHandler() {
    static Handler handler;
    return handler;
}

} // namespace

// Setting an empty handler makes ask() show the real dialog again.
void setHandler(Handler handler) {
    installedHandler() = std::move(handler);
}

// Takes an optional sign, then a decimal or exponent number, with spaces allowed around both, and
// rounds to the nearest int. For example " 2.5 " gives 2, "3.5" gives 4, "- 1e2" gives -100, while
// "12abc" and "1e10" are refused.
bool parseSortOrder(const QString& typed, int* sort) {
    static const QRegularExpression number(
        QStringLiteral("^\\s*([+-]?)\\s*((?:\\d+\\.?\\d*|\\.\\d+)(?:[eE][+-]?\\d+)?)\\s*$"));
    const QRegularExpressionMatch match = number.match(typed);
    if (!match.hasMatch())
        return false;
    bool ok = false;
    double value = match.captured(2).toDouble(&ok);
    if (!ok)
        return false;
    if (match.captured(1) == u"-")
        value = -value;
    const double rounded = std::nearbyint(value); // the default rounding mode rounds halves to even
    // The range is checked while the value is still a double, because converting an out-of-range
    // double to int is undefined.
    if (rounded < std::numeric_limits<int>::min() || rounded > std::numeric_limits<int>::max())
        return false;
    *sort = int(rounded);
    return true;
}

// `icons` is used only by the icon kind; the other kinds ignore it.
bool ask(Request& request, const QList<QIcon>& icons) {
    if (installedHandler())
        return installedHandler()(request);
    InputDialog dialog(request.kind, icons);
    return dialog.run(request);
}

} // namespace InputDialogs

InputDialog::InputDialog(InputDialogs::Kind kind, const QList<QIcon>& icons, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
    , m_kind(kind) {
    using InputDialogs::Kind;
    setObjectName(kind == Kind::Text          ? QStringLiteral("frmInput")
                  : kind == Kind::TextAndSort ? QStringLiteral("frmInput2")
                                              : QStringLiteral("frmInputICON"));
    lblInfo = new QLabel(this);
    lblInfo->setTextFormat(Qt::PlainText); // a prompt may name what the user typed before
    lblInfo->setWordWrap(true);
    txtInfo = new QLineEdit(this);
    // This cap is only the starting one; run() replaces it with the request's maxLength.
    txtInfo->setMaxLength(100);
    // The prompt's access key ("(&N)") moves to the text box.
    lblInfo->setBuddy(txtInfo);

    auto* fields = new QGridLayout;
    fields->addWidget(lblInfo, 0, 0, 1, 2);
    fields->addWidget(txtInfo, 1, 0, 1, 2);
    // The sort and icon controls are created only for the kinds that use them, and later code
    // tests txtSort and imgCmbICON before using them.
    if (kind != Kind::Text) {
        Label1 = new QLabel(QStringLiteral("排序(越小越靠前)(&S):"), this);
        txtSort = new QLineEdit(this);
        txtSort->setMaxLength(5);
        txtSort->setFixedWidth(80);
        Label1->setBuddy(txtSort);
        fields->addWidget(Label1, 2, 0);
        fields->addWidget(txtSort, 2, 1, Qt::AlignLeft);
    }
    if (kind == Kind::TextSortAndIcon) {
        Label2 = new QLabel(QStringLiteral("图标(&I):"), this);
        imgCmbICON = new QComboBox(this);
        // Entry i is captioned 图标(i+1), so an icon number from the request is its combo index plus
        // one.
        for (int i = 0; i < icons.size(); ++i)
            imgCmbICON->addItem(icons.at(i), QStringLiteral("图标%1").arg(i + 1));
        Label2->setBuddy(imgCmbICON);
        fields->addWidget(Label2, 3, 0);
        fields->addWidget(imgCmbICON, 3, 1, Qt::AlignLeft);
    }
    fields->setColumnStretch(1, 1);
    // A stretching empty row under the fields keeps them at the top when the button column is
    // taller.
    fields->setRowStretch(4, 1);

    cmdOK = new QPushButton(QStringLiteral(" 确定(&O)"), this);
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral(" 取消(&C)"), this);
    Command1 = new QPushButton(QStringLiteral(" 帮助(&H)"), this);
    NAME_CONTROL(lblInfo);
    NAME_CONTROL(txtInfo);
    NAME_CONTROL(cmdOK);
    NAME_CONTROL(cmdCancel);
    NAME_CONTROL(Command1);
    if (txtSort) {
        NAME_CONTROL(Label1);
        NAME_CONTROL(txtSort);
    }
    if (imgCmbICON) {
        NAME_CONTROL(Label2);
        NAME_CONTROL(imgCmbICON);
    }
    connect(cmdOK, &QPushButton::clicked, this, &InputDialog::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    // The help topic is read when the button is clicked, so the topic that run() sets from the
    // request applies.
    connect(Command1, &QPushButton::clicked, this, [this] { Help::showTopic(Help::topicOf(this), this); });

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    buttons->addWidget(Command1);
    buttons->addStretch();

    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);

    auto* layout = new QHBoxLayout(this);
    layout->addLayout(fields, 1);
    layout->addWidget(line);
    layout->addLayout(buttons);
    setMinimumWidth(377);
}

void InputDialog::placeForPromptLines(int lines) {
    const int lineHeight = lblInfo->fontMetrics().lineSpacing();
    // A request for 2 or 3 lines reserves that many line heights for the prompt; any other value,
    // such as 0 or 5, reserves one.
    lblInfo->setMinimumHeight(lineHeight * (lines == 2 || lines == 3 ? lines : 1));
}

bool InputDialog::run(InputDialogs::Request& request) {
    setWindowTitle(request.title);
    lblInfo->setText(request.prompt);
    txtInfo->setMaxLength(request.maxLength);
    txtInfo->setText(request.text);
    txtInfo->selectAll();
    if (request.helpTopic != 0)
        Help::setTopic(this, request.helpTopic);
    if (m_kind == InputDialogs::Kind::Text) {
        placeForPromptLines(request.lines);
    } else {
        m_proposedSort = request.sort;
        // The proposal is kept in m_proposedSort so that a refused entry can be reset to it.
        txtSort->setText(QString::number(request.sort));
    }
    if (imgCmbICON)
        imgCmbICON->setCurrentIndex(request.icon - 1);

    adjustSize();
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect free = screen->availableGeometry();
        // The text-only dialog sits higher than centre: with 1000 free pixels from the top at 0
        // and a height of 200, top = 500 - 150 = 350, so its centre lands at 450 rather than 500.
        // The other kinds are centred.
        const int top = m_kind == InputDialogs::Kind::Text ? free.top() + free.height() / 2 - height() * 3 / 4
                                                           : free.center().y() - height() / 2;
        move(free.center().x() - width() / 2, top);
    }
    // exec()'s result is not used: only m_confirmed, which cmdOK_Click alone sets, counts, so Esc,
    // cancel and the title bar all return false.
    exec();
    if (!m_confirmed)
        return false;
    request.text = txtInfo->text();
    request.sort = m_enteredSort;
    // Without a selected icon the proposal stands.
    if (imgCmbICON && imgCmbICON->currentIndex() >= 0)
        request.icon = imgCmbICON->currentIndex() + 1;
    return true;
}

void InputDialog::cmdOK_Click() {
    // A refused sort order warns, puts focus back on the box, resets it to the proposal and leaves
    // the dialog open.
    if (txtSort && !InputDialogs::parseSortOrder(txtSort->text(), &m_enteredSort)) {
        MessageBox::warning(QStringLiteral("排序必须为数字！"));
        txtSort->setFocus();
        txtSort->setText(QString::number(m_proposedSort));
        return;
    }
    m_confirmed = true;
    accept();
}

bool frmInput::InputData(const QString& prompt, const QString& title, QString& text, int lines, int helpTopic,
                         int maxLength) {
    // The fields go in as kind, prompt, title, help topic, prompt lines, length cap, text, sort
    // and icon; this kind reads neither sort nor icon.
    InputDialogs::Request request{
        InputDialogs::Kind::Text, prompt, title, helpTopic, lines, maxLength, text, 0, 1};
    // The caller's text changes only when the user confirms.
    if (!InputDialogs::ask(request, {}))
        return false;
    text = request.text;
    return true;
}

bool frmInput2::InputData(const QString& prompt, const QString& title, QString& text, int& sort,
                          int helpTopic) {
    // A one-line prompt and a 100-character cap; the icon member is left to its default, which
    // this kind never reads.
    InputDialogs::Request request{
        InputDialogs::Kind::TextAndSort, prompt, title, helpTopic, 1, 100, text, sort};
    if (!InputDialogs::ask(request, {}))
        return false;
    text = request.text;
    sort = request.sort;
    return true;
}

bool frmInputICON::InputData(const QString& prompt, const QString& title, QString& text, int& sort, int& icon,
                             const QList<QIcon>& icons, int helpTopic) {
    InputDialogs::Request request{
        InputDialogs::Kind::TextSortAndIcon, prompt, title, helpTopic, 1, 100, text, sort, icon};
    // The icons fill the dialog's combo box; sort and icon are written back only on confirmation.
    if (!InputDialogs::ask(request, icons))
        return false;
    text = request.text;
    sort = request.sort;
    icon = request.icon;
    return true;
}
