#include "SupplierFormFiller.h"

#include "AppError.h"
#include "ChoiceList.h"
#include "Clock.h"
#include "ErrorReport.h"
#include "OptionalDateEdit.h"
#include "PropertyValueStore.h"
#include "PublicSettingsStore.h"
#include "RegionStore.h"
#include "RememberedValueStore.h"
#include "SupplierRecord.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalBlocker>

namespace {

template <typename Ids> int positionOf(const Ids& ids, qint64 id) {
    for (int position = 0; position < ids.size(); ++position) {
        if (ids.at(position) == id)
            return position;
    }
    return -1;
}

int positionOfClass(const QList<std::pair<qint64, int>>& items, qint64 id) {
    for (int position = 0; position < items.size(); ++position) {
        if (items.at(position).first == id)
            return position;
    }
    return -1;
}

// A stored text longer than its box takes is shown whole, so that a save never cuts it short;
// the box's own limit applies again to the next supplier.
void showStored(QLineEdit* box, const QString& text) {
    if (!box->property("typedLimit").isValid())
        box->setProperty("typedLimit", box->maxLength());
    box->setMaxLength(qMax(box->property("typedLimit").toInt(), int(text.size())));
    box->setText(text);
}

} // namespace

SupplierFormFiller::SupplierFormFiller(SupplierForm& form, const Session& session, ClassNodes classNodes)
    : m_form(form)
    , m_session(session)
    , m_classNodes(std::move(classNodes)) {
    connectChanges();
}

void SupplierFormFiller::connectChanges() {
    const QList<QLineEdit*> boxes = {
        m_form.txtName,     m_form.txtCode, m_form.txtMoney,         m_form.txtZhuCeHao,
        m_form.txtTaxNo,    m_form.txtBank, m_form.txtBankAccount,   m_form.txtCopoPerson,
        m_form.txtChairman, m_form.txtZip,  m_form.txtAddress,       m_form.txtTel1,
        m_form.txtFax1,     m_form.txtHttp, m_form.txtContactPerson, m_form.txtTel2,
        m_form.txtMobile,   m_form.txtFax2, m_form.txtEmail,         m_form.txtU[1],
        m_form.txtU[2],     m_form.txtU[3], m_form.txtU[4],          m_form.txtU[5],
        m_form.txtU[6]};
    for (QLineEdit* box : boxes)
        connect(box, &QLineEdit::textChanged, this, &SupplierFormFiller::modified);
    for (QPlainTextEdit* box : {m_form.txtIntroduce, m_form.txtBound, m_form.txtMemo})
        connect(box, &QPlainTextEdit::textChanged, this, &SupplierFormFiller::modified);
    for (QComboBox* box : {m_form.comCopProperty, m_form.comCopoPersonDuty, m_form.comContactPersonDuty})
        connect(box, &QComboBox::editTextChanged, this, &SupplierFormFiller::modified);

    QList<QComboBox*> lists = {m_form.comEnabled,        m_form.comStar,
                               m_form.comProvince,       m_form.comCity,
                               m_form.comMoneyType,      m_form.comBigClass,
                               m_form.comSmallClass,     m_form.comCopProperty,
                               m_form.comCopoPersonDuty, m_form.comContactPersonDuty};
    for (int i = 1; i <= 6; ++i)
        lists << m_form.comPro[size_t(i)];
    for (QComboBox* box : lists) {
        connect(box, &QComboBox::currentIndexChanged, this, [this, box] {
            try {
                listChosen(box);
            } catch (const AppError& error) {
                reportError(
                    m_session, error,
                    {QStringLiteral("供应商信息--选择列表"), QString(), nullptr, ReportVariant::Full});
            }
        });
    }
    connect(m_form.foundDate, &OptionalDateEdit::changed, this, &SupplierFormFiller::modified);
}

