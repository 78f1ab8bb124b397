#include "FileDialogs.h"

#include "FileListTexts.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHash>
#include <QTreeView>

namespace FileDialogs {

namespace {

Handler& installedHandler() {
    static Handler handler;
    return handler;
}

// The folder last used for each kind of file (named by its filter) in this run.
QHash<QString, QString>& lastFolders() {
    static QHash<QString, QString> folders;
    return folders;
}

QString kindOfFile(const Request& request) {
    return request.kind == Kind::Folder ? QStringLiteral("folder") : request.filter.toLower();
}

// Where a dialog opens when its caller names no place: the folder last used for
// that kind of file, else the user's home folder.
QString startFolder(const Request& request) {
    if (!request.startPath.isEmpty())
        return request.startPath;
    const QString last = lastFolders().value(kindOfFile(request));
    return !last.isEmpty() && QFileInfo(last).isDir() ? last : QDir::homePath();
}

void remember(const Request& request, const QString& chosen) {
    if (chosen.isEmpty())
        return;
    const QFileInfo info(chosen);
    lastFolders().insert(kindOfFile(request),
                         request.kind == Kind::Folder ? info.absoluteFilePath() : info.absolutePath());
}

QString ask(QWidget* parent, const Request& request) {
    if (installedHandler())
        return installedHandler()(request);
    QFileDialog dialog(parent, request.caption, request.startPath, request.filter);
    switch (request.kind) {
    case Kind::OpenFile:
        dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        break;
    case Kind::SaveFile:
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        // The program asks its own overwrite question where it needs one.
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
        break;
    case Kind::Folder:
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly);
        break;
    }
    dialog.setProxyModel(new FileListTexts(&dialog));
    // Wide enough for long names beside whole sizes, kinds and dates.
    dialog.resize(dialog.sizeHint().expandedTo(QSize(760, 460)));
    // Qt's own widths clip a long date or kind; each folder read makes them as wide as their texts.
    auto* model = dialog.findChild<QFileSystemModel*>();
    auto* details = dialog.findChild<QTreeView*>();
    if (model && details)
        QObject::connect(model, &QFileSystemModel::directoryLoaded, details, [details] {
            for (int column = 1; column < 4; ++column)
                details->resizeColumnToContents(column);
        });
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

QString run(QWidget* parent, Request request) {
    request.startPath = startFolder(request);
    const QString chosen = ask(parent, request);
    remember(request, chosen);
    return chosen;
}

} // namespace

QString openFileName(QWidget* parent, const QString& caption, const QString& startPath,
                     const QString& filter) {
    return run(parent, {Kind::OpenFile, caption, startPath, filter});
}

QString saveFileName(QWidget* parent, const QString& caption, const QString& startPath,
                     const QString& filter) {
    return run(parent, {Kind::SaveFile, caption, startPath, filter});
}

QString existingFolder(QWidget* parent, const QString& caption, const QString& startPath) {
    return run(parent, {Kind::Folder, caption, startPath, QString()});
}

void setHandler(Handler handler) {
    installedHandler() = std::move(handler);
}

} // namespace FileDialogs
