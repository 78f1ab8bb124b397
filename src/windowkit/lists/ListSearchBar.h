#pragma once

#include <QHash>
#include <QWidget>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QToolButton;

// The search bar above the list of a list window: the filter box, the
// rows-per-page box with its unit and page text, and the quick search (the
// field menu, the word box, the clear and the search buttons). The bar keeps
// the boxes and buttons in step with what is typed, and what it asks of the
// list: the filter, the field and the word in force. Its window decides when
// the list is shown anew.
class ListSearchBar : public QWidget {
    Q_OBJECT
public:
    struct Options {
        // A label of its own for the page text after the unit "条".
        bool pageLabel = true;
        // Esc in the word box empties it (else the key goes on to the window).
        bool escapeClears = true;
        // An emptied word box takes the word in force with it.
        bool emptyBoxDropsWord = true;
    };

    // Rows per page that stand for "显示全部".
    static constexpr qint64 kAllRows = 30000;
    // The mode while the list shows the query of an advanced search.
    static constexpr int kAdvancedSearch = -1;

    ListSearchBar(const QStringList& filters, Options options, QWidget* parent = nullptr);

    QComboBox* filterBox() const { return m_filter; }
    QComboBox* rowsPerPageBox() const { return m_rowsPerPage; }
    QLabel* unitLabel() const { return m_unit; }
    QLabel* pageLabel() const { return m_page; }
    QToolButton* fieldButton() const { return m_fieldButton; }
    QLineEdit* wordBox() const { return m_word; }
    QPushButton* clearButton() const { return m_clear; }
    QPushButton* searchButton() const { return m_search; }

    // A new widget holding this bar above `list`.
    QWidget* placeAbove(QWidget* list, const QMargins& margins);

    // A field of the quick search, named by its column; choosing it makes it
    // the field searched and shows its caption on the field button.
    QAction* addField(const QString& column, const QString& caption);
    QAction* fieldItem(const QString& column) const { return m_fields.value(column); }
    QMenu* fieldMenu() const;
    // Chooses a field as the menu does.
    void chooseField(const QString& column);

    // Whether the search button (once the box holds text) and the clear button
    // may be used; a window that locks its word box turns them off.
    void setSearchAllowed(bool allowed);

    // What the list is asked for: the filter box's entry in force (or
    // kAdvancedSearch), the field searched and the word in force; no quick
    // search while the field or the word is empty. The word in force is what
    // was last searched for, not what the box holds now.
    int mode() const { return m_mode; }
    QString field() const { return m_field; }
    QString word() const { return m_wordInForce; }
    void setMode(int mode) { m_mode = mode; }
    void setField(const QString& column) { m_field = column; }
    void setWord(const QString& word) { m_wordInForce = word; }
    // A filter chosen in the filter box. Unless it is the one in force it takes
    // its place and drops the word in force (the box keeps its text); true then.
    bool chooseFilter(int index);

    // The item of the rows-per-page box that shows `rows`, -1 when none does.
    int itemOfRows(qint64 rows) const;
    // Shows the stored rows per page; a stored value below 1 becomes `whenUnset` first.
    void presetRowsPerPage(qint32& rows, qint32 whenUnset);

signals:
    void rowsPerPageChosen(qint64 rows);
    // The word box took text, or became empty.
    void wordTyped();
    void wordEmptied();
    // The search button or Enter, with a word that passed the apostrophe
    // check and is now the word in force.
    void searchRequested(const QString& word);
    // The clear button or Esc, just before the word box is emptied.
    void clearRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void wordChanged(const QString& text);
    void search();
    void clear();

    QComboBox* m_filter;
    QComboBox* m_rowsPerPage;
    QLabel* m_unit;
    QLabel* m_page = nullptr;
    QToolButton* m_fieldButton;
    QLineEdit* m_word;
    QPushButton* m_clear;
    QPushButton* m_search;
    QHash<QString, QAction*> m_fields;
    int m_mode = 0;
    QString m_field;
    QString m_wordInForce;
    bool m_escapeClears;
    bool m_emptyBoxDropsWord;
    bool m_searchAllowed = true;
};
