#include "XmlNode.h"

#include "AppError.h"
#include "XmlText.h"

#include <QXmlStreamReader>
#include <algorithm>

namespace {

bool nameMatches(const QString& qualified, QStringView wanted) {
    return qualified == wanted || XmlText::localName(qualified) == wanted;
}

} // namespace

XmlNode XmlNode::parseDocument(const QByteArray& xml, const QString& partName) {
    QXmlStreamReader reader(xml);
    reader.setNamespaceProcessing(false);
    XmlNode root;
    bool found = false;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement() && !found) {
            root = read(reader);
            found = true;
        }
    }
    if (reader.hasError() || !found) {
        const QString reason = reader.hasError() ? reader.errorString() : QStringLiteral("没有内容");
        throw AppError(QStringLiteral("工作簿中的部件 %1 无法读取（第 %2 行：%3）")
                           .arg(partName)
                           .arg(reader.lineNumber())
                           .arg(reason),
                       QStringLiteral("Workbook"), 2);
    }
    return root;
}

XmlNode XmlNode::read(QXmlStreamReader& reader) {
    XmlNode node(reader.qualifiedName().toString());
    const QXmlStreamAttributes attributes = reader.attributes();
    node.m_attributes.reserve(size_t(attributes.size()));
    for (const QXmlStreamAttribute& attribute : attributes)
        node.m_attributes.emplace_back(attribute.qualifiedName().toString(), attribute.value().toString());
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            node.m_children.push_back(read(reader));
        } else if (reader.isCharacters()) {
            node.m_text += reader.text();
        } else if (reader.isEndElement()) {
            break;
        }
    }
    // Layout between child elements is not content.
    if (!node.m_children.empty() && node.m_text.trimmed().isEmpty())
        node.m_text.clear();
    return node;
}

QStringView XmlNode::localName() const {
    return XmlText::localName(m_name);
}

QString XmlNode::attribute(QStringView localOrQualified) const {
    for (const auto& [name, value] : m_attributes) {
        if (nameMatches(name, localOrQualified))
            return value;
    }
    return QString();
}

bool XmlNode::hasAttribute(QStringView localOrQualified) const {
    return std::any_of(m_attributes.begin(), m_attributes.end(),
                       [&](const auto& attribute) { return nameMatches(attribute.first, localOrQualified); });
}

void XmlNode::setAttribute(const QString& name, const QString& value) {
    for (auto& attribute : m_attributes) {
        if (attribute.first == name) {
            attribute.second = value;
            return;
        }
    }
    m_attributes.emplace_back(name, value);
}

void XmlNode::removeAttribute(QStringView localOrQualified) {
    std::erase_if(m_attributes,
                  [&](const auto& attribute) { return nameMatches(attribute.first, localOrQualified); });
}

XmlNode* XmlNode::child(QStringView local) {
    for (XmlNode& node : m_children) {
        if (node.is(local))
            return &node;
    }
    return nullptr;
}

const XmlNode* XmlNode::child(QStringView local) const {
    return const_cast<XmlNode*>(this)->child(local);
}

XmlNode& XmlNode::appendChild(XmlNode node) {
    m_children.push_back(std::move(node));
    return m_children.back();
}

void XmlNode::removeChildren(QStringView local) {
    std::erase_if(m_children, [&](const XmlNode& node) { return node.is(local); });
}

void XmlNode::appendXml(QString& out) const {
    out += QLatin1Char('<');
    out += m_name;
    for (const auto& [name, value] : m_attributes) {
        out += QLatin1Char(' ');
        out += name;
        out += QLatin1String("=\"");
        XmlText::appendEscaped(out, value, true);
        out += QLatin1Char('"');
    }
    if (m_children.empty() && m_text.isEmpty()) {
        out += QLatin1String("/>");
        return;
    }
    out += QLatin1Char('>');
    XmlText::appendEscaped(out, m_text);
    for (const XmlNode& node : m_children)
        node.appendXml(out);
    out += QLatin1String("</");
    out += m_name;
    out += QLatin1Char('>');
}

QString XmlNode::toXml() const {
    QString out;
    appendXml(out);
    return out;
}

QByteArray XmlNode::toDocument() const {
    QString out = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n");
    appendXml(out);
    return out.toUtf8();
}

void appendVisibleText(const XmlNode& node, QString& out) {
    for (const XmlNode& child : node.children()) {
        if (child.is(u"t"))
            out += child.text();
        else if (child.is(u"r"))
            appendVisibleText(child, out);
    }
}
