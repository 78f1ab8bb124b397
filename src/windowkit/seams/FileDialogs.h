#pragma once

#include <QString>
#include <functional>

class QWidget;

// File and folder dialogs go through here, so that tests can answer them.
namespace FileDialogs {

enum class Kind { OpenFile, SaveFile, Folder };

struct Request {
    Kind kind;
    QString caption;
    QString startPath;
    QString filter;
};

// Returns the chosen path, or the empty text when the user cancelled.
QString openFileName(QWidget* parent, const QString& caption, const QString& startPath,
                     const QString& filter);
QString saveFileName(QWidget* parent, const QString& caption, const QString& startPath,
                     const QString& filter);
QString existingFolder(QWidget* parent, const QString& caption, const QString& startPath);

using Handler = std::function<QString(const Request&)>;
// Replaces the real dialogs; an empty handler restores them.
void setHandler(Handler handler);

} // namespace FileDialogs
