#pragma once

#include "UpdateCheck.h"

#include <QDialog>
#include <QTimer>

class QLabel;
class QProgressBar;
class QPushButton;

// The update check's window: starts the check by itself shortly after it
// opens, moves a busy bar meanwhile and shows the newer version with its
// download link, the up-to-date text, or why the check failed.
class frmNewVersion : public QDialog {
    Q_OBJECT
public:
    explicit frmNewVersion(QWidget* owner = nullptr,
                           const QUrl& versionAddress = UpdateCheck::settingsAddress(),
                           const QString& iniPath = UpdateCheck::settingsIniPath(),
                           int timeLimitMs = UpdateCheck::kDefaultTimeLimitMs);

    // Shows the window modeless over `owner`; an open one comes to the front.
    static void open(QWidget* owner);

    QTimer tmrStart;
    QTimer Timer1;

    const UpdateCheck& check() const { return m_check; }
    void done(int result) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void connectServer();
    void showVersionResult();
    void setLinkColour(const QColor& colour);
    void setInfo(const QString& text, const QColor& colour = QColor());

    UpdateCheck m_check;
    QString downloadUrl;
    QLabel* lblInfo = nullptr;
    QLabel* lblUrl = nullptr;
    QProgressBar* ProgressBar = nullptr;
    QPushButton* cmdOk = nullptr;
};
