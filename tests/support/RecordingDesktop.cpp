#include "RecordingDesktop.h"

#include <QTemporaryDir>

RecordingDesktop::RecordingDesktop() {
    Desktop::setInstance(this);
}

RecordingDesktop::~RecordingDesktop() {
    Desktop::setInstance(nullptr);
}

bool RecordingDesktop::openUrl(const QUrl& url) {
    m_urls << url;
    return m_succeeds;
}

bool RecordingDesktop::startProgram(const QString& program, const QStringList& arguments) {
    m_programs << (QStringList{program} + arguments);
    return m_succeeds;
}

QStringList RecordingDesktop::openedPaths() const {
    QStringList paths;
    for (const QUrl& url : m_urls) {
        if (url.isLocalFile())
            paths << url.toLocalFile();
    }
    return paths;
}

QString RecordingDesktop::keepingFolder() const {
    static QTemporaryDir kept;
    return kept.path();
}