void SupplierFormFiller::fillLists() {
    {
        const QSignalBlocker blocker(m_form.foundDate);
        m_form.foundDate->setDate(currentDateTime().date());
        m_form.foundDate->setChecked(false);
    }
    {
        const QSignalBlocker blocker(m_form.comEnabled);
        m_form.comEnabled->addItems({QStringLiteral("正常状态"), QStringLiteral("暂停状态")});
        m_form.comEnabled->setCurrentIndex(0);
    }
    {
        const QSignalBlocker blocker(m_form.comStar);
        m_form.comStar->addItems({QString(), QStringLiteral("1. ★"), QStringLiteral("2. ★★"),
                                  QStringLiteral("3. ★★★"), QStringLiteral("4. ★★★★"),
                                  QStringLiteral("5. ★★★★★")});
        m_form.comStar->setCurrentIndex(0);
    }

    // Big classes in the order of the main window's tree.
    {
        const QSignalBlocker blocker(m_form.comBigClass);
        m_choices.bigClassItems.clear();
        for (const frmMain::ClassNode& bigClass : m_classNodes(u'B', 0)) {
            m_form.comBigClass->addItem(bigClass.name);
            m_choices.bigClassItems.append({bigClass.id, bigClass.nodeIndex});
        }
        m_form.comBigClass->setCurrentIndex(-1);
    }
    m_choices.smallClassItems = {{0, 0}};

    const std::optional<PublicSettings> names = PublicSettingsStore::load(m_session.db());
    for (int i = 1; i <= 6; ++i) {
        const QString pro = names ? names->propertyListNames[size_t(i - 1)].trimmed() : QString();
        m_form.lblPro[size_t(i)]->setText(pro + QStringLiteral("(&%1)").arg(i));
        m_form.lblU[size_t(i)]->setText(names ? names->supplierFieldNames[size_t(i - 1)].trimmed()
                                              : QString());
    }

    for (int i = 1; i <= 6; ++i)
        fillProList(i);

    ChoiceList::fillFrom(
        m_form.comProvince, m_choices.provinceIDs, [this] { return RegionStore::provinces(m_session.db()); },
        QStringLiteral(""));
    {
        const QSignalBlocker blocker(m_form.comCity);
        m_choices.cityIDs = {0};
        m_form.comCity->addItem(QString());
        m_form.comCity->setCurrentIndex(0);
    }
    ChoiceList::fillFrom(m_form.comMoneyType, m_choices.moneyTypeIDs, [this] {
        return PropertyValueStore::values(m_session.db(), PropertyValueStore::kMoneyTypeList);
    });
    if (m_form.comMoneyType->count() == 0) {
        // Without any currency the capital is stored with currency 0.
        const QSignalBlocker blocker(m_form.comMoneyType);
        m_form.comMoneyType->addItem(QString());
        m_choices.moneyTypeIDs << 0;
        m_form.comMoneyType->setCurrentIndex(0);
    }
}

void SupplierFormFiller::choose(QComboBox* box, int index) {
    {
        const QSignalBlocker blocker(box);
        box->setCurrentIndex(index);
    }
    // A selection made by code runs the list's handler, as a click does.
    listChosen(box);
}

void SupplierFormFiller::listChosen(QComboBox* box) {
    if (box == m_form.comBigClass) {
        comBigClass_Click();
    } else if (box == m_form.comSmallClass) {
        emit classChanged();
        emit modified();
    } else if (box == m_form.comProvince) {
        comProvince_Click();
    } else if (box == m_form.comEnabled) {
        emit modified();
        emit pausedChanged(m_form.comEnabled->currentText() == m_form.comEnabled->itemText(1));
    } else {
        if (box == m_form.comMoneyType && box->currentIndex() >= 0)
            m_choices.unlistedMoneyType.reset();
        emit modified();
    }
}

void SupplierFormFiller::fillProList(int index) {
    ChoiceList::fillFrom(
        m_form.comPro[size_t(index)], m_choices.proIDs[size_t(index)],
        [this, index] { return PropertyValueStore::values(m_session.db(), index); }, QStringLiteral(" "),
        true);
}

void SupplierFormFiller::comBigClass_Click() {
    {
        const QSignalBlocker blocker(m_form.comSmallClass);
        m_form.comSmallClass->clear();
        m_choices.smallClassItems = {{0, 0}};
        m_form.comSmallClass->addItem(QString());
        const int position = m_form.comBigClass->currentIndex();
        if (position >= 0 && position < m_choices.bigClassItems.size()) {
            const int bigNode = m_choices.bigClassItems.at(position).second;
            for (const frmMain::ClassNode& smallClass : m_classNodes(u'S', bigNode)) {
                m_form.comSmallClass->addItem(smallClass.name);
                m_choices.smallClassItems.append({smallClass.id, smallClass.nodeIndex});
            }
        }
        m_form.comSmallClass->setCurrentIndex(0);
    }
    emit classChanged();
    emit modified();
}

void SupplierFormFiller::comProvince_Click() {
    const int position = m_form.comProvince->currentIndex();
    if (position == m_lastProvince)
        return;
    const qint64 province = ChoiceList::chosenId(m_form.comProvince, m_choices.provinceIDs);
    ChoiceList::fillFrom(
        m_form.comCity, m_choices.cityIDs,
        [this, province] { return RegionStore::citiesOf(m_session.db(), province); }, QStringLiteral(""));
    m_lastProvince = position;
    emit modified();
}

void SupplierFormFiller::fillRecentList(const QString& key, QComboBox* box) {
    const std::vector<RememberedValueStore::Value> values = RememberedValueStore::values(m_session.db(), key);
    // Adding entries must not change what the box shows.
    const QSignalBlocker blocker(box);
    const QString shown = box->currentText();
    for (const RememberedValueStore::Value& value : values) {
        if (!value.name.isEmpty())
            box->addItem(value.name);
    }
    box->setCurrentIndex(-1);
    box->setEditText(shown);
}

