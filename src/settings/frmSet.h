#pragma once

#include "Session.h"

#include <QDialog>
#include <functional>

class PropertyListsPage;
class ProjectFieldsPage;
class PublicSettingsPage;
class QPushButton;
class QTabWidget;
class RegionsPage;
class RememberedValuesPage;

// The settings window: its five pages as tabs (the public settings row with
// the user's two view options, the remembered values, the property lists with
// the money types, the project fields, the provinces and cities) and OK and
// Cancel. The list pages write each change at once; the labels and names are
// stored only by OK.
class frmSet : public QDialog {
    Q_OBJECT
public:
    // `requestedTab` 1 to 5 is shown first. Below level 2 only the remembered
    // values (2) or the project field labels (4) can be asked for, and only
    // that page is shown and usable.
    frmSet(const Session& session, QWidget* owner, int requestedTab);
    ~frmSet() override;

    // Opens the window modally on a tab; below level 2 only on tab 2 or 4.
    // `captionStored` receives the program title OK stored.
    static void openOn(QWidget* owner, const Session& session, int tab,
                       const std::function<void(const QString&)>& captionStored = {});
    static frmSet* instance();

    void TabStrip1_Click();
    bool isPageShown(int tab) const;
    // Whether the logged-in user may use page `tab`: every page from level 2,
    // below it only the page the window was opened on, when that is 2 or 4.
    bool pageAllowed(int tab) const;

signals:
    // OK stored the program title of the basic settings.
    void captionStored(const QString& caption);

private:
    void buildWidgets();
    void loadWindow();
    void applyLevel(int requestedTab);
    void cmdOK_Click();
    bool checkPublicSettings();
    bool saveProjectFields();

    Session m_session;
    bool m_loaded = false;
    int m_juniorTab = 0; // the one page a junior operator may use; 0 none

    // The pages, tabs 1 to 5, each named "fme(tab)".
    PublicSettingsPage* m_publicSettings = nullptr;
    RememberedValuesPage* m_rememberedValues = nullptr;
    PropertyListsPage* m_propertyLists = nullptr;
    ProjectFieldsPage* m_projectFields = nullptr;
    RegionsPage* m_regions = nullptr;

    QTabWidget* TabStrip1 = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
};
