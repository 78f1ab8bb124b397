/*
 * Builds and fills the settings window's first page: the program title, two view options and six
 * supplier custom-field names. The view options go straight to and from the session's user
 * settings through showViewOptions and storeViewOptions. The title and the field names are moved
 * between the boxes and a PublicSettings value through showSettings and fillSettings. findEmptyBox
 * trims every box in place and is the check to run before fillSettings takes the text.
 */
#include "PublicSettingsPage.h"

#include "ColumnLimit.h"
#include "MenuIcons.h"
#include "PublicSettingsStore.h"
#include "SettingsPageSupport.h"
#include "UserSettings.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

PublicSettingsPage::PublicSettingsPage(const Session& session)
    : m_session(session) {
    auto* titleFrame = new QGroupBox(QStringLiteral("软件标题"));
    txtCaption = new QLineEdit;
    txtCaption->setObjectName(QStringLiteral("txtCaption"));
    // The box's length limit comes from the Caption column of publicSet, so the typed title can't
    // outgrow what is stored.
    ColumnLimit::limit(txtCaption, QStringLiteral("publicSet"), QStringLiteral("Caption"));
    (new QVBoxLayout(titleFrame))->addWidget(txtCaption);

    auto* personalFrame = new QGroupBox(QStringLiteral("个性化"));
    comShowBack = new QComboBox;
    comShowBack->setObjectName(QStringLiteral("comShowBack"));
    comShowBack->addItem(MenuIcons::icon(QStringLiteral("LIST")), QStringLiteral("供应商列表"));
    comShowBack->addItem(MenuIcons::icon(QStringLiteral("PICTURE")), QStringLiteral("背景图片"));
    comDblClick = new QComboBox;
    comDblClick->setObjectName(QStringLiteral("comDblClick"));
    comDblClick->addItem(MenuIcons::icon(QStringLiteral("CONFIRM")), QStringLiteral("确认供应商"));
    comDblClick->addItem(MenuIcons::icon(QStringLiteral("REPORT")), QStringLiteral("生成报表"));
    comDblClick->addItem(MenuIcons::icon(QStringLiteral("MEMO")), QStringLiteral("备注信息"));
    auto* personal = new QGridLayout(personalFrame);
    personal->addWidget(new QLabel(QStringLiteral("主窗体启动后显示信息:")), 0, 0);
    personal->addWidget(comShowBack, 0, 1);
    personal->addWidget(new QLabel(QStringLiteral("历史抽签双击触发事件:")), 1, 0);
    personal->addWidget(comDblClick, 1, 1);

    auto* customFrame = new QGroupBox(QStringLiteral("自定义"));
    auto* custom = new QGridLayout(customFrame);
    // Boxes are numbered 1 to 6 in names and captions but stored from index 0 in txtU, so box n
    // sits in txtU[n - 1] and in row n - 1 of the grid.
    for (int n = 1; n <= 6; ++n) {
        auto* box = new QLineEdit;
        box->setObjectName(QStringLiteral("txtU(%1)").arg(n));
        // Each box takes its length limit from its own column: box 3, for example, is limited by
        // SupplierU3Name.
        ColumnLimit::limit(box, QStringLiteral("publicSet"), QStringLiteral("SupplierU%1Name").arg(n));
        txtU[size_t(n - 1)] = box;
        custom->addWidget(
            new QLabel(QStringLiteral("供应商自定义字段%1名称:").arg(SettingsPageSupport::numberWord(n))),
            n - 1, 0);
        custom->addWidget(box, n - 1, 1);
    }

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(titleFrame);
    layout->addWidget(personalFrame);
    layout->addWidget(customFrame);
    layout->addStretch();
}

void PublicSettingsPage::showViewOptions() {
    // Item 1 of comShowBack is the background picture, so true selects it and false selects the
    // supplier list at index 0.
    comShowBack->setCurrentIndex(m_session.settings().showBack ? 1 : 0);
    // A stored choice out of range becomes the first, also if the window is then cancelled.
    if (m_session.settings().hisDblClick < 0 || m_session.settings().hisDblClick > 2)
        m_session.settings().hisDblClick = 0;
    comDblClick->setCurrentIndex(m_session.settings().hisDblClick);
}

void PublicSettingsPage::showSettings(const PublicSettings& settings) {
    for (int n = 1; n <= 6; ++n)
        txtU[size_t(n - 1)]->setText(settings.supplierFieldNames[size_t(n - 1)]);
    txtCaption->setText(settings.caption);
}

QLineEdit* PublicSettingsPage::findEmptyBox(QString* message) {
    // The trimmed text is written back into the box, so fillSettings later reads the trimmed value
    // too.
    txtCaption->setText(txtCaption->text().trimmed());
    if (txtCaption->text().isEmpty()) {
        *message = QStringLiteral("软件标题不允许为空！");
        return txtCaption;
    }
    // The boxes are checked in order after the title, so when boxes 2 and 5 are both blank, box 2
    // and its warning are returned.
    for (int n = 1; n <= 6; ++n) {
        QLineEdit* box = txtU[size_t(n - 1)];
        box->setText(box->text().trimmed());
        if (box->text().isEmpty()) {
            *message = QStringLiteral("供应商自定义字段%1名称不允许为空！").arg(n);
            return box;
        }
    }
    return nullptr;
}

void PublicSettingsPage::fillSettings(PublicSettings& settings) const {
    settings.caption = txtCaption->text();
    for (int n = 1; n <= 6; ++n)
        settings.supplierFieldNames[size_t(n - 1)] = txtU[size_t(n - 1)]->text();
}

void PublicSettingsPage::storeViewOptions() {
    m_session.settings().showBack = comShowBack->currentIndex() == 1;
    // currentIndex is -1 only when nothing is selected, and then the stored choice is kept rather
    // than overwritten with -1.
    if (comDblClick->currentIndex() >= 0)
        m_session.settings().hisDblClick = qint16(comDblClick->currentIndex());
}

QString PublicSettingsPage::caption() const {
    return txtCaption->text();
}
