#pragma once

#include <QList>
#include <QtGlobal>
#include <array>
#include <optional>
#include <utility>

class OptionalDateEdit;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QWidget;

// The supplier editor's form: its controls, made and laid out by the window,
// which the filling reads into and the saving reads from. The numbered ones
// count from 1, as the program names them ("lblU(1)").
struct SupplierForm {
    // Names the controls after their members, as the tests and the window's lookups find them.
    void nameControls();

    std::array<QWidget*, 5> fme{}; // the pages of tabs 1 to 4

    // Page 1.
    QLabel* lblName = nullptr;
    QLabel* lblStar = nullptr;
    QLineEdit* txtName = nullptr;
    QLineEdit* txtCode = nullptr;
    QComboBox* comEnabled = nullptr;
    OptionalDateEdit* foundDate = nullptr;
    QComboBox* comStar = nullptr;
    QComboBox* comProvince = nullptr;
    QComboBox* comCity = nullptr;
    QComboBox* comCopProperty = nullptr;
    QLineEdit* txtMoney = nullptr;
    QComboBox* comMoneyType = nullptr;
    QLineEdit* txtZhuCeHao = nullptr;
    QLineEdit* txtTaxNo = nullptr;
    QLineEdit* txtBank = nullptr;
    QLineEdit* txtBankAccount = nullptr;
    QLineEdit* txtCopoPerson = nullptr;
    QComboBox* comCopoPersonDuty = nullptr;
    QLineEdit* txtChairman = nullptr;
    QLineEdit* txtZip = nullptr;
    QLineEdit* txtAddress = nullptr;
    QLineEdit* txtTel1 = nullptr;
    QLineEdit* txtFax1 = nullptr;
    QLineEdit* txtHttp = nullptr;
    QLineEdit* txtContactPerson = nullptr;
    QComboBox* comContactPersonDuty = nullptr;
    QLineEdit* txtTel2 = nullptr;
    QLineEdit* txtMobile = nullptr;
    QLineEdit* txtFax2 = nullptr;
    QLineEdit* txtEmail = nullptr;
    std::array<QLabel*, 7> lblU{};
    std::array<QLineEdit*, 7> txtU{};
    // Page 2.
    QComboBox* comBigClass = nullptr;
    QComboBox* comSmallClass = nullptr;
    std::array<QLabel*, 7> lblPro{};
    std::array<QComboBox*, 7> comPro{};
    // Page 3.
    QPlainTextEdit* txtIntroduce = nullptr;
    QPlainTextEdit* txtBound = nullptr;
    QPlainTextEdit* txtMemo = nullptr;
};

// The IDs behind the form's lists, entry by entry, as the filling made them and the saving reads them.
struct SupplierChoices {
    QList<std::pair<qint64, int>> bigClassItems;   // class ID and tree node index per entry
    QList<std::pair<qint64, int>> smallClassItems; // entry 0 the blank entry (0, 0)
    QList<qint64> provinceIDs;
    QList<qint64> cityIDs;
    QList<qint64> moneyTypeIDs;
    std::array<QList<qint64>, 7> proIDs; // 1 to 6
    // A stored currency that is no longer listed: kept as it was unless the user chooses another.
    std::optional<qint64> unlistedMoneyType;
};
