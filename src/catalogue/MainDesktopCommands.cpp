// The main window's commands that go through the desktop.
#include "MainDesktopCommands.h"

#include "Accessories.h"
#include "AppState.h"
#include "Desktop.h"
#include "MessageBox.h"
#include "ProgramSettings.h"

#include <QFile>
#include <QUrl>
#include <QUrlQuery>

namespace {

// The desktop had no application for a document or web page: say so, naming
// it, so the user can open it another way.
void reportNoOpener(const QString& target) {
    MessageBox::error(QStringLiteral("没有找到可以打开 %1 的程序。").arg(target), QStringLiteral("错误"));
}

} // namespace

namespace MainDesktopCommands {

void openPictureFolder() {
    Desktop::instance().openPath(appPath + QStringLiteral("Support/MainPic"));
    const QString readMe = appPath + QStringLiteral("Support/MainPic/ReadMe.txt");
    if (QFile::exists(readMe))
        Desktop::instance().openPath(readMe);
}

void startAccessory(bool textEditor) {
    const QString program =
        Accessories::find(textEditor ? Accessories::Kind::TextEditor : Accessories::Kind::Calculator);
    if (!program.isEmpty() && Desktop::instance().startProgram(program, {}))
        return;
    // Names the programs looked for: those set under [Tools] of Tenvora.ini, then the known ones.
    const QStringList looked =
        Accessories::candidates(textEditor ? Accessories::Kind::TextEditor : Accessories::Kind::Calculator);
    MessageBox::error(
        QStringLiteral("没有找到") + (textEditor ? QStringLiteral("文本编辑器") : QStringLiteral("计算器")) +
            QStringLiteral("程序（") + looked.join(QStringLiteral("、")) +
            QStringLiteral(
                "），请注意检查系统中是否安装了其中之一，或在Support/Tenvora.ini的[Tools]中设置！"),
        QStringLiteral("错误"));
}

void openWordDocument(int index) {
    static const char* const names[] = {"Introduce", "License", "Help", "Daily"};
    if (index < 1 || index > 4)
        return;
    const QString path = appPath + QStringLiteral("Support/Doc/") + QString::fromLatin1(names[index - 1]) +
                         QStringLiteral(".html");
    if (!QFile::exists(path)) {
        MessageBox::error(QStringLiteral("无法找到 ") + path, QStringLiteral("错误"));
        return;
    }
    Desktop::instance().openPathChecked(path, [path] { reportNoOpener(path); });
}

void openSupportSite() {
    QUrl url(ProgramSettings::webHost() + u'/');
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("From"), ProgramSettings::productTag() + softVersion);
    url.setQuery(query);
    const QString scheme = url.scheme().toLower();
    if (url.isValid() && (scheme == u"http" || scheme == u"https") && !url.host().isEmpty())
        openWebPage(url);
}

} // namespace MainDesktopCommands
