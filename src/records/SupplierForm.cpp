#include "SupplierForm.h"

#include "ControlName.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "OptionalDateEdit.h"

void SupplierForm::nameControls() {
    NAME_CONTROL(lblName);
    NAME_CONTROL(lblStar);
    NAME_CONTROL(txtName);
    NAME_CONTROL(txtCode);
    NAME_CONTROL(comEnabled);
    NAME_CONTROL(foundDate);
    NAME_CONTROL(comStar);
    NAME_CONTROL(comProvince);
    NAME_CONTROL(comCity);
    NAME_CONTROL(comCopProperty);
    NAME_CONTROL(txtMoney);
    NAME_CONTROL(comMoneyType);
    NAME_CONTROL(txtZhuCeHao);
    NAME_CONTROL(txtTaxNo);
    NAME_CONTROL(txtBank);
    NAME_CONTROL(txtBankAccount);
    NAME_CONTROL(txtCopoPerson);
    NAME_CONTROL(comCopoPersonDuty);
    NAME_CONTROL(txtChairman);
    NAME_CONTROL(txtZip);
    NAME_CONTROL(txtAddress);
    NAME_CONTROL(txtTel1);
    NAME_CONTROL(txtFax1);
    NAME_CONTROL(txtHttp);
    NAME_CONTROL(txtContactPerson);
    NAME_CONTROL(comContactPersonDuty);
    NAME_CONTROL(txtTel2);
    NAME_CONTROL(txtMobile);
    NAME_CONTROL(txtFax2);
    NAME_CONTROL(txtEmail);
    NAME_CONTROL(comBigClass);
    NAME_CONTROL(comSmallClass);
    for (int i = 1; i <= 6; ++i) {
        nameIndexedControl(lblU[size_t(i)], QStringLiteral("lblU"), i);
        nameIndexedControl(txtU[size_t(i)], QStringLiteral("txtU"), i);
        nameIndexedControl(lblPro[size_t(i)], QStringLiteral("lblPro"), i);
        nameIndexedControl(comPro[size_t(i)], QStringLiteral("comPro"), i);
    }
    NAME_CONTROL(txtIntroduce);
    NAME_CONTROL(txtBound);
    NAME_CONTROL(txtMemo);
}
