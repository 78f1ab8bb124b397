#include "frmMainSearch.h"

#include "AppError.h"
#include "ChoiceList.h"
#include "Clock.h"
#include "ControlName.h"
#include "ErrorReport.h"
#include "FormWidgets.h"
#include "InputChecks.h"
#include "OptionalDateEdit.h"
#include "PropertyValueStore.h"
#include "PublicSettingsStore.h"
#include "RegionStore.h"
#include "SupplierRecord.h"
#include "SupplierSearch.h"
#include "frmMain.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>

namespace {

const QString kIgnore = QStringLiteral("==忽略==");

qint64 idAt(const QList<qint64>& ids, int position) {
    return position > 0 && position < ids.size() ? ids.at(position) : 0;
}

// The typed capital bound: the number it begins with, or nothing when that is 0.
void cleanBound(QLineEdit* box) {
    QString typed = box->text();
    const double number = leadingNumber(cleanInput(typed));
    box->setText(number == 0 ? QString() : SupplierRecord::capitalText(number));
}

} // namespace

frmMainSearch::frmMainSearch(frmMain* owner)
    : AdvancedSearchForm(owner, QStringLiteral(" 清空(&Z)"), 302)
    , m_main(owner)
    , m_session(owner->session()) {
    setObjectName(QStringLiteral("frmMainSearch"));
    if (owner)
        connect(this, &frmMainSearch::searchChosen, owner, &frmMain::showSearchResult);
    buildWidgets();
}

frmMainSearch* frmMainSearch::showSearch(frmMain* owner) {
    return showOver<frmMainSearch>(owner);
}

