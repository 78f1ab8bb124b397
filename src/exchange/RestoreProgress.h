#pragma once

#include <QDialog>
#include <functional>

class QLabel;
class QProgressBar;

// The small window that the restore shows while it copies and checks files off the
// window's thread: what it does and how far it has come. It cannot be closed; it is
// hidden when the step is over.
class RestoreProgress : public QDialog {
public:
    explicit RestoreProgress(QWidget* parent);

    // Shows `text` and the step's progress in thousandths.
    void showStep(const QString& text, int permille);

    // Told each step and value as it is shown, for tests; empty for none.
    static void setShownHandlerForTesting(std::function<void(const QString& text, int permille)> shown);

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QLabel* m_text;
    QProgressBar* m_bar;
};
