#pragma once

#include "Session.h"

#include <QDialog>
#include <QHash>

class HighlightedRow;
class ListView;
class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QToolBar;
class QTreeWidgetItem;

// The accounts: the list of users with their level, login count and last
// login, and the editor panel that takes the list's place while one account
// is added or modified. Works only for a super administrator.
class frmUsers : public QDialog {
    Q_OBJECT
public:
    explicit frmUsers(const Session& session, QWidget* parent = nullptr);

    // Shows the window modal over its owner, its list in the owner's list look
    // `listStyle`; refused below level 3.
    static void showModalOver(QWidget* owner, const Session& session, const QString& listStyle);

    // The window's load: false (after the refusal) when the user may not manage accounts.
    bool loadWindow(const QString& listStyle = QString());

    void Add();
    void Edit();
    void Remove();
    void showUsers();
    void cmdOK_Click();
    void cmdCancel_Click();

    // The toolbar buttons by key: "Add", "Edit", "Remove", "Exit".
    QAction* toolButton(const QString& key) const { return m_buttons.value(key); }
    bool editorShown() const;
    int editMode = 0; // 1 adding, 2 modifying
    int currRow = 0;  // 1-based; 0 while the list is empty
    int keptRow = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    Session m_session;
    QWidget* Picture1;
    QToolBar* Toolbar1;
    ListView* lstView;
    QWidget* Frame1;
    QLineEdit* txtUserName;
    QLineEdit* txtOld;
    QLineEdit* txtPassword;
    QLineEdit* txtRe;
    // While modifying: empty password boxes keep the stored password.
    QLabel* lblKeepPassword;
    QComboBox* comClass;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;

    void buildToolBar();
    void buildList();
    void buildEditor();
    void connectPopupMenu();
    void popupMenu(const QPoint& globalPosition);
    void showEditor(const QString& captionSuffix);
    void selectRow(int row);
    void onCurrentRowChanged();
    bool handleListKey(int key);
    void paintBox(QLineEdit* box, bool enabled);

    // The level rules: a super administrator acts, on accounts up to their own level.
    bool permitted(int targetLevel);
    QTreeWidgetItem* currentRowItem() const;
    int rowLevel(const QTreeWidgetItem* item) const;
    bool checkSaveInput(QString& name, int& level);
    bool nameListed(const QString& name) const;
    bool saveNewAccount(const QString& name, int level);
    bool saveModifiedAccount(const QString& name, int level);

    QStackedWidget* m_faces;
    QHash<QString, QAction*> m_buttons; // by key, for toolButton()
    QAction* m_editButton = nullptr;
    QAction* m_removeButton = nullptr;
    HighlightedRow* m_highlight = nullptr;
};
