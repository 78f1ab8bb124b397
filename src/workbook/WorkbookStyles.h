#pragma once

#include "CellFormat.h"
#include "XmlNode.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <functional>

// The workbook's styles part. A cell refers to one cell style (an index into
// cellXfs); a format change makes a new cell style from the cell's own, so the
// template's font, fill and borders stay and only the one property changes.
// Equal changes of equal styles give the same index, so that a long list does
// not multiply styles.
class WorkbookStyles {
public:
    // Throws AppError for a part that is not well-formed.
    void load(const QByteArray& xml, const QString& partName);
    // A styles part with one plain style, for a new workbook.
    static QByteArray defaultXml();
    QByteArray toXml() const;

    int withBold(int style, bool bold);
    int withStrikeThrough(int style, bool strikeThrough);
    int withFontColor(int style, const QColor& color);
    int withFontSize(int style, double points);
    int withFillColor(int style, const QColor& color);
    int withBorder(int style, BorderEdge edge, BorderWeight weight);
    int withHorizontalAlignment(int style, HorizontalAlignment alignment);
    int withVerticalAlignment(int style, VerticalAlignment alignment);
    int withWrapText(int style, bool wrap);
    int withNumberFormat(int style, const QString& formatCode);

    CellFormat format(int style) const;
    bool isDateFormat(int style) const;

private:
    XmlNode& container(QStringView name);
    const XmlNode* findContainer(QStringView name) const;
    XmlNode styleAt(int style) const;
    const XmlNode* itemAt(QStringView containerName, int index) const;
    int addItem(QStringView containerName, const XmlNode& item, QHash<QString, int>& known);
    // A change: what is changed and to what, as a key for the styles already derived.
    struct Change {
        int style;
        int property;
        quint64 value;
        bool operator==(const Change&) const = default;
    };
    friend size_t qHash(const Change& change, size_t seed) {
        return qHashMulti(seed, change.style, change.property, change.value);
    }

    int derive(const Change& change, const std::function<void(XmlNode&)>& apply);
    int deriveFont(const Change& change, const std::function<void(XmlNode&)>& apply);
    int numberFormatId(const QString& formatCode);
    QString numberFormatCode(int id) const;
    void indexExisting();

    XmlNode m_root;
    QHash<QString, int> m_fonts;
    QHash<QString, int> m_fills;
    QHash<QString, int> m_borders;
    QHash<QString, int> m_styles;
    QHash<Change, int> m_derived;
};
