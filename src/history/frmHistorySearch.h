#pragma once

#include "AdvancedSearchForm.h"
#include "ProjectSearch.h"
#include "Session.h"
#include "SingleInstance.h"

#include <array>

class OptionalDateEdit;
class QComboBox;
class QLabel;
class QLineEdit;
class QTimeEdit;
class frmHistory;

// The advanced project search: conditions on a project's state, number, title,
// place, drawer, memo, draw and evaluation times and custom fields, handed to
// the history list as its query. Modeless over the history window; stays open
// after each search. The history window learns the search and the closing by
// signals.
class frmHistorySearch : public AdvancedSearchForm, public SingleInstance<frmHistorySearch> {
    Q_OBJECT
public:
    explicit frmHistorySearch(frmHistory* history);

    // Opens the dialog over `history`, or brings the open one to the front with its conditions.
    static frmHistorySearch* showFor(frmHistory* history);

    void setField();
    void cmdOk_Click();
    void cmdClear_Click();

    // The conditions as the boxes hold them, cleaned.
    ProjectSearch conditions() const;

signals:
    void searchChosen(const ProjectSearch& search);
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // The history window's session: the search reads the remembered values and the user through it.
    const Session m_session;
    QComboBox* comConfirm;
    QLineEdit* txtNo;
    QLineEdit* txtName;
    OptionalDateEdit* D_3;
    QTimeEdit* T_3;
    OptionalDateEdit* D_4;
    QTimeEdit* T_4;
    QLineEdit* txtAddress;
    QLineEdit* txtUserName;
    OptionalDateEdit* D_1;
    QTimeEdit* T_1;
    OptionalDateEdit* D_2;
    QTimeEdit* T_2;
    QLineEdit* txtMemo;
    std::array<QLabel*, 13> lblField{}; // 1 to 12
    std::array<QLineEdit*, 13> txtF{};  // 1 to 12
    std::array<QComboBox*, 13> comF{};  // 1 to 12

    void buildWidgets();
    void loadWindow() override;
};