void SupplierFormFiller::fillControls(const RecordSet& row) {
    auto text = [&row](const char* column) { return row.text(0, QString::fromLatin1(column)); };
    auto integer = [&row](const char* column) { return row.integer(0, QString::fromLatin1(column)); };

    showStored(m_form.txtName, text("Name"));

    choose(m_form.comBigClass, positionOfClass(m_choices.bigClassItems, integer("bigClass")));
    if (const qint64 small = integer("smallClass"); small != 0) {
        const int position = positionOfClass(m_choices.smallClassItems, small);
        if (position >= 0)
            choose(m_form.comSmallClass, position);
    }
    showStored(m_form.txtCode, text("Code"));
    choose(m_form.comEnabled, integer("Enabled") != 0 ? 0 : 1);
    if (const std::optional<QDate> founded =
            SupplierRecord::foundDateOf(row.value(0, QStringLiteral("foundDate")))) {
        m_form.foundDate->setDate(*founded);
        m_form.foundDate->setChecked(true);
    } else {
        m_form.foundDate->setChecked(false);
    }
    if (const qint64 star = integer("Star"); star >= 0 && star <= 5)
        choose(m_form.comStar, int(star));
    // A value that matches no entry shows the blank entry the load chose.
    choose(m_form.comProvince, qMax(0, positionOf(m_choices.provinceIDs, integer("Province"))));
    choose(m_form.comCity, qMax(0, positionOf(m_choices.cityIDs, integer("City"))));
    m_form.comCopProperty->setEditText(text("copProperty"));
    m_form.txtMoney->setText(
        row.isNull(0, QStringLiteral("Money"))
            ? QStringLiteral("0")
            : SupplierRecord::capitalText(row.value(0, QStringLiteral("Money")).toDouble()));
    if (!row.isNull(0, QStringLiteral("moneyType"))) {
        const qint64 currency = integer("moneyType");
        const int position = positionOf(m_choices.moneyTypeIDs, currency);
        choose(m_form.comMoneyType, position);
        if (position < 0)
            m_choices.unlistedMoneyType = currency;
    }
    showStored(m_form.txtZhuCeHao, text("ZhuCeHao"));
    showStored(m_form.txtTaxNo, text("taxNo"));
    showStored(m_form.txtBank, text("Bank"));
    showStored(m_form.txtBankAccount, text("bankAccount"));
    showStored(m_form.txtCopoPerson, text("copoPerson"));
    m_form.comCopoPersonDuty->setEditText(text("copoPersonDuty"));
    showStored(m_form.txtChairman, text("Chairman"));
    showStored(m_form.txtZip, text("Zip"));
    showStored(m_form.txtAddress, text("Address"));
    showStored(m_form.txtTel1, text("Tel1"));
    showStored(m_form.txtFax1, text("Fax1"));
    showStored(m_form.txtHttp, text("Http"));
    showStored(m_form.txtContactPerson, text("contactPerson"));
    m_form.comContactPersonDuty->setEditText(text("contactPersonDuty"));
    showStored(m_form.txtTel2, text("Tel2"));
    showStored(m_form.txtFax2, text("Fax2"));
    showStored(m_form.txtMobile, text("Mobile"));
    showStored(m_form.txtEmail, text("Email"));
    for (int i = 1; i <= 6; ++i)
        showStored(m_form.txtU[size_t(i)], row.text(0, QStringLiteral("U%1").arg(i)));
    for (int i = 1; i <= 6; ++i)
        choose(m_form.comPro[size_t(i)], qMax(0, positionOf(m_choices.proIDs[size_t(i)],
                                                            row.integer(0, QStringLiteral("Pro%1").arg(i)))));

    // A web address is underlined and opens with a double click; any other text shows plain.
    QFont font = m_form.txtHttp->font();
    const bool web = m_form.txtHttp->text().left(4).toUpper() == u"HTTP";
    font.setUnderline(web);
    m_form.txtHttp->setFont(font);
    m_form.txtHttp->setToolTip(web ? QStringLiteral("鼠标左键双击打开该网站") : QString());

    m_form.txtIntroduce->setPlainText(text("Introduce"));
    m_form.txtBound->setPlainText(text("Bound"));
    m_form.txtMemo->setPlainText(text("Memo"));
}

void SupplierFormFiller::fillRecentLists() {
    fillRecentList(QStringLiteral("CopProperty"), m_form.comCopProperty);
    fillRecentList(QStringLiteral("CopoPersonDuty"), m_form.comCopoPersonDuty);
    fillRecentList(QStringLiteral("ContactPersonDuty"), m_form.comContactPersonDuty);
}

void SupplierFormFiller::chooseClasses(qint64 bigClass, qint64 smallClass) {
    const int big = positionOfClass(m_choices.bigClassItems, bigClass);
    if (big < 0)
        return;
    choose(m_form.comBigClass, big);
    if (smallClass != 0) {
        const int small = positionOfClass(m_choices.smallClassItems, smallClass);
        if (small >= 0)
            choose(m_form.comSmallClass, small);
    }
}
