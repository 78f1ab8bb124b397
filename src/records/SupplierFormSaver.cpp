#include "SupplierFormSaver.h"

#include "AppError.h"
#include "ChineseText.h"
#include "ErrorReport.h"
#include "MessageBox.h"
#include "OperationLog.h"
#include "OptionalDateEdit.h"
#include "RecentValueStore.h"
#include "SupplierRecord.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>

namespace {

const QString kSaveLocation = QStringLiteral("增加/修改供应商窗体--保存");

qint64 idAt(const QList<qint64>& ids, int position) {
    return position >= 0 && position < ids.size() ? ids.at(position) : 0;
}

} // namespace

SupplierFormSaver::SupplierFormSaver(const SupplierForm& form, const SupplierChoices& choices,
                                     const Session& session, QWidget* window,
                                     std::function<void(int)> selectTab)
    : m_form(form)
    , m_choices(choices)
    , m_session(session)
    , m_window(window)
    , m_selectTab(std::move(selectTab)) {}

SupplierFormSaver::Result SupplierFormSaver::save(std::optional<qint64> id) {
    if (m_form.txtName->text().trimmed().isEmpty()) {
        MessageBox::show(QStringLiteral("供应商名称必须填写！"), QMessageBox::Ok, MessageBox::Icon::Warning,
                         QStringLiteral("警告"));
        m_selectTab(1);
        m_form.txtName->setFocus();
        return Result::Refused;
    }
    // The name is stored in upper case, which can be longer ("ﬃ" is "FFI"): its box's limit holds for that.
    if (const int limit = m_form.txtName->maxLength();
        SupplierRecord::storedName(m_form.txtName->text()).size() > limit) {
        MessageBox::show(QStringLiteral("供应商名称不允许超过%1个字，请修改后再提交！").arg(limit),
                         QMessageBox::Ok, MessageBox::Icon::Warning, QStringLiteral("警告"));
        m_selectTab(1);
        m_form.txtName->setFocus();
        return Result::Refused;
    }
    if (!checkOneLineTexts())
        return Result::Refused;
    if (m_form.comBigClass->count() == 0 || m_form.comBigClass->currentIndex() < 0) {
        MessageBox::show(QStringLiteral("请选择一个大类，才能继续！"), QMessageBox::Ok,
                         MessageBox::Icon::Warning);
        m_selectTab(2);
        m_form.comBigClass->setFocus();
        return Result::Refused;
    }
    const struct {
        const char* label;
        QWidget* control;
        QString text;
        int limit;
    } limits[] = {{"企业性质", m_form.comCopProperty, m_form.comCopProperty->currentText(), 40},
                  {"营业执照号", m_form.txtZhuCeHao, m_form.txtZhuCeHao->text(), 50},
                  {"税务登记证", m_form.txtTaxNo, m_form.txtTaxNo->text(), 50},
                  {"银行账号", m_form.txtBankAccount, m_form.txtBankAccount->text(), 50},
                  {"公司电话", m_form.txtTel1, m_form.txtTel1->text(), 20},
                  {"公司传真", m_form.txtFax1, m_form.txtFax1->text(), 20},
                  {"公司网址", m_form.txtHttp, m_form.txtHttp->text(), 60},
                  {"法人职务", m_form.comCopoPersonDuty, m_form.comCopoPersonDuty->currentText(), 40},
                  {"联系人职务", m_form.comContactPersonDuty, m_form.comContactPersonDuty->currentText(), 40},
                  {"联系人电话", m_form.txtTel2, m_form.txtTel2->text(), 40},
                  {"联系人手机", m_form.txtMobile, m_form.txtMobile->text(), 40},
                  {"联系人传真", m_form.txtFax2, m_form.txtFax2->text(), 40},
                  {"联系人邮箱", m_form.txtEmail, m_form.txtEmail->text(), 40}};
    for (const auto& limit : limits) {
        if (!checkByteLength(limit.text, limit.limit, limit.control, QString::fromUtf8(limit.label)))
            return Result::Refused;
    }
    if (!SupplierRecord::isCapitalText(m_form.txtMoney->text())) {
        MessageBox::show(QStringLiteral("注册资金必须为数字！"), QMessageBox::Ok, MessageBox::Icon::Warning,
                         QStringLiteral("警告"));
        m_selectTab(1);
        m_form.txtMoney->setFocus();
        m_form.txtMoney->selectAll();
        return Result::Refused;
    }

    m_window->setEnabled(false);
    try {
        // Remembered before the row is stored, so they stay even when the row cannot be; the
        // remembering is a convenience and never stops the save.
        const std::pair<const char*, QComboBox*> remembered[] = {
            {"CopProperty", m_form.comCopProperty},
            {"CopoPersonDuty", m_form.comCopoPersonDuty},
            {"ContactPersonDuty", m_form.comContactPersonDuty}};
        for (const auto& [key, box] : remembered) {
            try {
                RecentValueStore::rememberAllOrNothing(m_session.db(), QString::fromLatin1(key),
                                                       box->currentText(), 500);
            } catch (const AppError& error) {
                writeLog(m_session, errorReportText(error, kSaveLocation), LogWarning);
            }
        }
        const QVariantList values = columnValues();
        // The class is checked and the row stored in one transaction; the boxes come after it.
        const SupplierRecord::SaveOutcome outcome = SupplierRecord::save(m_session.db(), id, values);
        if (outcome != SupplierRecord::SaveOutcome::Stored) {
            MessageBox::show(outcome == SupplierRecord::SaveOutcome::ClassGone
                                 ? QStringLiteral("所选的类别已被删除（可能由另一个正在运行的程序删除），"
                                                  "无法保存！请重新选择类别。")
                                 : QStringLiteral("可能该供应商信息已经被删除，无法保存！"));
            m_window->setEnabled(true);
            return Result::Refused;
        }
    } catch (const AppError& error) {
        m_window->setEnabled(true);
        reportError(m_session, error, {kSaveLocation, QString(), nullptr, ReportVariant::Full});
        return Result::Failed;
    }
    return Result::Stored;
}

