/*
 * Lets one user choose which columns of a list are shown, in what order and how wide, then writes
 * that choice or restores the defaults through ColumnLayoutStore. SelCol builds the dialog, fills
 * it from the store, runs it modally and rethrows any stored error once it has closed. Each list
 * item carries its column id and width in item data, while m_marks keeps one default position per
 * list position and does not move when rows are swapped. m_currItem, the 1-based highlighted row,
 * is kept in step with HighlightedRow, and applyButtonRules derives the button and width-box
 * states from it after each change.
 */
#include "frmSelCol.h"

#include "ColumnLayoutStore.h"
#include "ControlName.h"
#include "Help.h"
#include "HighlightedRow.h"
#include "MessageBox.h"

#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

namespace {

// Item data roles for the column id and the width, placed above Qt::UserRole so they cannot clash
// with Qt's own roles.
enum Role { IdRole = Qt::UserRole + 1, WidthRole };

} // namespace

frmSelCol::frmSelCol(Database& db, const QString& userName, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
    , m_db(db)
    , m_userName(userName) {
    setObjectName(QStringLiteral("frmSelCol"));
    setWindowTitle(QStringLiteral("选择详细信息"));
    Help::setTopic(this, 5);
    setWindowIcon(QIcon::fromTheme(QStringLiteral("view-list-details"),
                                   QIcon::fromTheme(QStringLiteral("document-properties"))));

    auto* label1 = new QLabel(QStringLiteral("选择您想显示本界面列表的详细信息。"), this);
    auto* label2 = new QLabel(QStringLiteral("详细信息:"), this);
    lstView = new QListWidget(this);
    lstView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lstView->setMinimumSize(230, 240);

    cmdUP = new QPushButton(QStringLiteral(" 上移(&U)"), this);
    cmdDown = new QPushButton(QStringLiteral(" 下移(&D)"), this);
    cmdShow = new QPushButton(QStringLiteral(" 显示(&S)"), this);
    cmdHide = new QPushButton(QStringLiteral(" 隐藏(&H)"), this);
    cmdOri = new QPushButton(QStringLiteral(" 系统默认..."), this);
    auto* label3 = new QLabel(QStringLiteral("所选栏的宽度(像素)(&W):"), this);
    txtWidth = new QLineEdit(this);
    // Three characters cap a typed width at 999 pixels.
    txtWidth->setMaxLength(3);
    txtWidth->setAlignment(Qt::AlignRight);
    txtWidth->setFixedWidth(60);
    label3->setBuddy(txtWidth);
    // A width is retyped rather than edited: entering the box selects it.
    txtWidth->installEventFilter(this);

    auto* logo = new QLabel(QStringLiteral("Dravolen"), this);
    QFont logoFont(QStringLiteral("Arial"), 12);
    logoFont.setBold(true);
    logoFont.setItalic(true);
    logo->setFont(logoFont);
    logo->setStyleSheet(QStringLiteral("color: grey"));
    cmdSure = new QPushButton(QStringLiteral(" 确定(&O)"), this);
    // Enter anywhere in the dialog presses OK.
    cmdSure->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral(" 取消(&C)"), this);

    auto* side = new QVBoxLayout;
    side->addWidget(cmdUP);
    side->addWidget(cmdDown);
    side->addWidget(cmdShow);
    side->addWidget(cmdHide);
    side->addStretch();
    side->addWidget(cmdOri);

    auto* listRow = new QHBoxLayout;
    listRow->addWidget(lstView, 1);
    listRow->addLayout(side);

    auto* widthRow = new QHBoxLayout;
    widthRow->addWidget(label3);
    widthRow->addWidget(txtWidth);
    widthRow->addStretch();

    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(logo);
    bottom->addStretch();
    bottom->addWidget(cmdSure);
    bottom->addWidget(cmdCancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label1);
    layout->addWidget(label2);
    layout->addLayout(listRow, 1);
    layout->addLayout(widthRow);
    layout->addWidget(line);
    layout->addLayout(bottom);

    NAME_CONTROL(lstView);
    NAME_CONTROL(cmdUP);
    NAME_CONTROL(cmdDown);
    NAME_CONTROL(cmdShow);
    NAME_CONTROL(cmdHide);
    NAME_CONTROL(cmdOri);
    NAME_CONTROL(txtWidth);
    NAME_CONTROL(cmdSure);
    NAME_CONTROL(cmdCancel);

    // The buttons and the width box work on the highlighted row and follow it.
    m_highlight = new HighlightedRow(lstView);
    connect(m_highlight, &HighlightedRow::changed, this, [this] {
        // Ignored while fill adds rows, so a half-built list never drives the button rules; fill
        // sets the first row itself once it is done.
        if (m_filling)
            return;
        m_currItem = int(m_highlight->position());
        applyButtonRules();
    });
    connect(lstView, &QListWidget::itemChanged, this, &frmSelCol::onItemChanged);
    connect(lstView, &QListWidget::itemDoubleClicked, this, &frmSelCol::onDoubleClick);
    connect(cmdUP, &QPushButton::clicked, this, &frmSelCol::cmdUP_Click);
    connect(cmdDown, &QPushButton::clicked, this, &frmSelCol::cmdDown_Click);
    connect(cmdShow, &QPushButton::clicked, this, &frmSelCol::cmdShow_Click);
    connect(cmdHide, &QPushButton::clicked, this, &frmSelCol::cmdHide_Click);
    connect(cmdOri, &QPushButton::clicked, this, &frmSelCol::cmdOri_Click);
    connect(cmdSure, &QPushButton::clicked, this, &frmSelCol::cmdSure_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(txtWidth, &QLineEdit::textEdited, this, &frmSelCol::onWidthEdited);
    applyButtonRules();
}

bool frmSelCol::SelCol(Database& db, const QString& userName, const QString& tableName, QWidget* parent) {
    // fill runs before exec, so a read failure escapes at once; a store failure is kept in m_error
    // by store and rethrown only after exec has returned.
    frmSelCol chooser(db, userName, parent);
    chooser.fill(tableName);
    chooser.exec();
    if (chooser.m_error)
        throw *chooser.m_error;
    return chooser.result();
}

void frmSelCol::fill(const QString& tableName) {
    // m_filling silences the highlight and itemChanged handlers while items are added and checked.
    m_filling = true;
    const QList<ColumnLayoutStore::Column> rows = ColumnLayoutStore::allColumns(m_db, tableName, m_userName);
    lstView->clear();
    m_marks.clear();
    for (const ColumnLayoutStore::Column& row : rows) {
        auto* item = new QListWidgetItem(row.caption, lstView);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(row.displayed ? Qt::Checked : Qt::Unchecked);
        item->setData(IdRole, row.id);
        item->setData(WidthRole, row.width);
        // m_marks is indexed like the list: entry i holds the default position for the row at
        // position i + 1.
        m_marks.push_back(row.defaultSort);
    }
    m_filling = false;
    // The highlight starts on row 1; with an empty list every arranging control is disabled
    // instead.
    m_currItem = 0;
    if (lstView->count() > 0)
        setCurrentRow(1);
    else
        applyButtonRules();
}

QListWidgetItem* frmSelCol::rowAt(int position) const {
    // Maps a 1-based position to its item; anything outside 1..count gives nullptr, which callers
    // treat as no row.
    return position >= 1 && position <= lstView->count() ? lstView->item(position - 1) : nullptr;
}

int frmSelCol::markAt(int position) const {
    // Like rowAt, a position outside the list yields 0, a mark that never counts as fixed.
    return position >= 1 && position <= int(m_marks.size()) ? m_marks[size_t(position - 1)] : 0;
}

void frmSelCol::setCurrentRow(int position) {
    m_highlight->setPosition(position);
    // Read back from HighlightedRow so m_currItem and the visible highlight hold the same value.
    m_currItem = int(m_highlight->position());
    applyButtonRules();
}

void frmSelCol::applyButtonRules() {
    const QListWidgetItem* item = rowAt(m_currItem);
    if (!item) {
        // Nothing to arrange.
        for (QPushButton* button : {cmdUP, cmdDown, cmdShow, cmdHide})
            button->setEnabled(false);
        txtWidth->setEnabled(false);
        txtWidth->clear();
        return;
    }
    const int p = m_currItem;
    const int n = lstView->count();
    const bool checked = item->checkState() == Qt::Checked;
    // Row 1, or a row whose mark is 1, can be neither shown nor hidden.
    const bool fixed = markAt(p) == 1 || p == 1;
    cmdShow->setEnabled(!checked && !fixed);
    cmdHide->setEnabled(checked && !fixed);
    // Row 2 cannot go up because row 1 never moves; a row with mark 1 may move up only from the
    // last position, e.g. with 5 rows it can at p = 5 but not at p = 4, and it never moves down.
    cmdUP->setEnabled(p >= 3 && !(markAt(p) == 1 && p != n));
    cmdDown->setEnabled(p < n && markAt(p) != 1);
    txtWidth->setEnabled(true);
    // The box always shows the highlighted row's stored width, replacing whatever was typed while
    // an earlier row was highlighted.
    txtWidth->setText(QString::number(item->data(WidthRole).toInt()));
}

void frmSelCol::onItemChanged(QListWidgetItem* item) {
    if (m_filling)
        return;
    const int position = lstView->row(item) + 1;
    // A click that clears a mark-1 row is undone; the blocker keeps the re-check from entering
    // this handler again.
    if (markAt(position) == 1 && item->checkState() != Qt::Checked) {
        const QSignalBlocker blocker(lstView);
        item->setCheckState(Qt::Checked); // the item-text column stays shown
    }
    setCurrentRow(position);
}

void frmSelCol::onDoubleClick(QListWidgetItem* item) {
    const int position = lstView->row(item) + 1;
    // Blocked so the toggle below does not also run onItemChanged; this handler highlights the row
    // itself.
    const QSignalBlocker blocker(lstView);
    if (markAt(position) == 1)
        item->setCheckState(Qt::Checked);
    else
        item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    setCurrentRow(position);
}

void frmSelCol::cmdShow_Click() {
    if (QListWidgetItem* item = rowAt(m_currItem)) {
        // Blocked so onItemChanged does not run; applyButtonRules then swaps which of Show and
        // Hide is enabled.
        const QSignalBlocker blocker(lstView);
        item->setCheckState(Qt::Checked);
        applyButtonRules();
    }
}

void frmSelCol::cmdHide_Click() {
    if (QListWidgetItem* item = rowAt(m_currItem)) {
        const QSignalBlocker blocker(lstView);
        item->setCheckState(Qt::Unchecked);
        applyButtonRules();
    }
}

// Swaps contents, not items: text, id, width and check state trade places while m_marks stays with
// the positions. Signals are blocked so the check changes do not move the highlight through
// onItemChanged.
void frmSelCol::exchangeRows(int first, int second) {
    QListWidgetItem* a = rowAt(first);
    QListWidgetItem* b = rowAt(second);
    if (!a || !b)
        return;
    const QSignalBlocker blocker(lstView);
    const QString text = a->text();
    const QVariant id = a->data(IdRole);
    const QVariant width = a->data(WidthRole);
    const Qt::CheckState check = a->checkState();
    a->setText(b->text());
    a->setData(IdRole, b->data(IdRole));
    a->setData(WidthRole, b->data(WidthRole));
    a->setCheckState(b->checkState());
    b->setText(text);
    b->setData(IdRole, id);
    b->setData(WidthRole, width);
    b->setCheckState(check);
}

void frmSelCol::cmdUP_Click() {
    // The button state is checked again because this slot is public and can be called while the
    // button is disabled.
    if (m_currItem < 3 || !cmdUP->isEnabled())
        return;
    exchangeRows(m_currItem - 1, m_currItem);
    // The highlight follows the moved row: from p = 4, rows 3 and 4 swap and row 3 becomes
    // current.
    setCurrentRow(m_currItem - 1);
}

void frmSelCol::cmdDown_Click() {
    if (m_currItem < 1 || m_currItem >= lstView->count() || !cmdDown->isEnabled())
        return;
    exchangeRows(m_currItem, m_currItem + 1);
    setCurrentRow(m_currItem + 1);
}

void frmSelCol::onWidthEdited(const QString& text) {
    QListWidgetItem* item = rowAt(m_currItem);
    if (!item)
        return;
    // Only leading digits count: "12a" stores 12, while text with no leading digit, an empty box
    // included, puts the stored width back into the box.
    static const QRegularExpression leadingNumber(QStringLiteral("^\\s*(\\d+)"));
    const QRegularExpressionMatch match = leadingNumber.match(text);
    if (!match.hasMatch()) {
        txtWidth->setText(QString::number(item->data(WidthRole).toInt()));
        return;
    }
    item->setData(WidthRole, match.captured(1).toInt());
}

// Runs a write while the dialog is still open; success accepts with m_result true, and an AppError
// is kept for SelCol to rethrow and rejects, leaving m_result false.
void frmSelCol::store(const std::function<void()>& writeRows) {
    try {
        writeRows();
        m_result = true;
        accept();
    } catch (const AppError& error) {
        m_error = error;
        m_result = false;
        reject();
    }
}

void frmSelCol::cmdSure_Click() {
    QList<ColumnLayoutStore::Choice> choices;
    for (int position = 1; position <= lstView->count(); ++position) {
        const QListWidgetItem* item = rowAt(position);
        const bool shown = item->checkState() == Qt::Checked;
        // A shown column takes its current list position as its order; a hidden one takes the mark
        // of that list position, e.g. hidden at position 4 whose mark is 7 gives 7.
        choices << ColumnLayoutStore::Choice{item->data(IdRole).toLongLong(), item->data(WidthRole).toInt(),
                                             shown ? position : markAt(position), shown};
    }
    store([this, &choices] { ColumnLayoutStore::storeChoices(m_db, choices); });
}

void frmSelCol::cmdOri_Click() {
    // Cancel is the default button, so anything but an explicit OK leaves the layout untouched.
    if (MessageBox::show(QStringLiteral("确定要将本界面的详细信息情况恢复到系统默认状态吗？"),
                         QMessageBox::Ok | QMessageBox::Cancel, MessageBox::Icon::Question,
                         QStringLiteral("恢复默认"), QMessageBox::Cancel) != QMessageBox::Ok)
        return;
    // Every listed column id is sent, hidden ones included.
    QList<qint64> ids;
    for (int position = 1; position <= lstView->count(); ++position)
        ids << rowAt(position)->data(IdRole).toLongLong();
    store([this, &ids] { ColumnLayoutStore::restoreDefaults(m_db, ids); });
}

bool frmSelCol::eventFilter(QObject* watched, QEvent* event) {
    // Selected after the focus change, which would otherwise place the cursor.
    if (watched == txtWidth && event->type() == QEvent::FocusIn)
        QTimer::singleShot(0, txtWidth, &QLineEdit::selectAll);
    // The base result is returned, so the focus event is not swallowed and still reaches the box.
    return QDialog::eventFilter(watched, event);
}
