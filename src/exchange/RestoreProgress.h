#pragma once

#include <QDialog>
#include <QTimer>
#include <atomic>
#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;

// The small window that the restore shows while it copies and checks files off the
// window's thread: what it does and how far it has come. It cannot be closed; it is
// hidden when the step is over. While the chosen file is checked (nothing changed yet)
// 取消 asks the work to stop. A new step's text is shown at once; how far the step has
// come is painted as the bar moves, at most 4 times a second, never as it is told.
class RestoreProgress : public QDialog {
public:
    explicit RestoreProgress(QWidget* parent);

    // Shows `text` and the step's progress in thousandths.
    void showStep(const QString& text, int permille);
    // Whether 取消 is offered; offering it again clears an earlier request.
    void offerCancel(bool offered);
    // Whether the user asked to stop; read on any thread.
    bool cancelRequested() const { return m_cancelRequested.load(); }

    // Told each step and value as it is shown, for tests; empty for none.
    static void setShownHandlerForTesting(std::function<void(const QString& text, int permille)> shown);

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool movedEnough() const;
    void paintWanted();

    QLabel* m_text;
    QProgressBar* m_bar;
    QPushButton* m_cancel;
    std::atomic<bool> m_cancelRequested{false};
    int m_wanted = 0;
    // Runs while a painted value is fresh; a value told meanwhile waits for it.
    QTimer m_paced;
};
