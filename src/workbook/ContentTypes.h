#pragma once

#include "XmlNode.h"

#include <QByteArray>
#include <QString>

// The package's [Content_Types].xml: the media type of each part, by file
// extension (Default) or by part name (Override).
class ContentTypes {
public:
    // Throws AppError for a part that is not well-formed.
    static ContentTypes parse(const QByteArray& xml);

    // The override of the part, without the leading "/"; empty when it has none.
    QString overrideFor(const QString& partName) const;
    void setOverride(const QString& partName, const QString& contentType);
    void removeOverride(const QString& partName);
    // Adds the extension's default when it has none.
    void ensureDefault(const QString& extension, const QString& contentType);

    QByteArray toXml() const { return m_root.toDocument(); }

private:
    XmlNode* findOverride(const QString& partName);

    XmlNode m_root;
};
