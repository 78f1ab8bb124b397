/*
 * Shows a long read-only text without laying it all out at once. Entries are fetched through the
 * Entries callback kEntriesPerPiece at a time as pieces, and each piece gets its own QTextLayout,
 * wrapped to the viewport width and kept in a bounded cache. The top of the view is a piece plus a
 * line within it (m_topPiece, m_topLine). scrollLines moves it, keepLastPageFull pulls it back so
 * the last page stays full, and showScrollPosition mirrors the piece on the scroll bar. The
 * selection is two Positions, anchor and cursor: mouse events set them through positionAt, and
 * paintEvent, selectedText and copy read them.
 */
#include "EntryTextView.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTextLayout>
#include <algorithm>

namespace {

// Blank pixels on every side of the text; layouts are narrowed by twice this and drawn offset by
// it.
constexpr int kMargin = 4;
// Pieces laid out and kept; beyond it they are laid out again when shown.
constexpr size_t kKeptLayouts = 256;

} // namespace

EntryTextView::EntryTextView(QWidget* parent)
    : QAbstractScrollArea(parent) {
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setBackgroundRole(QPalette::Base);
    // Both steps are 1 because the bar counts pieces, not pixels or lines: its range is 0 to
    // pieces-1 and its value is the top piece.
    verticalScrollBar()->setSingleStep(1);
    verticalScrollBar()->setPageStep(1);
    // Moving the bar puts the top at the first line of the chosen piece. showScrollPosition blocks
    // this signal, so it fires for user drags and for explicit setValue calls such as the Home and
    // End keys.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        m_topPiece = value;
        m_topLine = 0;
        keepLastPageFull();
        viewport()->update();
    });
}

EntryTextView::~EntryTextView() = default;

void EntryTextView::setEntries(qsizetype count, Entries entries) {
    // A negative count means no entries. Everything derived from the old entries is reset: the
    // top, the selection and the cached layouts.
    m_count = std::max<qsizetype>(count, 0);
    m_entries = std::move(entries);
    m_topPiece = 0;
    m_topLine = 0;
    m_anchor = m_cursor = Position{};
    forgetLayouts();
    showScrollPosition();
    viewport()->update();
}

qsizetype EntryTextView::pieceCount() const {
    // Ceiling division: 33 entries make 3 pieces (16, 16 and 1), and 0 entries make 0.
    return (m_count + kEntriesPerPiece - 1) / kEntriesPerPiece;
}

QString EntryTextView::pieceText(qsizetype piece) const {
    // An out-of-range piece or a missing callback gives an empty string, which lays out as an
    // empty piece.
    if (!m_entries || piece < 0 || piece >= pieceCount())
        return {};
    return m_entries(piece * kEntriesPerPiece, kEntriesPerPiece);
}

