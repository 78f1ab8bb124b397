#pragma once

#include <QString>
#include <QStringView>
#include <utility>
#include <vector>

class QXmlStreamReader;

// A small element tree for the little parts of an Office Open XML package that
// the workbook layer edits (relationships, content types, styles, sheet
// settings). Names are kept as written, prefix included, so that a part comes
// back with the namespaces its root declares; lookups go by local name.
class XmlNode {
public:
    XmlNode() = default;
    explicit XmlNode(QString name)
        : m_name(std::move(name)) {}

    // Reads a whole document; throws AppError naming `partName` when it is not well-formed.
    static XmlNode parseDocument(const QByteArray& xml, const QString& partName);
    // Reads the element the reader stands on (a StartElement) up to its end.
    static XmlNode read(QXmlStreamReader& reader);

    const QString& name() const { return m_name; }
    QStringView localName() const;
    bool is(QStringView local) const { return localName() == local; }

    QString attribute(QStringView localOrQualified) const;
    bool hasAttribute(QStringView localOrQualified) const;
    void setAttribute(const QString& name, const QString& value);
    void removeAttribute(QStringView localOrQualified);
    const std::vector<std::pair<QString, QString>>& attributes() const { return m_attributes; }

    const QString& text() const { return m_text; }
    void setText(const QString& text) { m_text = text; }

    std::vector<XmlNode>& children() { return m_children; }
    const std::vector<XmlNode>& children() const { return m_children; }
    XmlNode* child(QStringView local);
    const XmlNode* child(QStringView local) const;
    XmlNode& appendChild(XmlNode node);
    void removeChildren(QStringView local);

    // The element as XML text; a document adds the XML declaration.
    QString toXml() const;
    QByteArray toDocument() const;
    void appendXml(QString& out) const;

private:
    QString m_name;
    std::vector<std::pair<QString, QString>> m_attributes;
    std::vector<XmlNode> m_children;
    QString m_text;
};

// Appends the visible text of a string item, an inline string or a comment:
// its <t> texts, runs included, phonetic runs left out.
void appendVisibleText(const XmlNode& node, QString& out);
