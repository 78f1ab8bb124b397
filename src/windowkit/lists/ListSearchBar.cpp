/*
 * Builds the search and paging strip shown above a list: a filter combo, a rows-per-page combo, an
 * optional page label, a menu button listing searchable fields, and the keyword box with its clear
 * and search buttons. It turns widget events into its own signals for a chosen page size, typed or
 * emptied text, and search and clear requests. The word of the last accepted search is kept as the
 * word in force. A filter change drops it, and so does an emptied box when the option asks for it.
 */
#include "ListSearchBar.h"

#include "InputChecks.h"
#include "MenuIcons.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Page sizes offered after the show-all item, so combo index i (i ≥ 1) holds entry i-1.
const char* const kRowsPerPageItems[] = {"15",  "20",  "25",  "30",  "33",  "35",  "36",  "37",
                                         "38",  "40",  "50",  "60",  "70",  "80",  "100", "150",
                                         "200", "300", "400", "500", "600", "700", "1000"};

} // namespace

ListSearchBar::ListSearchBar(const QStringList& filters, Options options, QWidget* parent)
    : QWidget(parent)
    , m_escapeClears(options.escapeClears)
    , m_emptyBoxDropsWord(options.emptyBoxDropsWord) {
    setObjectName(QStringLiteral("picSearch"));
    m_filter = new QComboBox;
    m_filter->setObjectName(QStringLiteral("comSelect"));
    m_filter->addItems(filters);
    m_rowsPerPage = new QComboBox;
    m_rowsPerPage->setObjectName(QStringLiteral("comPerPage"));
    m_rowsPerPage->addItem(QStringLiteral("显示全部"));
    for (const char* item : kRowsPerPageItems)
        m_rowsPerPage->addItem(QString::fromLatin1(item));
    m_unit = new QLabel(QStringLiteral("条"));
    // The page label exists only on request, and the layout adds it only when present.
    if (options.pageLabel)
        m_page = new QLabel;

    m_fieldButton = new QToolButton;
    m_fieldButton->setObjectName(QStringLiteral("toolbarSearch"));
    m_fieldButton->setPopupMode(QToolButton::InstantPopup);
    m_fieldButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_fieldButton->setIcon(MenuIcons::icon(QStringLiteral("SEARCH")));
    m_fieldButton->setText(QStringLiteral("搜索方式"));
    m_fieldButton->setToolTip(QStringLiteral("点右边的三角形，选择搜索方式"));
    m_fieldButton->setMenu(new QMenu(m_fieldButton));

    m_word = new QLineEdit;
    m_word->setObjectName(QStringLiteral("txtKeyWord"));
    m_word->setMinimumWidth(160);
    // Key presses in the box pass through eventFilter first, so Return, Enter and Escape can be
    // handled there.
    m_word->installEventFilter(this);
    m_clear = new QPushButton(QStringLiteral("×"));
    m_clear->setObjectName(QStringLiteral("cmdClear"));
    m_clear->setFlat(true);
    m_clear->setToolTip(QStringLiteral("清空搜索文字"));
    m_clear->setFixedWidth(28);
    // Hidden until text is typed; wordChanged keeps the clear and search buttons in step with the
    // box.
    m_clear->setVisible(false);
    m_search = new QPushButton(QStringLiteral("马上搜索"));
    m_search->setObjectName(QStringLiteral("cmdSearch"));
    m_search->setFlat(true);
    m_search->setEnabled(false);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->addWidget(m_filter);
    layout->addWidget(new QLabel(QStringLiteral("每页显示")));
    layout->addWidget(m_rowsPerPage);
    layout->addWidget(m_unit);
    if (m_page) {
        layout->addSpacing(8);
        layout->addWidget(m_page);
    }
    layout->addStretch();
    layout->addWidget(m_fieldButton);
    layout->addWidget(m_word);
    layout->addWidget(m_clear);
    layout->addWidget(m_search);

    connect(m_rowsPerPage, &QComboBox::activated, this, [this](int index) {
        // Item 0 (or -1, no item) means all rows; any other item sends the number it shows, so
        // "50" sends 50.
        emit rowsPerPageChosen(index <= 0 ? kAllRows : m_rowsPerPage->itemText(index).toInt());
    });
    connect(m_word, &QLineEdit::textChanged, this, &ListSearchBar::wordChanged);
    connect(m_search, &QPushButton::clicked, this, &ListSearchBar::search);
    connect(m_clear, &QPushButton::clicked, this, &ListSearchBar::clear);
}