// Returns the cached layout or builds one. A returned reference lasts only until a call adds to a
// full cache, which clears everything, so callers use each reference only before their next
// layout() call.
QTextLayout& EntryTextView::layout(qsizetype piece) const {
    auto found = m_layouts.find(piece);
    if (found != m_layouts.end())
        return *found->second;
    // This is not least-recently-used: reaching the limit drops every kept layout at once, and
    // pieces are laid out again when next shown.
    if (m_layouts.size() >= kKeptLayouts)
        m_layouts.clear();
    auto made = std::make_unique<QTextLayout>(pieceText(piece), font());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    made->setTextOption(option);
    made->setCacheEnabled(true);
    // At least 1 pixel wide, so a viewport narrower than the margins still lays out.
    const qreal width = std::max(viewport()->width() - 2 * kMargin, 1);
    qreal y = 0;
    made->beginLayout();
    // Lines are stacked from y 0 within the piece, so line.y() is relative to the piece's own top;
    // callers place the piece.
    for (QTextLine line = made->createLine(); line.isValid(); line = made->createLine()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    made->endLayout();
    return *m_layouts.emplace(piece, std::move(made)).first->second;
}

void EntryTextView::forgetLayouts() {
    m_layouts.clear();
}

int EntryTextView::lineCount(qsizetype piece) const {
    // An empty piece still counts as one line, so the scroll loops always advance and m_topLine
    // never becomes -1.
    return std::max(layout(piece).lineCount(), 1);
}

int EntryTextView::visibleLines() const {
    // Counts whole lines that fit inside the margins, never fewer than 1: 300 px high with 16 px
    // spacing gives (300-8)/16 = 18.
    return std::max(1, (viewport()->height() - 2 * kMargin) / std::max(1, fontMetrics().lineSpacing()));
}

void EntryTextView::scrollLines(int lines) {
    const qsizetype pieces = pieceCount();
    if (pieces == 0)
        return;
    while (lines > 0) {
        const int inPiece = lineCount(m_topPiece);
        if (m_topLine + lines < inPiece) {
            m_topLine += lines;
            break;
        }
        // At the last piece the top stops on its last line; keepLastPageFull then backs it up to
        // fill the page.
        if (m_topPiece + 1 >= pieces) {
            m_topLine = inPiece - 1;
            break;
        }
        lines -= inPiece - m_topLine;
        ++m_topPiece;
        m_topLine = 0;
    }
    while (lines < 0) {
        if (m_topLine + lines >= 0) {
            m_topLine += lines;
            break;
        }
        if (m_topPiece == 0) {
            m_topLine = 0;
            break;
        }
        // Stepping to the previous piece's last line uses up m_topLine+1 lines: from (1, 0) with
        // lines = -1, lines becomes 0 and the top lands on piece 0's last line.
        lines += m_topLine + 1;
        --m_topPiece;
        m_topLine = lineCount(m_topPiece) - 1;
    }
    keepLastPageFull();
    showScrollPosition();
    viewport()->update();
}

void EntryTextView::keepLastPageFull() {
    // The lines from the top to the end of the text, counted only as far as a page.
    const int page = visibleLines();
    int below = 0;
    for (qsizetype piece = m_topPiece; piece < pieceCount() && below < page; ++piece)
        below += lineCount(piece) - (piece == m_topPiece ? m_topLine : 0);
    // Backs the top up one line per missing line, crossing into earlier pieces at their last line
    // and stopping at the very start. Example: with a page of 10 and 4 lines below the top, it
    // steps back 6 times.
    for (int missing = page - below; missing > 0 && (m_topPiece > 0 || m_topLine > 0); --missing) {
        if (m_topLine > 0) {
            --m_topLine;
        } else {
            --m_topPiece;
            m_topLine = lineCount(m_topPiece) - 1;
        }
    }
}

void EntryTextView::showScrollPosition() {
    // Without the blocker, setValue would run the valueChanged handler and reset m_topLine to 0.
    const QSignalBlocker quiet(verticalScrollBar());
    verticalScrollBar()->setRange(0, int(std::max<qsizetype>(pieceCount() - 1, 0)));
    verticalScrollBar()->setValue(int(m_topPiece));
}

EntryTextView::Position EntryTextView::endOfText() const {
    const qsizetype pieces = pieceCount();
    if (pieces == 0)
        return {};
    // The end lies after the last character of the last piece.
    return {pieces - 1, int(layout(pieces - 1).text().size())};
}

EntryTextView::Position EntryTextView::positionAt(const QPoint& point) const {
    if (pieceCount() == 0)
        return {};
    const QTextLayout& top = layout(m_topPiece);
    // A point above the text area maps to the start of the top visible line, clamped to the
    // piece's last line.
    if (point.y() < kMargin)
        return {m_topPiece, top.lineAt(std::min(m_topLine, std::max(top.lineCount() - 1, 0))).textStart()};
    // Starts y so that line m_topLine lands on the margin: the top piece is drawn shifted up by
    // that line's y within it, as in paintEvent.
    qreal y = kMargin - (top.lineCount() > m_topLine ? top.lineAt(m_topLine).y() : 0);
    for (qsizetype piece = m_topPiece; piece < pieceCount(); ++piece) {
        const QTextLayout& shown = layout(piece);
        for (int i = piece == m_topPiece ? m_topLine : 0; i < shown.lineCount(); ++i) {
            const QTextLine line = shown.lineAt(i);
            // The first line whose bottom lies below the point takes it, and xToCursor picks the
            // character position from x.
            if (point.y() < y + line.y() + line.height())
                return {piece, line.xToCursor(point.x() - kMargin)};
        }
        y += shown.boundingRect().height();
        // Once the pieces passed reach below the viewport, any lower point falls on the end of the
        // last piece reached.
        if (y > viewport()->height())
            return {piece, int(shown.text().size())};
    }
    return endOfText();
}

QString EntryTextView::text() const {
    return m_entries ? m_entries(0, m_count) : QString();
}

QString EntryTextView::selectedText() const {
    // Position compares piece first, then offset, so min and max order anchor and cursor whichever
    // way the drag went.
    const Position from = std::min(m_anchor, m_cursor);
    const Position to = std::max(m_anchor, m_cursor);
    if (from == to)
        return {};
    // A whole-text selection asks the callback once for every entry instead of piece by piece.
    if (from == Position{} && to == endOfText())
        return text();
    QString selected;
    for (qsizetype piece = from.piece; piece <= to.piece; ++piece) {
        // Text comes from the callback, not the layout cache, so copying a long selection lays
        // nothing out.
        const QString text = pieceText(piece);
        const int start = piece == from.piece ? from.offset : 0;
        const int end = piece == to.piece ? to.offset : int(text.size());
        selected += QStringView(text).mid(start, end - start);
    }
    return selected;
}

void EntryTextView::selectAll() {
    m_anchor = Position{};
    m_cursor = endOfText();
    viewport()->update();
}

void EntryTextView::copy() const {
    if (hasSelection())
        QApplication::clipboard()->setText(selectedText());
}

void EntryTextView::paintEvent(QPaintEvent*) {
    QPainter painter(viewport());
    if (pieceCount() == 0)
        return;
    const Position from = std::min(m_anchor, m_cursor);
    const Position to = std::max(m_anchor, m_cursor);
    QTextLayout::FormatRange selected;
    // Without focus the highlight uses the inactive colours, which is why focus changes repaint.
    const QPalette::ColorGroup group = hasFocus() ? QPalette::Active : QPalette::Inactive;
    selected.format.setBackground(palette().brush(group, QPalette::Highlight));
    selected.format.setForeground(palette().brush(group, QPalette::HighlightedText));
    painter.setPen(palette().color(QPalette::Text));
    const QTextLayout& top = layout(m_topPiece);
    qreal y = kMargin - (top.lineCount() > m_topLine ? top.lineAt(m_topLine).y() : 0);
    for (qsizetype piece = m_topPiece; piece < pieceCount() && y < viewport()->height(); ++piece) {
        const QTextLayout& shown = layout(piece);
        QList<QTextLayout::FormatRange> selections;
        // Pieces wholly inside the selection are highlighted from 0 to their end; the two end
        // pieces use the anchor or cursor offsets.
        if (from != to && from.piece <= piece && piece <= to.piece) {
            selected.start = piece == from.piece ? from.offset : 0;
            selected.length = (piece == to.piece ? to.offset : int(shown.text().size())) - selected.start;
            selections << selected;
        }
        // Clipping to the viewport lets a piece that starts above the top draw only its visible
        // lines.
        shown.draw(&painter, QPointF(kMargin, y), selections, viewport()->rect());
        y += shown.boundingRect().height();
    }
}

void EntryTextView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    // The top stays at the start of its piece: the lines of every piece change with the width.
    forgetLayouts();
    // Layouts are rebuilt lazily at the new width the next time a piece is needed.
    m_topLine = 0;
    keepLastPageFull();
    showScrollPosition();
}

