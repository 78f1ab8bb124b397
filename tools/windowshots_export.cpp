// Screenshots of the export window, idle as the main window opens it and
// while it writes rows.
#include "frmOutData.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QString>

void shootExportWindow(const QString& outputFolder) {
    frmOutData dialog;
    dialog.Action = QStringLiteral("Supplier");
    dialog.lblU[0]->setText(QStringLiteral("导出供应商信息到Excel中。"));
    dialog.lblU[2]->setText(QStringLiteral("导出范围为当前搜索结果，共 1234 个。"));
    dialog.lblU[1]->setText(
        QStringLiteral("提示：导出的文件，与“导入数据”的标准EXCEL模版不同，不能作导入使用。"));
    dialog.lblU[1]->setStyleSheet(QStringLiteral("color: #FF0000;"));
    dialog.show();
    QApplication::processEvents();
    dialog.grab().save(outputFolder + QStringLiteral("/frmOutData.png"));

    // The running look, without running: the same controls the export shows.
    for (QWidget* idle : {static_cast<QWidget*>(dialog.cmdOK), static_cast<QWidget*>(dialog.cmdCancel),
                          dialog.findChild<QWidget*>(QStringLiteral("Frame1"))})
        idle->hide();
    dialog.lblInfo->setText(QStringLiteral("567 / 1234"));
    dialog.lblInfo->show();
    dialog.ProgressBar->setRange(0, 1235);
    dialog.ProgressBar->setValue(567);
    dialog.ProgressBar->show();
    dialog.cmdStop->show();
    QApplication::processEvents();
    dialog.grab().save(outputFolder + QStringLiteral("/frmOutData_running.png"));
}
