#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <vector>

// One relationships part of a package: which parts a part refers to, by id and type.
class PackageRelationships {
public:
    struct Relationship {
        QString id;
        QString type;
        QString target;
        bool external = false;
    };

    // Reads a relationships part; empty data gives no relationships. Throws AppError.
    static PackageRelationships parse(const QByteArray& xml, const QString& partName);

    const std::vector<Relationship>& all() const { return m_relationships; }
    const Relationship* byId(const QString& id) const;
    // The first relationship whose type ends with "/" + `typeName` ("worksheet", "comments").
    const Relationship* byType(QStringView typeName) const;
    // Adds a relationship of the transitional type `typeUri` and returns its new id.
    QString add(const QString& typeUri, const QString& target);
    void removeById(const QString& id);
    bool isEmpty() const { return m_relationships.empty(); }

    QByteArray toXml() const;

    // "xl/worksheets/sheet1.xml" → "xl/worksheets/_rels/sheet1.xml.rels"; "" → "_rels/.rels".
    static QString partFor(const QString& sourcePart);
    // The part a target names, seen from `sourcePart`.
    static QString resolve(const QString& sourcePart, const QString& target);
    // The target that names `targetPart` from `sourcePart`.
    static QString relativeTarget(const QString& sourcePart, const QString& targetPart);

private:
    std::vector<Relationship> m_relationships;
};
