#pragma once

#include <QHash>
#include <QStyledItemDelegate>

// Gives every item of a list view the size of its widest text, so that a view
// with uniform item sizes shows every name whole without measuring each item
// (a list of many thousand names is laid out again at every resize). The widest
// text is found once per change of the rows, from the widths of its characters.
class WidestTextDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit WidestTextDelegate(QObject* parent = nullptr);

    // Off: each item's own size, as the plain delegate gives it.
    void setUniform(bool uniform);
    // Every item the given size, measuring none (large icons, each in its cell of a
    // grid that the names wrap within); an invalid size leaves the sizes to the above.
    void setCellSize(const QSize& size);
    // Measures the rows of `model` anew whenever they change.
    void follow(QAbstractItemModel* model);

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    void forget();
    // The width of `text` as the sum of its characters' widths, each measured once.
    int estimatedWidth(const QString& text, const QFontMetrics& metrics) const;
    void measure(const QModelIndex& index, const QFontMetrics& metrics) const;

    bool m_uniform = false;
    QSize m_cellSize;
    QAbstractItemModel* m_model = nullptr;
    mutable bool m_measured = false;
    mutable QString m_widest;
    mutable int m_widestEstimate = 0;
    mutable QFont m_font;
    mutable QHash<char32_t, int> m_characterWidths;
};
