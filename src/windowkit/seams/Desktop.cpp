#include "Desktop.h"

#include "MessageBox.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <memory>

namespace {

class SystemDesktop : public Desktop {
public:
    bool openUrl(const QUrl& url) override { return QDesktopServices::openUrl(url); }
    bool startProgram(const QString& program, const QStringList& arguments) override {
        return QProcess::startDetached(program, arguments);
    }

    // xdg-open's exit status says whether the desktop had an application for
    // the link; it is read when the process ends, so the window keeps working.
    void openUrlChecked(const QUrl& url, std::function<void()> failed) override {
        const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
        if (opener.isEmpty()) {
            Desktop::openUrlChecked(url, std::move(failed));
            return;
        }
        // No parent: an opener still waiting for its application when the
        // program ends must not be killed with it, nor the application.
        auto* process = new QProcess;
        process->setProgram(opener);
        process->setArguments({url.isLocalFile() ? url.toLocalFile() : QString::fromUtf8(url.toEncoded())});
        process->setStandardOutputFile(QProcess::nullDevice());
        process->setStandardErrorFile(QProcess::nullDevice());
        auto answered = std::make_shared<bool>(false);
        auto fail = [failed, answered] {
            if (*answered)
                return;
            *answered = true;
            if (failed)
                failed();
        };
        QObject::connect(process, &QProcess::finished, process,
                         [process, fail](int exitCode, QProcess::ExitStatus status) {
                             if (status != QProcess::NormalExit || exitCode != 0)
                                 fail();
                             process->deleteLater();
                         });
        QObject::connect(process, &QProcess::errorOccurred, process,
                         [process, fail](QProcess::ProcessError error) {
                             if (error == QProcess::FailedToStart) {
                                 fail();
                                 process->deleteLater();
                             }
                         });
        process->start();
    }
};

SystemDesktop systemDesktop;
Desktop* installedDesktop = nullptr;

} // namespace

Desktop& Desktop::instance() {
    return installedDesktop ? *installedDesktop : systemDesktop;
}

void Desktop::setInstance(Desktop* desktop) {
    installedDesktop = desktop;
}

QString Desktop::keepingFolder() const {
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return !documents.isEmpty() && QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

namespace {

// A copy of `path` in the desktop's keeping folder, under a name no file there
// has yet; `path` itself when it cannot be copied.
QString keptCopy(const QString& path) {
    const QFileInfo saved(path);
    const QDir folder(Desktop::instance().keepingFolder());
    QString kept = folder.filePath(saved.fileName());
    for (int number = 2; QFileInfo::exists(kept); ++number)
        kept = folder.filePath(
            QStringLiteral("%1 (%2).%3").arg(saved.completeBaseName()).arg(number).arg(saved.suffix()));
    return QFile::copy(path, kept) ? QDir::toNativeSeparators(kept) : path;
}

} // namespace

void openSavedWorkbook(const QString& path) {
    // The answer may come after the window that saved the workbook has closed.
    Desktop::instance().openPathChecked(path, [path] {
        MessageBox::information(
            QStringLiteral("没有找到可以打开工作簿的程序。工作簿已保存为 %1。").arg(keptCopy(path)));
    });
}

void openWebPage(const QUrl& address) {
    Desktop::instance().openUrlChecked(address, [address] {
        MessageBox::information(
            QStringLiteral("没有找到可以打开网页的程序。网页的地址是 %1。").arg(address.toString()));
    });
}
