#include <QString>

void shootBackupWindow(const QString& outputFolder) {
    Q_UNUSED(outputFolder);
}
