#pragma once

#include "ExportSource.h"
#include "ListExport.h"
#include "Session.h"

#include <QDialog>
#include <array>
#include <atomic>
#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;
class QWidget;

// The export dialog: the list windows tell it which list is exported, how to
// read that list's current search and its description, then show it modally.
// OK runs the exporter registered for the list, which hands the rows to Report;
// they are read and written on a thread of their own while the window paints.
class frmOutData : public QDialog {
    Q_OBJECT
public:
    // The lists that can be exported, each into a workbook of its own.
    enum class List { Supplier, Project, Log };

    // The export reads its rows from the session's data file.
    explicit frmOutData(const Session& session, QWidget* parent = nullptr);
    ~frmOutData() override;

    // The open dialog, or null.
    static frmOutData* instance();

    // An exporter returns true when it is done and the dialog may close.
    using Exporter = std::function<bool(frmOutData*)>;
    static void registerExporter(List list, Exporter exporter);
    static bool hasExporter(List list);
    // The exporter of a list window: writes the rows its opener's source names.
    static bool exportListSource(frmOutData* dialog);

    void cmdOK_Click();
    void cmdStop_Click();
    // Writes the rows of `source` into the workbook of the Action, saves it and opens it.
    // An empty source (no list) is told as an unexpected situation.
    void Report(const ExportSource& source);
    bool isRunning() const { return m_stopFlag.load() == 0; }

    // What is exported.
    void setAction(List list);
    List list() const { return m_list; }
    // The list's name, which names its workbook: "Supplier", "Project" or "Log".
    const QString& action() const { return Action; }
    // How the opener's list is read as it stands when the export starts.
    void setListSource(std::function<ExportSource()> source) { m_listSource = std::move(source); }
    // The opener's list as it stands now; empty when the opener gave none.
    ExportSource listSource() const { return m_listSource ? m_listSource() : ExportSource(); }
    // The bytes of rows the export reads in one part; by default what the program leaves.
    void setHeldBytes(qint64 bytes) { m_heldBytes = bytes; }
    // The text of description label lblU(`line`), 0 to 2; a warning shows in red.
    void describe(int line, const QString& text, bool warning = false);

public slots:
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    bool mayClose();
    void showBusy();
    void showIdle();
    void setInfo(const QString& text, const QColor& color);
    void showProgress(qint64 written, qint64 total);
    // The export read on a thread of its own while this one paints, or on this one.
    ListExport::Result runOnWorker(ListExport::Reading& reading, const ExportSource& source);
    ListExport::Result runHere(ListExport::Reading& reading, const ExportSource& source);
    void openResult(const QString& path);

    Session m_session;
    List m_list = List::Supplier;
    QString Action;
    std::function<ExportSource()> m_listSource;
    std::array<QLabel*, 3> lblU{};
    QLabel* lblInfo;
    QLabel* lblResult; // what a stopped export wrote, until the next run
    QProgressBar* ProgressBar;
    QPushButton* cmdStop;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;
    QWidget* m_frame;
    QWidget* m_logo;
    // -1 idle or a stop requested, 0 while a run goes on; read by the export's thread.
    std::atomic<int> m_stopFlag{-1};
    bool m_placed = false;
    qint64 m_heldBytes = -1;
};
