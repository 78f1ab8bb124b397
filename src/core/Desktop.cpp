#include "Desktop.h"

#include <QDesktopServices>
#include <QProcess>

namespace {

class SystemDesktop : public Desktop {
public:
    bool openUrl(const QUrl& url) override { return QDesktopServices::openUrl(url); }
    bool startProgram(const QString& program, const QStringList& arguments) override {
        return QProcess::startDetached(program, arguments);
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
