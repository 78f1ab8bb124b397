#include <QString>

void shootHelpWindows(const QString& outputFolder) {
    Q_UNUSED(outputFolder);
}
