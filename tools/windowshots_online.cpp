#include <QString>

void shootOnlineWindows(const QString& outputFolder) {
    Q_UNUSED(outputFolder);
}
