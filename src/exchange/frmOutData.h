#pragma once

#include <QDialog>
#include <array>
#include <functional>

class QLabel;
class QPushButton;

// The export dialog: the list windows set what is exported (Action "Supplier",
// "Project" or "Log") and the two description labels, then show it modally.
// OK runs the exporter registered for the Action.
class frmOutData : public QDialog {
    Q_OBJECT
public:
    explicit frmOutData(QWidget* parent = nullptr);
    ~frmOutData() override;

    // The open dialog, or null.
    static frmOutData* instance();

    // An exporter returns true when it is done and the dialog may close.
    using Exporter = std::function<bool(frmOutData*)>;
    static void registerExporter(const QString& action, Exporter exporter);
    static bool hasExporter(const QString& action);

    void cmdOK_Click();

    QString Action;
    std::array<QLabel*, 3> lblU{};
    QPushButton* cmdOK;
    QPushButton* cmdCancel;
};
