/*
 * Gives item views their size hints. A valid fixed cell size comes first. Otherwise, in uniform
 * mode, every item gets the size of the widest text in its column. That text is found by scanning
 * all the rows once and is kept until the followed model signals a change or the font changes.
 * Widths are estimated by adding up per-character advances cached in a hash, so a long scan costs
 * about one hash lookup per character.
 */
#include "WidestTextDelegate.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QStyle>
#include <algorithm>

WidestTextDelegate::WidestTextDelegate(QObject* parent)
    : QStyledItemDelegate(parent) {}

void WidestTextDelegate::setUniform(bool uniform) {
    m_uniform = uniform;
    // A change of mode drops the measurement, so the next hint measures again.
    forget();
}

void WidestTextDelegate::setCellSize(const QSize& size) {
    m_cellSize = size;
}

void WidestTextDelegate::follow(QAbstractItemModel* model) {
    // Only this delegate's connections to the previous model are cut; anything else connected to
    // that model is left in place.
    if (m_model)
        disconnect(m_model, nullptr, this, nullptr);
    m_model = model;
    forget();
    if (!model)
        return;
    connect(model, &QAbstractItemModel::modelReset, this, &WidestTextDelegate::forget);
    connect(model, &QAbstractItemModel::rowsInserted, this, &WidestTextDelegate::forget);
    connect(model, &QAbstractItemModel::rowsRemoved, this, &WidestTextDelegate::forget);
    connect(model, &QAbstractItemModel::dataChanged, this, &WidestTextDelegate::forget);
    connect(model, &QAbstractItemModel::layoutChanged, this, &WidestTextDelegate::forget);
}

void WidestTextDelegate::forget() {
    m_measured = false;
}

int WidestTextDelegate::estimatedWidth(const QString& text, const QFontMetrics& metrics) const {
    int width = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A surrogate pair counts as one code point and is measured as a whole; the step at the
        // end of the loop skips its low half.
        const bool pair = text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
        const char32_t code = pair ? QChar::surrogateToUcs4(text[i], text[i + 1]) : text[i].unicode();
        auto known = m_characterWidths.constFind(code);
        if (known == m_characterWidths.cend())
            known = m_characterWidths.insert(code, metrics.horizontalAdvance(text.mid(i, pair ? 2 : 1)));
        width += *known;
        i += pair ? 1 : 0;
    }
    return width;
}

void WidestTextDelegate::measure(const QModelIndex& index, const QFontMetrics& metrics) const {
    m_widest.clear();
    m_widestEstimate = 0;
    const QAbstractItemModel* model = index.model();
    // The scan covers only the siblings under `index`'s parent, in `index`'s column.
    const int rows = model->rowCount(index.parent());
    for (int row = 0; row < rows; ++row) {
        const QString text = model->index(row, index.column(), index.parent()).data().toString();
        const int width = estimatedWidth(text, metrics);
        // Ties keep the earlier row: "ab" and then "W", both 14 wide, leave "ab". The empty check
        // lets a zero-width first row be taken.
        if (width > m_widestEstimate || m_widest.isEmpty()) {
            m_widestEstimate = width;
            m_widest = text;
        }
    }
    m_measured = true;
}

QSize WidestTextDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    if (m_cellSize.isValid())
        return m_cellSize;
    if (!m_uniform || !index.isValid())
        return QStyledItemDelegate::sizeHint(option, index);
    // The cached character widths hold for one font only, so a new font clears them and forces a
    // new scan.
    if (option.font != m_font) {
        m_characterWidths.clear();
        m_font = option.font;
        m_measured = false;
    }
    if (!m_measured)
        measure(index, option.fontMetrics);
    // Starting from this item's options keeps its icon and decoration, so the size is that of this
    // item showing the widest text.
    QStyleOptionViewItem widest = option;
    initStyleOption(&widest, index);
    widest.text = m_widest;
    const QStyle* style = widest.widget ? widest.widget->style() : QApplication::style();
    QSize size = style->sizeFromContents(QStyle::CT_ItemViewItem, &widest, QSize(), widest.widget);
    // The characters' widths may add up to more than the text shaped as a whole: the larger counts.
    size.rwidth() += std::max(0, m_widestEstimate - widest.fontMetrics.horizontalAdvance(m_widest));
    return size;
}
