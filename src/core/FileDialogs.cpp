#include "FileDialogs.h"

#include <QFileDialog>

namespace FileDialogs {

namespace {

Handler& installedHandler() {
    static Handler handler;
    return handler;
}

} // namespace

QString openFileName(QWidget* parent, const QString& caption, const QString& startPath,
                     const QString& filter) {
    if (installedHandler())
        return installedHandler()({Kind::OpenFile, caption, startPath, filter});
    return QFileDialog::getOpenFileName(parent, caption, startPath, filter);
}

QString saveFileName(QWidget* parent, const QString& caption, const QString& startPath,
                     const QString& filter) {
    if (installedHandler())
        return installedHandler()({Kind::SaveFile, caption, startPath, filter});
    // The program asks its own overwrite question where it needs one.
    return QFileDialog::getSaveFileName(parent, caption, startPath, filter, nullptr,
                                        QFileDialog::DontConfirmOverwrite);
}

QString existingFolder(QWidget* parent, const QString& caption, const QString& startPath) {
    if (installedHandler())
        return installedHandler()({Kind::Folder, caption, startPath, QString()});
    return QFileDialog::getExistingDirectory(parent, caption, startPath);
}

void setHandler(Handler handler) {
    installedHandler() = std::move(handler);
}

} // namespace FileDialogs
