#include "EveryWindow.h"

#include "AdminWindows.h"
#include "BackupWindows.h"
#include "CatalogueWindows.h"
#include "Database.h"
#include "DrawWindows.h"
#include "ExportWindows.h"
#include "HelpWindows.h"
#include "HistoryWindows.h"
#include "ImportWindows.h"
#include "LotToolWindows.h"
#include "RecordsWindows.h"
#include "SettingsWindows.h"

namespace EveryWindow {

void registerAll() {
    registerRecordsWindows();
    registerDrawWindows();
    registerHistoryWindows();
    registerSettingsWindows();
    registerImportWindows();
    registerLotToolWindows();
    registerHelpWindows();
    registerCatalogueWindows();
    registerAdminWindows();
    registerExportWindows();
    registerBackupWindows();
}

void addDrawnProject(Database& db) {
    db.execute(QStringLiteral("INSERT INTO Project (prjNo, Name, Confirm, Address, pbTime, userName, "
                              "rndTime) VALUES ('A1', '办公楼维修', 0, '会议室', '', 'admin', "
                              "'2024-01-01 08:00:00')"));
    db.execute(QStringLiteral("INSERT INTO P_S (Project, Supplier, rndCondition, Confirm) VALUES "
                              "('A1', 1, 0, 0), ('A1', 2, 0, 0)"));
}

} // namespace EveryWindow