bool SupplierFormSaver::checkByteLength(const QString& text, int limit, QWidget* control,
                                        const QString& label) {
    if (ChineseText::byteLength(text) <= limit)
        return true;
    MessageBox::show(label + QStringLiteral("不允许超过") + QString::number(limit) +
                         QStringLiteral("字节，请选修改后再提交！"),
                     QMessageBox::Ok, MessageBox::Icon::Warning, QStringLiteral("警告"));
    m_selectTab(1);
    control->setFocus();
    return false;
}

// A pasted name or number can carry characters nobody sees, and two suppliers
// would then differ only by them; the import refuses the same.
bool SupplierFormSaver::checkOneLineTexts() {
    for (QLineEdit* box : m_window->findChildren<QLineEdit*>()) {
        if (box->isReadOnly() ||
            SupplierRecord::textFault(box->text(), false) == SupplierRecord::TextFault::None)
            continue;
        QWidget* control = qobject_cast<QComboBox*>(box->parentWidget()) ? box->parentWidget() : box;
        QString caption;
        for (const QLabel* label : m_window->findChildren<QLabel*>()) {
            if (label->buddy() == control)
                caption =
                    label->text().remove(QRegularExpression(QStringLiteral("<[^>]*>|[*:：]"))).trimmed();
        }
        MessageBox::show((caption.isEmpty() ? QStringLiteral("该项") : caption) +
                             QStringLiteral("含有不可见的字符（如零宽空格、方向标记），请修改后再提交！"),
                         QMessageBox::Ok, MessageBox::Icon::Warning, QStringLiteral("警告"));
        for (int tab = 1; tab <= 4; ++tab) {
            if (m_form.fme[size_t(tab)]->isAncestorOf(control))
                m_selectTab(tab);
        }
        control->setFocus();
        return false;
    }
    return true;
}

QVariantList SupplierFormSaver::columnValues() const {
    const int bigPosition = m_form.comBigClass->currentIndex();
    const int smallPosition = m_form.comSmallClass->currentIndex();
    const int currency = m_form.comMoneyType->currentIndex();
    QVariantList values;
    values << SupplierRecord::storedName(m_form.txtName->text())
           << (bigPosition >= 0 && bigPosition < m_choices.bigClassItems.size()
                   ? m_choices.bigClassItems.at(bigPosition).first
                   : 0)
           << (smallPosition >= 0 && smallPosition < m_choices.smallClassItems.size()
                   ? m_choices.smallClassItems.at(smallPosition).first
                   : 0)
           << m_form.txtCode->text() << (m_form.comEnabled->currentIndex() == 0 ? 1 : 0)
           << SupplierRecord::foundDateValue(m_form.foundDate->value())
           << qMax(0, m_form.comStar->currentIndex())
           << idAt(m_choices.provinceIDs, m_form.comProvince->currentIndex())
           << idAt(m_choices.cityIDs, m_form.comCity->currentIndex()) << m_form.comCopProperty->currentText()
           << SupplierRecord::capitalValue(m_form.txtMoney->text())
           << (currency >= 0 ? idAt(m_choices.moneyTypeIDs, currency)
                             : m_choices.unlistedMoneyType.value_or(0))
           << m_form.txtZhuCeHao->text() << m_form.txtTaxNo->text() << m_form.txtBank->text()
           << m_form.txtBankAccount->text() << m_form.txtCopoPerson->text()
           << m_form.comCopoPersonDuty->currentText() << m_form.txtChairman->text() << m_form.txtZip->text()
           << m_form.txtAddress->text() << m_form.txtTel1->text() << m_form.txtFax1->text()
           << m_form.txtHttp->text() << m_form.txtContactPerson->text()
           << m_form.comContactPersonDuty->currentText() << m_form.txtTel2->text() << m_form.txtFax2->text()
           << m_form.txtMobile->text() << m_form.txtEmail->text();
    for (int i = 1; i <= 6; ++i)
        values << m_form.txtU[size_t(i)]->text();
    for (int i = 1; i <= 6; ++i)
        values << idAt(m_choices.proIDs[size_t(i)], m_form.comPro[size_t(i)]->currentIndex());
    values << m_form.txtIntroduce->toPlainText() << m_form.txtBound->toPlainText()
           << m_form.txtMemo->toPlainText();
    return values;
}
