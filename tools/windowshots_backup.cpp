// Screenshots of the backup window: automatic backup on, as a stored folder
// shows it, and off with nothing stored; and the restore's progress window.
#include "Controls.h"
#include "ProgramState.h"
#include "RestoreProgress.h"
#include "frmBackupData.h"

#include <QApplication>
#include <QCheckBox>
#include <QDate>
#include <QDateEdit>
#include <QLineEdit>
#include <QString>

// The same window is grabbed twice, first with automatic backup on and then off; chkOpen_Click is
// called by hand after each setChecked so the window's handling of that box runs before the grab.
void shootBackupWindow(const QString& outputFolder) {
    frmBackupData window(programSession());
    control<QCheckBox>(&window, QStringLiteral("chkOpen"))->setChecked(true);
    control<QCheckBox>(&window, QStringLiteral("chkBackUpMsg"))->setChecked(true);
    window.chkOpen_Click();
    control<QLineEdit>(&window, QStringLiteral("txtPath"))->setText(QStringLiteral("/home/办公室/数据备份/"));
    control<QDateEdit>(&window, QStringLiteral("DT"))->setDate(QDate(2026, 5, 14));
    window.show();
    QApplication::processEvents();
    // The window stays shown here, so the second grab below needs no further show().
    window.grab().save(outputFolder + QStringLiteral("/frmBackupData.png"));

    // The off state clears the path and puts the date edit at its own minimumDate, the look of a
    // window with nothing stored.
    control<QCheckBox>(&window, QStringLiteral("chkOpen"))->setChecked(false);
    window.chkOpen_Click();
    control<QLineEdit>(&window, QStringLiteral("txtPath"))->clear();
    control<QDateEdit>(&window, QStringLiteral("DT"))
        ->setDate(control<QDateEdit>(&window, QStringLiteral("DT"))->minimumDate());
    QApplication::processEvents();
    window.grab().save(outputFolder + QStringLiteral("/frmBackupData_off.png"));
    window.close();
}

void shootRestoreProgress(const QString& outputFolder) {
    RestoreProgress window(nullptr);
    // The window is built without a parent and given one step text; events are processed so that
    // text is painted before the grab.
    window.showStep(QStringLiteral("正在检查所选文件..."), 430);
    QApplication::processEvents();
    window.grab().save(outputFolder + QStringLiteral("/RestoreProgress.png"));
    window.hide();
}
