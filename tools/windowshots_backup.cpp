// Screenshots of the backup window: automatic backup on, as a stored folder
// shows it, and off with nothing stored.
#include "frmBackupData.h"

#include <QApplication>
#include <QCheckBox>
#include <QDate>
#include <QDateEdit>
#include <QLineEdit>
#include <QString>

void shootBackupWindow(const QString& outputFolder) {
    frmBackupData window;
    window.chkOpen->setChecked(true);
    window.chkBackUpMsg->setChecked(true);
    window.chkOpen_Click();
    window.txtPath->setText(QStringLiteral("/home/办公室/数据备份/"));
    window.DT->setDate(QDate(2026, 5, 14));
    window.show();
    QApplication::processEvents();
    window.grab().save(outputFolder + QStringLiteral("/frmBackupData.png"));

    window.chkOpen->setChecked(false);
    window.chkOpen_Click();
    window.txtPath->clear();
    window.DT->setDate(window.DT->minimumDate());
    QApplication::processEvents();
    window.grab().save(outputFolder + QStringLiteral("/frmBackupData_off.png"));
    window.close();
}
