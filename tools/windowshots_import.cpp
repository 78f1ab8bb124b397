#include <QString>

void shootImportWindow(const QString& outputFolder) {
    Q_UNUSED(outputFolder);
}
