#pragma once

#include "AppError.h"

#include <QDialog>
#include <functional>
#include <optional>

class Database;
class HighlightedRow;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;

// The column chooser: which columns a list shows, in which order and how wide,
// for one user. Works on the user's selCol rows of one list.
class frmSelCol : public QDialog {
    Q_OBJECT
public:
    frmSelCol(Database& db, const QString& userName, QWidget* parent = nullptr);

    // True when the user stored a layout (OK) or restored the default one.
    // A failure to read or store the layout is thrown to the caller after the
    // dialog has closed; a failed store leaves the layout as it was.
    static bool SelCol(Database& db, const QString& userName, const QString& tableName,
                       QWidget* parent = nullptr);

    // Fills the list from the data file; errors go to the caller.
    void fill(const QString& tableName);
    bool result() const { return m_result; }

    int currItem() const { return m_currItem; }
    void setCurrentRow(int position); // 1-based
    void cmdUP_Click();
    void cmdDown_Click();
    void cmdShow_Click();
    void cmdHide_Click();
    void cmdSure_Click();
    void cmdOri_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void applyButtonRules();
    void exchangeRows(int first, int second); // 1-based positions
    void onItemChanged(QListWidgetItem* item);
    void onDoubleClick(QListWidgetItem* item);
    void onWidthEdited(const QString& text);
    int markAt(int position) const;
    QListWidgetItem* rowAt(int position) const;

    void store(const std::function<void()>& writeRows);

    Database& m_db;
    QString m_userName;
    std::optional<AppError> m_error;
    std::vector<int> m_marks; // default position of each list position
    int m_currItem = 0;       // the highlighted row, from 1; 0: none
    HighlightedRow* m_highlight = nullptr;
    bool m_result = false;
    bool m_filling = false;

    QListWidget* lstView;
    QPushButton* cmdUP;
    QPushButton* cmdDown;
    QPushButton* cmdShow;
    QPushButton* cmdHide;
    QPushButton* cmdOri;
    QLineEdit* txtWidth;
    QPushButton* cmdSure;
    QPushButton* cmdCancel;
};
