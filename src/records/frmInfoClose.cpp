// The supplier editor: the checks and the save, closing with its question about
// unsaved changes, and opening the web address.
#include "frmInfo.h"

#include "AppError.h"
#include "ChineseText.h"
#include "Desktop.h"
#include "ErrorReport.h"
#include "ListView.h"
#include "MessageBox.h"
#include "OperationLog.h"
#include "OptionalDateEdit.h"
#include "RecentValueStore.h"
#include "SupplierRecord.h"
#include "WindowGeometry.h"
#include "frmMain.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTreeWidget>
#include <QUrl>

namespace {

const QString kSaveLocation = QStringLiteral("增加/修改供应商窗体--保存");

qint64 idAt(const QList<qint64>& ids, int position) {
    return position >= 0 && position < ids.size() ? ids.at(position) : 0;
}

} // namespace

bool frmInfo::isViewing() const {
    return txtName->isReadOnly();
}

void frmInfo::cmdOk_Click() {
    if (m_filling)
        return;
    if (isViewing()) {
        emit printRequested(supplierID);
        return;
    }
    if (saveSupplier() != SaveResult::Stored)
        return;
    modifyFlag = false;
    m_refreshAfterClose = true;
    close();
}

void frmInfo::cmdCancel_Click() {
    if (isViewing())
        modifyFlag = false;
    close();
}

void frmInfo::reject() {
    cmdCancel_Click();
}

frmInfo::SaveResult frmInfo::saveSupplier() {
    if (txtName->text().trimmed().isEmpty()) {
        MessageBox::show(QStringLiteral("供应商名称必须填写！"), QMessageBox::Ok, MessageBox::Icon::Warning,
                         QStringLiteral("警告"));
        selectTab(1);
        txtName->setFocus();
        return SaveResult::Refused;
    }
    if (!checkOneLineTexts())
        return SaveResult::Refused;
    if (comBigClass->count() == 0 || comBigClass->currentIndex() < 0) {
        MessageBox::show(QStringLiteral("请选择一个大类，才能继续！"), QMessageBox::Ok,
                         MessageBox::Icon::Warning);
        selectTab(2);
        comBigClass->setFocus();
        return SaveResult::Refused;
    }
    const struct {
        const char* label;
        QWidget* control;
        QString text;
        int limit;
    } limits[] = {{"企业性质", comCopProperty, comCopProperty->currentText(), 40},
                  {"营业执照号", txtZhuCeHao, txtZhuCeHao->text(), 50},
                  {"税务登记证", txtTaxNo, txtTaxNo->text(), 50},
                  {"银行账号", txtBankAccount, txtBankAccount->text(), 50},
                  {"公司电话", txtTel1, txtTel1->text(), 20},
                  {"公司传真", txtFax1, txtFax1->text(), 20},
                  {"公司网址", txtHttp, txtHttp->text(), 60},
                  {"法人职务", comCopoPersonDuty, comCopoPersonDuty->currentText(), 40},
                  {"联系人职务", comContactPersonDuty, comContactPersonDuty->currentText(), 40},
                  {"联系人电话", txtTel2, txtTel2->text(), 40},
                  {"联系人手机", txtMobile, txtMobile->text(), 40},
                  {"联系人传真", txtFax2, txtFax2->text(), 40},
                  {"联系人邮箱", txtEmail, txtEmail->text(), 40}};
    for (const auto& limit : limits) {
        if (!checkByteLength(limit.text, limit.limit, limit.control, QString::fromUtf8(limit.label)))
            return SaveResult::Refused;
    }
    if (!SupplierRecord::isCapitalText(txtMoney->text())) {
        MessageBox::show(QStringLiteral("注册资金必须为数字！"), QMessageBox::Ok, MessageBox::Icon::Warning,
                         QStringLiteral("警告"));
        selectTab(1);
        txtMoney->setFocus();
        txtMoney->selectAll();
        return SaveResult::Refused;
    }

    setEnabled(false);
    try {
        // Remembered before the row is stored, so they stay even when the row cannot be; the
        // remembering is a convenience and never stops the save.
        const std::pair<const char*, QComboBox*> remembered[] = {{"CopProperty", comCopProperty},
                                                                 {"CopoPersonDuty", comCopoPersonDuty},
                                                                 {"ContactPersonDuty", comContactPersonDuty}};
        for (const auto& [key, box] : remembered) {
            try {
                RecentValueStore::rememberAllOrNothing(m_session.db(), QString::fromLatin1(key),
                                                       box->currentText(), 500);
            } catch (const AppError& error) {
                writeLog(m_session.db(), errorReportText(error, kSaveLocation), LogWarning);
            }
        }
        const QVariantList values = columnValues();
        // The class is checked and the row stored in one transaction; the boxes come after it.
        const SupplierRecord::SaveOutcome outcome = SupplierRecord::save(
            m_session.db(), Add_Modify_Flag == 2 ? std::optional<qint64>(supplierID) : std::nullopt, values);
        if (outcome != SupplierRecord::SaveOutcome::Stored) {
            MessageBox::show(outcome == SupplierRecord::SaveOutcome::ClassGone
                                 ? QStringLiteral("所选的类别已被删除（可能由另一个正在运行的程序删除），"
                                                  "无法保存！请重新选择类别。")
                                 : QStringLiteral("可能该供应商信息已经被删除，无法保存！"));
            setEnabled(true);
            return SaveResult::Refused;
        }
    } catch (const AppError& error) {
        setEnabled(true);
        reportError(error, {kSaveLocation, QString(), nullptr, ReportVariant::Full});
        return SaveResult::Failed;
    }
    return SaveResult::Stored;
}

