// Screenshot of the project report window over the open data file.
#include "ProgramState.h"
#include "frmHistoryReport.h"

#include <QApplication>
#include <QString>

void shootReportWindow(const QString& outputFolder) {
    frmHistoryReport window(programSession(), QStringLiteral("ZB2024-002"), nullptr);
    window.show();
    QApplication::processEvents();
    window.grab().save(outputFolder + QStringLiteral("/frmHistoryReport.png"));
    window.close();
}
