#pragma once

#include <QAbstractScrollArea>
#include <functional>
#include <memory>
#include <unordered_map>

class QTextLayout;

// A read-only view of a text made of many entries one after another (a list of
// a million addresses), that lays out only the part on screen: the entries are
// taken a few at a time as pieces of their own, each piece wrapped to the width
// when it is shown. The text can be selected with the mouse and the keys, copied
// and selected whole; the scroll bar moves by pieces, the wheel and the keys by lines.
class EntryTextView : public QAbstractScrollArea {
    Q_OBJECT
public:
    // The text of `count` entries from entry `first`.
    using Entries = std::function<QString(qsizetype first, qsizetype count)>;

    explicit EntryTextView(QWidget* parent = nullptr);
    ~EntryTextView() override;

    // Shows `count` entries, at the top, nothing selected.
    void setEntries(qsizetype count, Entries entries);
    qsizetype entryCount() const { return m_count; }

    QString text() const;
    QString selectedText() const;
    bool hasSelection() const { return m_anchor != m_cursor; }
    void selectAll();
    // Puts the selected text on the clipboard.
    void copy() const;

    // The entries a piece holds.
    static constexpr qsizetype kEntriesPerPiece = 16;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    // A place in the text: a piece and a character in it.
    struct Position {
        qsizetype piece = 0;
        int offset = 0;
        auto operator<=>(const Position&) const = default;
    };

    qsizetype pieceCount() const;
    QString pieceText(qsizetype piece) const;
    QTextLayout& layout(qsizetype piece) const;
    void forgetLayouts();
    int lineCount(qsizetype piece) const;
    // Moves the top of the view by `lines` lines, never past the first or the last page.
    void scrollLines(int lines);
    void keepLastPageFull();
    void showScrollPosition();
    int visibleLines() const;
    Position positionAt(const QPoint& point) const;
    Position endOfText() const;

    qsizetype m_count = 0;
    Entries m_entries;
    qsizetype m_topPiece = 0;
    int m_topLine = 0;
    Position m_anchor;
    Position m_cursor;
    mutable std::unordered_map<qsizetype, std::unique_ptr<QTextLayout>> m_layouts;
};
