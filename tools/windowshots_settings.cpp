// Screenshots of the five pages of the settings window, over a few regions
// and remembered places added to the open data file.
#include "AppState.h"
#include "Controls.h"
#include "ProgramState.h"
#include "RegionsPage.h"
#include "frmMain.h"
#include "frmSet.h"

#include <QApplication>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeWidget>

void shootSettingsWindow(frmMain& main, const QString& outputFolder) {
    // Two provinces are added, then two cities under 河南 by looking up that province's ID, and two
    // remembered addresses with last-used times.
    dbConn->executeScript(QStringLiteral(
        "INSERT INTO Province (Name, Sort) VALUES ('河南', 1), ('河北', 2);"
        "INSERT INTO City (Name, Province, Sort) SELECT '郑州', ID, 1 FROM Province WHERE Name = '河南';"
        "INSERT INTO City (Name, Province, Sort) SELECT '洛阳', ID, 2 FROM Province WHERE Name = '河南';"
        "INSERT INTO Basic (Field, Name, lastUsed) VALUES ('Address', '市政府采购中心三楼会议室', "
        "'2024-03-12 09:30:00'), ('Address', '教育局评标室', '2024-04-02 14:00:00');"));
    frmSet window(main.session(), &main, 1);
    window.show();
    // k runs from 1 to 5 and selects tab index k - 1. Page 5 first expands its provinces so the
    // regions show.
    for (int k = 1; k <= 5; ++k) {
        control<QTabWidget>(&window, QStringLiteral("TabStrip1"))->setCurrentIndex(k - 1);
        if (k == 5)
            control<RegionsPage>(&window, QStringLiteral("fme(5)"))->setProvincesExpanded(true);
        QApplication::processEvents();
        window.grab().save(outputFolder + QStringLiteral("/frmSet_%1.png").arg(k));
        // The inner tab bars scrolled to their last tab, which shows whole.
        for (const char* name : {"TabBasic", "tabPro"}) {
            auto* bar = control<QTabBar>(&window, QString::fromLatin1(name));
            if (!bar->isVisible())
                continue;
            const int current = bar->currentIndex();
            // The search starts from the end. For example, with four tabs and the last one hidden,
            // tab index 2 is chosen.
            for (int tab = bar->count() - 1; tab >= 0; --tab) {
                if (bar->isTabVisible(tab)) {
                    bar->setCurrentIndex(tab);
                    break;
                }
            }
            QApplication::processEvents();
            window.grab().save(outputFolder + QStringLiteral("/frmSet_%1_lastTab.png").arg(k));
            bar->setCurrentIndex(current);
        }
    }
    window.close();
}