void frmMainSearch::nameControls() {
    NAME_CONTROL(lblName);
    NAME_CONTROL(lblStar);
    NAME_CONTROL(txtName);
    NAME_CONTROL(comEnabled);
    NAME_CONTROL(comStar);
    NAME_CONTROL(comBigClass);
    NAME_CONTROL(comSmallClass);
    NAME_CONTROL(comProvince);
    NAME_CONTROL(comCity);
    NAME_CONTROL(D_1);
    NAME_CONTROL(D_2);
    NAME_CONTROL(txtMoney);
    NAME_CONTROL(txtMoney2);
    NAME_CONTROL(comMoneyType);
    NAME_CONTROL(comCopProperty);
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

void frmMainSearch::buildWidgets() {
    txtName = FormWidgets::lineEdit(50);
    lblName = FormWidgets::fieldLabel(QStringLiteral("名称:"), txtName);
    comEnabled = FormWidgets::dropDownList(8);
    comStar = FormWidgets::dropDownList(8);
    lblStar = FormWidgets::fieldLabel(QStringLiteral("星级:"), comStar);
    comBigClass = FormWidgets::dropDownList(8);
    comSmallClass = FormWidgets::dropDownList(8);
    comProvince = FormWidgets::dropDownList(8);
    comCity = FormWidgets::dropDownList(8);
    D_1 = new OptionalDateEdit;
    D_2 = new OptionalDateEdit;
    txtMoney = FormWidgets::lineEdit(18);
    txtMoney2 = FormWidgets::lineEdit(18);
    comMoneyType = FormWidgets::dropDownList(8);
    comMoneyType->setMinimumContentsLength(5);
    comCopProperty = FormWidgets::dropDownList(8);
    comCopProperty->setEditable(true);
    comCopProperty->setInsertPolicy(QComboBox::NoInsert);
    const QStringList numbers = {QStringLiteral("一"), QStringLiteral("二"), QStringLiteral("三"),
                                 QStringLiteral("四"), QStringLiteral("五"), QStringLiteral("六")};
    for (int i = 1; i <= 6; ++i) {
        txtU[size_t(i)] = FormWidgets::lineEdit(25);
        lblU[size_t(i)] =
            FormWidgets::fieldLabel(QStringLiteral("自定义") + numbers.at(i - 1) + u':', txtU[size_t(i)]);
        comPro[size_t(i)] = FormWidgets::dropDownList(8);
        lblPro[size_t(i)] =
            FormWidgets::fieldLabel(QStringLiteral("属性") + numbers.at(i - 1) + u':', comPro[size_t(i)]);
    }
    txtIntroduce = FormWidgets::lineEdit(1000);
    txtBound = FormWidgets::lineEdit(1000);
    txtMemo = FormWidgets::lineEdit(1000);
    nameControls();

    auto pair = [this](QLabel* left, QWidget* leftBox, QLabel* right, QWidget* rightBox) {
        addPair(left, leftBox, right, rightBox);
    };
    auto whole = [this](QLabel* label, QWidget* box) { addWhole(label, box); };
    whole(lblName, txtName);
    pair(FormWidgets::fieldLabel(QStringLiteral("状态:"), comEnabled), comEnabled, lblStar, comStar);
    pair(FormWidgets::fieldLabel(QStringLiteral("大类:"), comBigClass), comBigClass,
         FormWidgets::fieldLabel(QStringLiteral("小类:"), comSmallClass), comSmallClass);
    pair(FormWidgets::fieldLabel(QStringLiteral("所在省份:"), comProvince), comProvince,
         FormWidgets::fieldLabel(QStringLiteral("所在城市:"), comCity), comCity);
    pair(FormWidgets::fieldLabel(QStringLiteral("成立时间:"), D_1), D_1,
         FormWidgets::fieldLabel(QStringLiteral("到"), D_2), D_2);

    auto* money = new QHBoxLayout;
    money->setSpacing(3);
    money->addWidget(txtMoney, 1);
    money->addWidget(new QLabel(QStringLiteral("～")));
    money->addWidget(txtMoney2, 1);
    money->addWidget(new QLabel(QStringLiteral("万")));
    grid()->addWidget(FormWidgets::fieldLabel(QStringLiteral("注册资金:"), txtMoney), row(), 0);
    grid()->addLayout(money, row(), 1, 1, 2);
    grid()->addWidget(comMoneyType, row(), 3);
    nextRow();
    whole(FormWidgets::fieldLabel(QStringLiteral("企业性质:"), comCopProperty), comCopProperty);
    for (int i = 1; i <= 6; i += 2)
        pair(lblU[size_t(i)], txtU[size_t(i)], lblU[size_t(i + 1)], txtU[size_t(i + 1)]);
    for (int i = 1; i <= 6; i += 2)
        pair(lblPro[size_t(i)], comPro[size_t(i)], lblPro[size_t(i + 1)], comPro[size_t(i + 1)]);
    whole(FormWidgets::fieldLabel(QStringLiteral("企业简介:"), txtIntroduce), txtIntroduce);
    whole(FormWidgets::fieldLabel(QStringLiteral("经营范围:"), txtBound), txtBound);
    whole(FormWidgets::fieldLabel(QStringLiteral("备注:"), txtMemo), txtMemo);
    finishLayout();

    QList<QComboBox*> lists = {comEnabled, comStar, comBigClass, comSmallClass, comProvince, comCity};
    for (int i = 1; i <= 6; ++i)
        lists << comPro[size_t(i)];
    for (QComboBox* box : lists)
        box->installEventFilter(this);
    for (QComboBox* box : {comBigClass, comProvince}) {
        connect(box, &QComboBox::currentIndexChanged, this, [this, box] {
            try {
                listChosen(box);
            } catch (const AppError& error) {
                reportError(
                    m_session, error,
                    {QStringLiteral("高级搜索"), QString(), nullptr, ReportVariant::DescriptionAlone});
            }
        });
    }
    connect(cmdOk, &QPushButton::clicked, this, &frmMainSearch::cmdOk_Click);
    connect(cmdClear, &QPushButton::clicked, this, [this] {
        try {
            cmdClear_Click();
        } catch (const AppError& error) {
            reportError(m_session, error,
                        {QStringLiteral("高级搜索"), QString(), nullptr, ReportVariant::DescriptionAlone});
        }
    });
}

void frmMainSearch::loadWindow() {
    try {
        lastBigClass = -1;
        {
            const QSignalBlocker blocker(comEnabled);
            comEnabled->addItems({kIgnore, QStringLiteral("正常状态"), QStringLiteral("暂停状态")});
            comEnabled->setCurrentIndex(0);
        }
        {
            const QSignalBlocker blocker(comStar);
            comStar->addItems({kIgnore, QStringLiteral("1. ★"), QStringLiteral("2. ★★"),
                               QStringLiteral("3. ★★★"), QStringLiteral("4. ★★★★"),
                               QStringLiteral("5. ★★★★★")});
            comStar->setCurrentIndex(0);
        }
        {
            const QSignalBlocker blocker(comBigClass);
            comBigClass->addItem(kIgnore);
            m_bigClassItems = {{0, 0}};
            if (m_main) {
                for (const frmMain::ClassNode& bigClass : m_main->classNodes(u'B')) {
                    comBigClass->addItem(bigClass.name);
                    m_bigClassItems.append({bigClass.id, bigClass.nodeIndex});
                }
            }
        }
        choose(comBigClass, 0);

        if (const std::optional<PublicSettings> names = PublicSettingsStore::load(m_session.db())) {
            for (int i = 1; i <= 6; ++i) {
                lblPro[size_t(i)]->setText(names->propertyListNames[size_t(i - 1)].trimmed() + u':');
                lblU[size_t(i)]->setText(names->supplierFieldNames[size_t(i - 1)].trimmed() + u':');
            }
        }
        for (int i = 1; i <= 6; ++i)
            fillProList(i);

        ChoiceList::fillFrom(
            comProvince, m_provinceIDs, [this] { return RegionStore::provinces(m_session.db()); }, kIgnore);
        {
            const QSignalBlocker blocker(comCity);
            comCity->addItem(kIgnore);
            m_cityIDs = {0};
            comCity->setCurrentIndex(0);
        }
        ChoiceList::fillFrom(comMoneyType, m_moneyTypeIDs, [this] {
            return PropertyValueStore::values(m_session.db(), PropertyValueStore::kMoneyTypeList);
        });
        if (comMoneyType->count() == 0) {
            // Without any currency the capital is stored with currency 0.
            const QSignalBlocker blocker(comMoneyType);
            comMoneyType->addItem(QString());
            m_moneyTypeIDs << 0;
            comMoneyType->setCurrentIndex(0);
        }
        cmdClear_Click();
    } catch (const AppError& error) {
        // The window still opens with what was built.
        reportError(m_session, error,
                    {QStringLiteral("高级搜索--窗体装载"), QString(), nullptr, ReportVariant::Full});
    }
}

void frmMainSearch::fillProList(int index) {
    ChoiceList::fillFrom(
        comPro[size_t(index)], m_proIDs[size_t(index)],
        [this, index] { return PropertyValueStore::values(m_session.db(), index); }, kIgnore, true);
}

void frmMainSearch::choose(QComboBox* box, int index) {
    {
        const QSignalBlocker blocker(box);
        box->setCurrentIndex(index);
    }
    listChosen(box);
}

void frmMainSearch::listChosen(QComboBox* box) {
    if (box == comBigClass)
        comBigClass_Click();
    else if (box == comProvince)
        comProvince_Click();
}

void frmMainSearch::comBigClass_Click() {
    const int position = comBigClass->currentIndex();
    if (position == lastBigClass)
        return;
    const QSignalBlocker blocker(comSmallClass);
    comSmallClass->clear();
    comSmallClass->addItem(kIgnore);
    m_smallClassIDs = {0};
    if (m_main && position > 0 && position < m_bigClassItems.size()) {
        const int bigNode = m_bigClassItems.at(position).second;
        for (const frmMain::ClassNode& smallClass : m_main->classNodes(u'S', bigNode)) {
            comSmallClass->addItem(smallClass.name);
            m_smallClassIDs << smallClass.id;
        }
    }
    comSmallClass->setCurrentIndex(0);
    lastBigClass = position;
}

void frmMainSearch::comProvince_Click() {
    const int position = comProvince->currentIndex();
    if (position == lastProvince)
        return;
    const qint64 province = idAt(m_provinceIDs, position);
    ChoiceList::fillFrom(
        comCity, m_cityIDs, [this, province] { return RegionStore::citiesOf(m_session.db(), province); },
        kIgnore);
    lastProvince = position;
}

bool frmMainSearch::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool keypad = key->modifiers() & Qt::KeypadModifier;
        if (key->key() == Qt::Key_Delete ||
            (keypad && (key->key() == Qt::Key_Period || key->key() == Qt::Key_Comma))) {
            if (auto* box = qobject_cast<QComboBox*>(watched)) {
                try {
                    choose(box, 0);
                } catch (const AppError& error) {
                    reportError(
                        m_session, error,
                        {QStringLiteral("高级搜索"), QString(), nullptr, ReportVariant::DescriptionAlone});
                }
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmMainSearch::cmdClear_Click() {
    lastBigClass = -1;
    txtName->clear();
    choose(comEnabled, 0);
    choose(comStar, 0);
    choose(comBigClass, 0);
    choose(comSmallClass, 0);
    choose(comProvince, 0);
    choose(comCity, 0);
    txtMoney->clear();
    txtMoney2->clear();
    if (comMoneyType->count() > 0)
        choose(comMoneyType, 0);
    comCopProperty->setEditText(QString());
    for (int i = 1; i <= 6; ++i) {
        txtU[size_t(i)]->clear();
        choose(comPro[size_t(i)], 0);
    }
    txtIntroduce->clear();
    txtBound->clear();
    txtMemo->clear();
    const QDate today = currentDateTime().date();
    for (OptionalDateEdit* picker : {D_1, D_2}) {
        picker->setDate(today);
        picker->setChecked(false);
    }
}

SupplierSearch frmMainSearch::conditions() const {
    SupplierSearch search;
    search.name = txtName->text();
    if (comEnabled->currentText() == u"正常状态")
        search.state = 1;
    else if (comEnabled->currentText() == u"暂停状态")
        search.state = 2;
    search.star = qMax(0, comStar->currentIndex());
    const int big = comBigClass->currentIndex();
    search.bigClass = big > 0 && big < m_bigClassItems.size() ? m_bigClassItems.at(big).first : 0;
    search.smallClass = idAt(m_smallClassIDs, comSmallClass->currentIndex());
    search.province = idAt(m_provinceIDs, comProvince->currentIndex());
    search.city = idAt(m_cityIDs, comCity->currentIndex());
    search.foundFrom = D_1->value();
    search.foundTo = D_2->value();
    const int currency = comMoneyType->currentIndex();
    search.moneyType = currency >= 0 && currency < m_moneyTypeIDs.size() ? m_moneyTypeIDs.at(currency) : 0;
    if (!txtMoney->text().isEmpty())
        search.moneyFrom = leadingNumber(txtMoney->text());
    if (!txtMoney2->text().isEmpty())
        search.moneyTo = leadingNumber(txtMoney2->text());
    search.copProperty = comCopProperty->currentText();
    for (int i = 1; i <= 6; ++i) {
        search.u[size_t(i - 1)] = txtU[size_t(i)]->text();
        search.pro[size_t(i - 1)] = idAt(m_proIDs[size_t(i)], comPro[size_t(i)]->currentIndex());
    }
    search.introduce = txtIntroduce->text();
    search.bound = txtBound->text();
    search.memo = txtMemo->text();
    return search;
}

void frmMainSearch::cmdOk_Click() {
    try {
        // The boxes show what is searched for.
        cleanBox(txtName);
        cleanBound(txtMoney);
        cleanBound(txtMoney2);
        QString property = comCopProperty->currentText();
        comCopProperty->setEditText(cleanInput(property));
        for (QLineEdit* box : {txtIntroduce, txtBound, txtMemo})
            cleanBox(box);
        for (int i = 1; i <= 6; ++i)
            cleanBox(txtU[size_t(i)]);

        emit searchChosen(conditions());
    } catch (const AppError& error) {
        reportError(m_session, error,
                    {QStringLiteral("高级搜索"), QString(), nullptr, ReportVariant::DescriptionAlone});
    }
}

void frmMainSearch::cmdCancel_Click() {
    close();
}