void EntryTextView::changeEvent(QEvent* event) {
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        // Line heights and breaks depend on the font, so every layout is dropped and the top
        // returns to its piece's first line.
        forgetLayouts();
        m_topLine = 0;
        viewport()->update();
    }
}

void EntryTextView::wheelEvent(QWheelEvent* event) {
    // A wheel turned away from the user gives a positive delta and must scroll up, hence the minus
    // below.
    const int steps = event->angleDelta().y() / 40; // three lines a notch
    if (steps != 0)
        scrollLines(-steps);
    event->accept();
}

void EntryTextView::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Copy)) {
        copy();
    } else if (event->matches(QKeySequence::SelectAll)) {
        selectAll();
    } else if (event->key() == Qt::Key_PageDown) {
        // A page is one line fewer than the view holds, so one line stays in sight; it is at least
        // 1.
        scrollLines(std::max(visibleLines() - 1, 1));
    } else if (event->key() == Qt::Key_PageUp) {
        scrollLines(-std::max(visibleLines() - 1, 1));
    } else if (event->key() == Qt::Key_Down) {
        scrollLines(1);
    } else if (event->key() == Qt::Key_Up) {
        scrollLines(-1);
    } else if (event->matches(QKeySequence::MoveToStartOfDocument)) {
        // Setting the bar fires its valueChanged handler, which moves the top to that piece and
        // refills the last page.
        verticalScrollBar()->setValue(0);
    } else if (event->matches(QKeySequence::MoveToEndOfDocument)) {
        verticalScrollBar()->setValue(verticalScrollBar()->maximum());
    } else {
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    event->accept();
}

void EntryTextView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    // Shift-click moves only the cursor, extending the selection from the existing anchor.
    m_cursor = positionAt(event->position().toPoint());
    if (!(event->modifiers() & Qt::ShiftModifier))
        m_anchor = m_cursor;
    viewport()->update();
}

void EntryTextView::mouseMoveEvent(QMouseEvent* event) {
    if (!(event->buttons() & Qt::LeftButton))
        return;
    const QPoint point = event->position().toPoint();
    // Dragging beyond the top or bottom scrolls one line per mouse move; the cursor then follows
    // the point.
    if (point.y() < 0)
        scrollLines(-1);
    else if (point.y() > viewport()->height())
        scrollLines(1);
    m_cursor = positionAt(point);
    viewport()->update();
}

void EntryTextView::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu(this);
    QAction* copying = menu.addAction(QStringLiteral("复制(&C)"), this, &EntryTextView::copy);
    // Copy is enabled only while something is selected; Select All is always available.
    copying->setEnabled(hasSelection());
    menu.addAction(QStringLiteral("全选(&A)"), this, &EntryTextView::selectAll);
    menu.exec(event->globalPos());
}

void EntryTextView::focusInEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusInEvent(event);
    viewport()->update();
}

void EntryTextView::focusOutEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
}