QWidget* ListSearchBar::placeAbove(QWidget* list, const QMargins& margins) {
    auto* both = new QWidget;
    auto* layout = new QVBoxLayout(both);
    layout->setContentsMargins(margins);
    layout->setSpacing(2);
    layout->addWidget(this);
    layout->addWidget(list, 1);
    return both;
}

QMenu* ListSearchBar::fieldMenu() const {
    return m_fieldButton->menu();
}

QAction* ListSearchBar::addField(const QString& column, const QString& caption) {
    QAction* item = fieldMenu()->addAction(caption);
    // The column name serves as the action's object name and as its key in m_fields.
    item->setObjectName(column);
    m_fields.insert(column, item);
    connect(item, &QAction::triggered, this, [this, column] { chooseField(column); });
    return item;
}

void ListSearchBar::chooseField(const QString& column) {
    // An unknown column still becomes the field, but the button keeps its old text.
    if (const QAction* item = m_fields.value(column))
        m_fieldButton->setText(item->text());
    m_field = column;
}

void ListSearchBar::setSearchAllowed(bool allowed) {
    m_searchAllowed = allowed;
    // Searching needs both permission and a word, while clearing stays enabled whenever searching
    // is allowed.
    m_search->setEnabled(allowed && !m_word->text().isEmpty());
    m_clear->setEnabled(allowed);
}

bool ListSearchBar::chooseFilter(int index) {
    // Choosing the active filter again does nothing; another filter drops the word in force and
    // reports true.
    if (index == m_mode)
        return false;
    m_wordInForce.clear();
    m_mode = index;
    return true;
}

int ListSearchBar::itemOfRows(qint64 rows) const {
    // findText gives -1 for a size the combo does not offer.
    return rows == kAllRows ? 0 : m_rowsPerPage->findText(QString::number(rows));
}

void ListSearchBar::presetRowsPerPage(qint32& rows, qint32 whenUnset) {
    // The caller's variable is overwritten, so a zero or negative stored size becomes the default
    // for the caller too.
    if (rows <= 0)
        rows = whenUnset;
    // A stored number the box does not offer leaves it without a choice.
    m_rowsPerPage->setCurrentIndex(rows >= kAllRows ? 0 : itemOfRows(rows));
}

void ListSearchBar::wordChanged(const QString& text) {
    if (!text.isEmpty()) {
        m_clear->setVisible(true);
        m_search->setEnabled(m_searchAllowed);
        emit wordTyped();
        return;
    }
    m_clear->setVisible(false);
    m_search->setEnabled(false);
    // Only with this option does emptying the box cancel the word in force; otherwise the last
    // search stays in effect.
    if (m_emptyBoxDropsWord)
        m_wordInForce.clear();
    emit wordEmptied();
}

void ListSearchBar::search() {
    const QString word = m_word->text();
    // A word that checkQuote rejects neither replaces the word in force nor is sent.
    if (!checkQuote(word))
        return;
    m_wordInForce = word;
    emit searchRequested(word);
}

void ListSearchBar::clear() {
    // clearRequested goes out before the text is cleared; the textChanged that follows then runs
    // wordChanged, which emits wordEmptied.
    emit clearRequested();
    m_word->clear();
}

bool ListSearchBar::eventFilter(QObject* watched, QEvent* event) {
    // Acts only while the box holds text; returning true swallows the key, so the line edit never
    // sees it.
    if (watched == m_word && event->type() == QEvent::KeyPress && !m_word->text().isEmpty()) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && m_searchAllowed) {
            search();
            return true;
        }
        if (key == Qt::Key_Escape && m_escapeClears) {
            clear();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
