#include "PackageRelationships.h"

#include "XmlNode.h"

#include <QDir>
#include <QStringList>

namespace {

const QString kNamespace = QStringLiteral("http://schemas.openxmlformats.org/package/2006/relationships");

QString folderOf(const QString& part) {
    const qsizetype slash = part.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : part.left(slash + 1);
}

} // namespace

PackageRelationships PackageRelationships::parse(const QByteArray& xml, const QString& partName) {
    PackageRelationships result;
    if (xml.isEmpty())
        return result;
    const XmlNode root = XmlNode::parseDocument(xml, partName);
    for (const XmlNode& node : root.children()) {
        if (!node.is(u"Relationship"))
            continue;
        result.m_relationships.push_back(
            {node.attribute(u"Id"), node.attribute(u"Type"), node.attribute(u"Target"),
             node.attribute(u"TargetMode").compare(QLatin1String("External"), Qt::CaseInsensitive) == 0});
    }
    return result;
}

const PackageRelationships::Relationship* PackageRelationships::byId(const QString& id) const {
    for (const Relationship& relationship : m_relationships) {
        if (relationship.id == id)
            return &relationship;
    }
    return nullptr;
}

const PackageRelationships::Relationship* PackageRelationships::byType(QStringView typeName) const {
    for (const Relationship& relationship : m_relationships) {
        const QStringView type(relationship.type);
        if (type.endsWith(typeName) && type.size() > typeName.size() &&
            type[type.size() - typeName.size() - 1] == u'/')
            return &relationship;
    }
    return nullptr;
}

QString PackageRelationships::add(const QString& typeUri, const QString& target) {
    int number = 1;
    QString id;
    do {
        id = QStringLiteral("rId%1").arg(number++);
    } while (byId(id));
    m_relationships.push_back({id, typeUri, target, false});
    return id;
}

void PackageRelationships::removeById(const QString& id) {
    std::erase_if(m_relationships, [&](const Relationship& relationship) { return relationship.id == id; });
}

QByteArray PackageRelationships::toXml() const {
    XmlNode root(QStringLiteral("Relationships"));
    root.setAttribute(QStringLiteral("xmlns"), kNamespace);
    for (const Relationship& relationship : m_relationships) {
        XmlNode node(QStringLiteral("Relationship"));
        node.setAttribute(QStringLiteral("Id"), relationship.id);
        node.setAttribute(QStringLiteral("Type"), relationship.type);
        node.setAttribute(QStringLiteral("Target"), relationship.target);
        if (relationship.external)
            node.setAttribute(QStringLiteral("TargetMode"), QStringLiteral("External"));
        root.appendChild(std::move(node));
    }
    return root.toDocument();
}

QString PackageRelationships::partFor(const QString& sourcePart) {
    const QString folder = folderOf(sourcePart);
    return folder + QStringLiteral("_rels/") + sourcePart.mid(folder.size()) + QStringLiteral(".rels");
}

QString PackageRelationships::resolve(const QString& sourcePart, const QString& target) {
    if (target.startsWith(QLatin1Char('/')))
        return QDir::cleanPath(target).mid(1);
    QString path = QDir::cleanPath(QStringLiteral("/") + folderOf(sourcePart) + target);
    return path.mid(1);
}

QString PackageRelationships::relativeTarget(const QString& sourcePart, const QString& targetPart) {
    const QStringList from = folderOf(sourcePart).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    const QStringList to = targetPart.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    qsizetype common = 0;
    while (common < from.size() && common < to.size() - 1 && from[common] == to[common])
        ++common;
    QString target;
    for (qsizetype i = common; i < from.size(); ++i)
        target += QStringLiteral("../");
    return target + to.mid(common).join(QLatin1Char('/'));
}
