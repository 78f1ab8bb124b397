// Screenshots of the export window, idle as the main window opens it and
// while it writes rows.
#include "Controls.h"
#include "ProgramState.h"
#include "frmOutData.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QString>

void shootExportWindow(const QString& outputFolder) {
    frmOutData dialog(programSession());
    dialog.setAction(frmOutData::List::Supplier);
    dialog.describe(0, QStringLiteral("导出供应商信息到Excel中。"));
    dialog.describe(2, QStringLiteral("导出范围为当前搜索结果，共 1234 个。"));
    dialog.describe(1, QStringLiteral("提示：导出的文件，与“导入数据”的标准EXCEL模版不同，不能作导入使用。"),
                    true);
    dialog.show();
    QApplication::processEvents();
    dialog.grab().save(outputFolder + QStringLiteral("/frmOutData.png"));

    // The running look, without running: the same controls the export shows.
    for (const char* idle : {"cmdOK", "cmdCancel", "Frame1"})
        control<QWidget>(&dialog, QString::fromLatin1(idle))->hide();
    control<QLabel>(&dialog, QStringLiteral("lblInfo"))->setText(QStringLiteral("567 / 1234"));
    control<QLabel>(&dialog, QStringLiteral("lblInfo"))->show();
    control<QProgressBar>(&dialog, QStringLiteral("ProgressBar"))->setRange(0, 1235);
    control<QProgressBar>(&dialog, QStringLiteral("ProgressBar"))->setValue(567);
    control<QProgressBar>(&dialog, QStringLiteral("ProgressBar"))->show();
    control<QPushButton>(&dialog, QStringLiteral("cmdStop"))->show();
    QApplication::processEvents();
    dialog.grab().save(outputFolder + QStringLiteral("/frmOutData_running.png"));
}
