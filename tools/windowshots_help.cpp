// Screenshots of the help windows: the tip of the day, the about box, the
// calendar and the help window on two topics. Needs dbConn open, logged in as admin.
#include "ProgramState.h"
#include "frmAbout.h"
#include "frmCalendar.h"
#include "frmDaily.h"
#include "frmHelp.h"

#include <QApplication>
#include <QDate>
#include <QString>

namespace {

void grab(QWidget& window, const QString& folder, const QString& name) {
    window.show();
    QApplication::processEvents();
    window.grab().save(folder + u'/' + name + QStringLiteral(".png"));
    window.hide();
}

} // namespace

void shootHelpWindows(const QString& outputFolder) {
    {
        frmDaily window(programSession());
        window.loadWindow();
        grab(window, outputFolder, QStringLiteral("frmDaily"));
        window.showTip(3);
        grab(window, outputFolder, QStringLiteral("frmDaily_tip3"));
    }
    {
        frmAbout window;
        grab(window, outputFolder, QStringLiteral("frmAbout"));
    }
    {
        frmCalendar window;
        window.loadWindow(QDate(2026, 3, 31));
        grab(window, outputFolder, QStringLiteral("frmCalendar"));
    }
    for (int topic : {2, 1201}) {
        frmHelp window;
        window.showTopic(topic);
        grab(window, outputFolder, QStringLiteral("frmHelp_%1").arg(topic));
    }
}
