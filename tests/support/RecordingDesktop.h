#pragma once

#include "Desktop.h"

#include <QList>

// Stands in for the desktop while it lives: records every file, link and
// program the code under test would have opened, and answers with `succeeds`.
class RecordingDesktop : public Desktop {
public:
    RecordingDesktop();
    ~RecordingDesktop() override;

    bool openUrl(const QUrl& url) override;
    bool startProgram(const QString& program, const QStringList& arguments) override;
    // A folder of the test's own, gone when it ends.
    QString keepingFolder() const override;
    // Where a file of that name is kept when no application takes it.
    QString keptPath(const QString& fileName) const { return keepingFolder() + u'/' + fileName; }

    const QList<QUrl>& openedUrls() const { return m_urls; }
    // The local files among the opened links.
    QStringList openedPaths() const;
    const QList<QStringList>& startedPrograms() const { return m_programs; }
    void setSucceeds(bool succeeds) { m_succeeds = succeeds; }

private:
    QList<QUrl> m_urls;
    QList<QStringList> m_programs;
    bool m_succeeds = true;
};
