#include "ContentTypes.h"

#include <algorithm>

ContentTypes ContentTypes::parse(const QByteArray& xml) {
    ContentTypes types;
    types.m_root = XmlNode::parseDocument(xml, QStringLiteral("[Content_Types].xml"));
    return types;
}

XmlNode* ContentTypes::findOverride(const QString& partName) {
    const QString wanted = QLatin1Char('/') + partName;
    for (XmlNode& node : m_root.children()) {
        if (node.is(u"Override") && node.attribute(u"PartName").compare(wanted, Qt::CaseInsensitive) == 0)
            return &node;
    }
    return nullptr;
}

QString ContentTypes::overrideFor(const QString& partName) const {
    const XmlNode* node = const_cast<ContentTypes*>(this)->findOverride(partName);
    return node ? node->attribute(u"ContentType") : QString();
}

void ContentTypes::setOverride(const QString& partName, const QString& contentType) {
    if (XmlNode* node = findOverride(partName)) {
        node->setAttribute(QStringLiteral("ContentType"), contentType);
        return;
    }
    XmlNode node(QStringLiteral("Override"));
    node.setAttribute(QStringLiteral("PartName"), QLatin1Char('/') + partName);
    node.setAttribute(QStringLiteral("ContentType"), contentType);
    m_root.appendChild(std::move(node));
}

void ContentTypes::removeOverride(const QString& partName) {
    const QString wanted = QLatin1Char('/') + partName;
    std::erase_if(m_root.children(), [&](const XmlNode& node) {
        return node.is(u"Override") && node.attribute(u"PartName").compare(wanted, Qt::CaseInsensitive) == 0;
    });
}

void ContentTypes::ensureDefault(const QString& extension, const QString& contentType) {
    for (const XmlNode& node : m_root.children()) {
        if (node.is(u"Default") && node.attribute(u"Extension").compare(extension, Qt::CaseInsensitive) == 0)
            return;
    }
    XmlNode node(QStringLiteral("Default"));
    node.setAttribute(QStringLiteral("Extension"), extension);
    node.setAttribute(QStringLiteral("ContentType"), contentType);
    // Defaults come before the overrides.
    auto& children = m_root.children();
    auto position = std::find_if(children.begin(), children.end(),
                                 [](const XmlNode& child) { return child.is(u"Override"); });
    children.insert(position, std::move(node));
}
