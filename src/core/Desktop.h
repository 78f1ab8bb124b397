#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

// The desktop around the program: opening files, folders, web and mail links
// with their default applications, and starting other programs. Tests install
// their own to see what would have been opened.
class Desktop {
public:
    virtual ~Desktop() = default;
    virtual bool openUrl(const QUrl& url) = 0;
    virtual bool startProgram(const QString& program, const QStringList& arguments) = 0;

    bool openPath(const QString& path) { return openUrl(QUrl::fromLocalFile(path)); }

    static Desktop& instance();
    // Replaces the desktop; nullptr restores the real one. The caller keeps ownership.
    static void setInstance(Desktop* desktop);
};
