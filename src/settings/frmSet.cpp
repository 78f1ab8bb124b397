#include "frmSet.h"

#include "AppState.h"
#include "Help.h"
#include "MakerLogo.h"
#include "MenuIcons.h"
#include "MessageBox.h"
#include "ProjectFieldsPage.h"
#include "PropertyListsPage.h"
#include "PublicSettingsPage.h"
#include "PublicSettingsStore.h"
#include "RegionsPage.h"
#include "RememberedValuesPage.h"
#include "SettingsPageSupport.h"
#include "SettingsPages.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace {

frmSet* openWindow = nullptr;

} // namespace

frmSet::frmSet(const Session& session, QWidget* owner, int requestedTab)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
    , m_session(session) {
    setObjectName(QStringLiteral("frmSet"));
    setWindowTitle(QStringLiteral("参数设置"));
    setWindowIcon(MenuIcons::icon(QStringLiteral("SET")));
    openWindow = this;
    if (requestedTab == SettingsPages::RememberedValues || requestedTab == SettingsPages::ProjectFields)
        m_juniorTab = requestedTab;
    buildWidgets();
    loadWindow();
    applyLevel(requestedTab);
}

frmSet::~frmSet() {
    if (openWindow == this)
        openWindow = nullptr;
}

frmSet* frmSet::instance() {
    return openWindow;
}

void frmSet::openOn(QWidget* owner, const Session& session, int tab,
                    const std::function<void(const QString&)>& captionStored) {
    if (session.userLevel() < SeniorOperator && tab != 2 && tab != 4)
        return;
    frmSet window(session, owner, tab);
    if (captionStored)
        connect(&window, &frmSet::captionStored, &window, captionStored);
    window.exec();
}

void frmSet::buildWidgets() {
    TabStrip1 = new QTabWidget;
    TabStrip1->setObjectName(QStringLiteral("TabStrip1"));
    // All five tabs in sight: the window grows to fit them.
    TabStrip1->tabBar()->setUsesScrollButtons(false);
    m_publicSettings = new PublicSettingsPage(m_session);
    m_rememberedValues = new RememberedValuesPage(m_session, pageAllowed(SettingsPages::RememberedValues));
    m_propertyLists = new PropertyListsPage(m_session, pageAllowed(SettingsPages::PropertyLists));
    m_projectFields = new ProjectFieldsPage;
    m_regions = new RegionsPage(m_session, pageAllowed(SettingsPages::Regions));
    const std::pair<QWidget*, QString> pages[] = {{m_publicSettings, QStringLiteral("基本设置 ")},
                                                  {m_rememberedValues, QStringLiteral("基础数据 ")},
                                                  {m_propertyLists, QStringLiteral("供应商属性 ")},
                                                  {m_projectFields, QStringLiteral("项目自定义")},
                                                  {m_regions, QStringLiteral("省份城市 ")}};
    for (int k = 0; k < 5; ++k) {
        pages[k].first->setObjectName(QStringLiteral("fme(%1)").arg(k + 1));
        TabStrip1->addTab(pages[k].first, pages[k].second);
    }
    connect(TabStrip1, &QTabWidget::currentChanged, this, [this] { TabStrip1_Click(); });

    cmdOK = new QPushButton(QStringLiteral(" 确 定(&O)"));
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral(" 取 消(&C)"));
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setAutoDefault(false);
    connect(cmdOK, &QPushButton::clicked, this, &frmSet::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(makerLogo());
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(TabStrip1);
    layout->addLayout(buttons);
    resize(5808 / 15, 6600 / 15);
}

void frmSet::loadWindow() {
    m_publicSettings->showViewOptions();
    TabStrip1_Click();
    try {
        const std::optional<PublicSettings> settings = PublicSettingsStore::load(m_session.db());
        if (!settings) {
            MessageBox::error(QStringLiteral("数据库缺少相应的数据！"));
            return;
        }
        m_propertyLists->showLists(*settings);
        m_projectFields->showFields(*settings);
        m_rememberedValues->showProjectFieldNames(settings->projectFieldNames);
        m_publicSettings->showSettings(*settings);
        m_loaded = true;
        m_rememberedValues->showFirstList();
        m_regions->showTree();
    } catch (const std::exception& error) {
        SettingsPageSupport::report(m_session, error, QStringLiteral("参数设置--窗体装载"));
    }
}

void frmSet::applyLevel(int requestedTab) {
    const int tab = std::clamp(requestedTab, 1, 5);
    TabStrip1->setCurrentIndex(tab - 1);
    // A page the user may not use is disabled as well as hidden, so that neither
    // Ctrl+Tab nor the wheel over the tab bar brings it up.
    for (int k = 1; k <= 5; ++k) {
        const bool allowed = pageAllowed(k);
        TabStrip1->setTabVisible(k - 1, allowed);
        TabStrip1->setTabEnabled(k - 1, allowed);
        TabStrip1->widget(k - 1)->setEnabled(allowed);
    }
    TabStrip1_Click();
}

bool frmSet::pageAllowed(int tab) const {
    return m_session.userLevel() >= SeniorOperator || (m_juniorTab != 0 && tab == m_juniorTab);
}

bool frmSet::isPageShown(int tab) const {
    return pageAllowed(tab) && TabStrip1->isTabVisible(tab - 1) && TabStrip1->isTabEnabled(tab - 1);
}

void frmSet::TabStrip1_Click() {
    static const int topics[] = {1201, 1204, 1205, 1204, 1206};
    const int index = TabStrip1->currentIndex();
    // Whatever selected a page the user may not use, the allowed one comes back.
    if (index >= 0 && !pageAllowed(index + 1) && m_juniorTab != 0) {
        TabStrip1->setCurrentIndex(m_juniorTab - 1);
        return;
    }
    if (index >= 0)
        Help::setTopic(this, topics[index]);
}

bool frmSet::checkPublicSettings() {
    QString message;
    QLineEdit* box = m_publicSettings->findEmptyBox(&message);
    if (!box)
        return true;
    TabStrip1->setCurrentIndex(0);
    TabStrip1_Click();
    MessageBox::warning(message);
    box->setFocus();
    return false;
}

void frmSet::cmdOK_Click() {
    // The title and supplier labels are checked only where the user can see them.
    if (pageAllowed(1) && !checkPublicSettings())
        return;
    if (m_loaded && m_session.userLevel() < SeniorOperator) {
        // Below level 2 only the project field labels may change, and only from their own page.
        if (pageAllowed(SettingsPages::ProjectFields) && !saveProjectFields())
            return;
    } else if (m_loaded) {
        PublicSettings settings;
        m_publicSettings->fillSettings(settings);
        m_propertyLists->fillNames(settings);
        m_projectFields->fillFields(settings);
        try {
            PublicSettingsStore::save(m_session.db(), settings);
        } catch (const std::exception& error) {
            SettingsPageSupport::report(m_session, error, QStringLiteral("参数设置--保存设置"));
            return;
        }
    }
    if (pageAllowed(1)) {
        m_publicSettings->storeViewOptions();
        emit captionStored(m_publicSettings->caption());
    }
    accept();
}

bool frmSet::saveProjectFields() {
    PublicSettings fields;
    m_projectFields->fillFields(fields);
    try {
        PublicSettingsStore::saveProjectFields(m_session.db(), fields);
    } catch (const std::exception& error) {
        SettingsPageSupport::report(m_session, error, QStringLiteral("参数设置--保存设置"));
        return false;
    }
    return true;
}