bool frmInfo::checkByteLength(const QString& text, int limit, QWidget* control, const QString& label) {
    if (ChineseText::byteLength(text) <= limit)
        return true;
    MessageBox::show(label + QStringLiteral("不允许超过") + QString::number(limit) +
                         QStringLiteral("字节，请选修改后再提交！"),
                     QMessageBox::Ok, MessageBox::Icon::Warning, QStringLiteral("警告"));
    selectTab(1);
    control->setFocus();
    return false;
}

// A pasted name or number can carry characters nobody sees, and two suppliers
// would then differ only by them; the import refuses the same.
bool frmInfo::checkOneLineTexts() {
    for (QLineEdit* box : findChildren<QLineEdit*>()) {
        if (box->isReadOnly() ||
            SupplierRecord::textFault(box->text(), false) == SupplierRecord::TextFault::None)
            continue;
        QWidget* control = qobject_cast<QComboBox*>(box->parentWidget()) ? box->parentWidget() : box;
        QString caption;
        for (const QLabel* label : findChildren<QLabel*>()) {
            if (label->buddy() == control)
                caption =
                    label->text().remove(QRegularExpression(QStringLiteral("<[^>]*>|[*:：]"))).trimmed();
        }
        MessageBox::show((caption.isEmpty() ? QStringLiteral("该项") : caption) +
                             QStringLiteral("含有不可见的字符（如零宽空格、方向标记），请修改后再提交！"),
                         QMessageBox::Ok, MessageBox::Icon::Warning, QStringLiteral("警告"));
        for (int tab = 1; tab <= 4; ++tab) {
            if (fme[size_t(tab)]->isAncestorOf(control))
                selectTab(tab);
        }
        control->setFocus();
        return false;
    }
    return true;
}

QVariantList frmInfo::columnValues() const {
    const int bigPosition = comBigClass->currentIndex();
    const int smallPosition = comSmallClass->currentIndex();
    const int currency = comMoneyType->currentIndex();
    QVariantList values;
    values << SupplierRecord::storedName(txtName->text())
           << (bigPosition >= 0 && bigPosition < m_bigClassItems.size()
                   ? m_bigClassItems.at(bigPosition).first
                   : 0)
           << (smallPosition >= 0 && smallPosition < m_smallClassItems.size()
                   ? m_smallClassItems.at(smallPosition).first
                   : 0)
           << txtCode->text() << (comEnabled->currentIndex() == 0 ? 1 : 0)
           << SupplierRecord::foundDateValue(foundDate->value()) << qMax(0, comStar->currentIndex())
           << idAt(m_provinceIDs, comProvince->currentIndex()) << idAt(m_cityIDs, comCity->currentIndex())
           << comCopProperty->currentText() << SupplierRecord::capitalValue(txtMoney->text())
           << (currency >= 0 ? idAt(m_moneyTypeIDs, currency) : m_unlistedMoneyType.value_or(0))
           << txtZhuCeHao->text() << txtTaxNo->text() << txtBank->text() << txtBankAccount->text()
           << txtCopoPerson->text() << comCopoPersonDuty->currentText() << txtChairman->text()
           << txtZip->text() << txtAddress->text() << txtTel1->text() << txtFax1->text() << txtHttp->text()
           << txtContactPerson->text() << comContactPersonDuty->currentText() << txtTel2->text()
           << txtFax2->text() << txtMobile->text() << txtEmail->text();
    for (int i = 1; i <= 6; ++i)
        values << txtU[size_t(i)]->text();
    for (int i = 1; i <= 6; ++i)
        values << idAt(m_proIDs[size_t(i)], comPro[size_t(i)]->currentIndex());
    values << txtIntroduce->toPlainText() << txtBound->toPlainText() << txtMemo->toPlainText();
    return values;
}

void frmInfo::closeEvent(QCloseEvent* event) {
    if (m_filling) {
        event->ignore();
        return;
    }
    if (!isViewing() && modifyFlag) {
        const QMessageBox::StandardButton answer =
            MessageBox::show(QStringLiteral("供应商信息已改动，是否保存？ "),
                             QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                             MessageBox::Icon::Question, QStringLiteral("保存"), QMessageBox::Yes);
        if (answer == QMessageBox::Cancel) {
            event->ignore();
            return;
        }
        if (answer == QMessageBox::Yes) {
            const SaveResult result = saveSupplier();
            setEnabled(true);
            // A refused or failed save keeps the editor open with the user's input, in every mode.
            if (result != SaveResult::Stored) {
                event->ignore();
                return;
            }
            modifyFlag = false;
            m_refreshAfterClose = true;
        }
    }
    event->accept();
    forgetInstance();
    if (m_main && m_mainWasEnabled)
        m_main->setEnabled(true);
    if (m_refreshAfterClose)
        refreshMainList();
    giveFocusBack(m_openedFrom);
}

void frmInfo::refreshMainList() {
    m_refreshAfterClose = false;
    emit supplierSaved(supplierID);
}

void frmInfo::txtHttp_DblClick() {
    if (!isViewing())
        return;
    const QString text = txtHttp->text().trimmed();
    if (text.left(4).toUpper() != u"HTTP")
        return;
    // Only a web address with a host is handed on: nothing else is started from here.
    const QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (url.isValid() && (scheme == u"http" || scheme == u"https") && !url.host().isEmpty())
        Desktop::instance().openUrlChecked(url, [text] {
            MessageBox::error(QStringLiteral("没有找到可以打开 %1 的程序。").arg(text),
                              QStringLiteral("错误"));
        });
}
