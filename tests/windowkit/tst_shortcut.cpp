/*
 * Tests the menu registry reached through frmShortCut::instance(). It checks that every handler
 * name passed to setHandler in the source tree names a menu item, and it checks the menu and item
 * layout. It also checks that popup leaves an item disabled when no handler is registered for it,
 * and that a handler is dropped when its owner object is destroyed. The last case checks
 * setProvincesExpanded on a two-level tree keyed by TreeKeyRole. All cases share the one instance,
 * and each owner is a local QObject, so its handlers leave with it when the case ends.
 */
#include "AppState.h"
#include "TreeKeys.h"
#include "frmShortCut.h"

#include <QAction>
#include <QDirIterator>
#include <QMenu>
#include <QRegularExpression>
#include <QTreeWidget>
#include <QtTest>

class tst_ShortCut : public QObject {
    Q_OBJECT

private slots:
    // A handler set under a misspelt name would never run, and its menu item would stay disabled.
    void everyHandlerNameIsAMenuItem() {
        // Captures the first argument only when it is written as a QStringLiteral literal, so
        // setHandler(QStringLiteral("m_Log(1)"), this, ...) yields m_Log(1); names passed in
        // variables are neither counted nor checked.
        const QRegularExpression handed(
            QStringLiteral("\\bsetHandler\\(\\s*QStringLiteral\\(\"([^\"]+)\"\\)\\s*,"));
        int names = 0;
        // Walks every .cpp file below the folder named by the string-literal macro, including
        // subfolders.
        QDirIterator sources(QStringLiteral(TENVORA_SOURCE_DIR), {QStringLiteral("*.cpp")}, QDir::Files,
                             QDirIterator::Subdirectories);
        while (sources.hasNext()) {
            QFile file(sources.next());
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QString text = QString::fromUtf8(file.readAll());
            for (const QRegularExpressionMatch& match : handed.globalMatch(text)) {
                ++names;
                QVERIFY2(frmShortCut::instance().item(match.captured(1)),
                         qPrintable(file.fileName() + QStringLiteral(": ") + match.captured(1)));
            }
        }
        // A floor on the matches, so a wrong folder or a broken pattern fails here instead of
        // passing with nothing checked.
        QVERIFY(names > 30); // the windows' handlers were found at all
    }

    void menusAndItems() {
        frmShortCut& menus = frmShortCut::instance();
        // The counts 13 and 2 pin the current menu table; adding a menu or a submenu entry changes
        // them.
        QCOMPARE(menus.menuNames().size(), 13);
        QCOMPARE(menus.item(QStringLiteral("m_Log(1)"))->text(), QStringLiteral("删除(&R)...  Delete"));
        QVERIFY(menus.item(QStringLiteral("m_History(0)"))->icon().isNull());
        // m_Class(0) opens a submenu, so its action carries a QMenu with two actions of its own.
        QVERIFY(menus.item(QStringLiteral("m_Class(0)"))->menu());
        QCOMPARE(menus.item(QStringLiteral("m_Class(0)"))->menu()->actions().size(), 2);
    }

    void itemsWithoutATargetStayDisabled() {
        frmShortCut& menus = frmShortCut::instance();
        QObject owner;
        int removed = 0;
        menus.setHandler(QStringLiteral("m_User(2)"), &owner, [&removed] { ++removed; });

        // The owner sets the states from its selection and the user's level right before the popup.
        int userLevel = 2;
        // The test plays the owner's part; popup must keep a disabled item disabled rather than
        // enable it on its own.
        menus.item(QStringLiteral("m_User(0)"))->setEnabled(userLevel == 3);
        menus.item(QStringLiteral("m_User(2)"))->setEnabled(userLevel == 3);
        menus.popup(QStringLiteral("m_Users"), QPoint(10, 10));
        QVERIFY(!menus.item(QStringLiteral("m_User(2)"))->isEnabled());
        menus.menu(QStringLiteral("m_Users"))->close();

        userLevel = 3;
        menus.item(QStringLiteral("m_User(0)"))->setEnabled(userLevel == 3);
        menus.item(QStringLiteral("m_User(2)"))->setEnabled(userLevel == 3);
        menus.popup(QStringLiteral("m_Users"), QPoint(10, 10));
        QVERIFY(menus.item(QStringLiteral("m_User(2)"))->isEnabled());
        // Although setEnabled(true) was called on m_User(0) just above, it ends disabled, because
        // no handler is registered for it.
        QVERIFY(!menus.item(QStringLiteral("m_User(0)"))->isEnabled()); // its window is not there
        menus.menu(QStringLiteral("m_Users"))->close();

        // Triggering the item runs the registered lambda exactly once.
        menus.item(QStringLiteral("m_User(2)"))->trigger();
        QCOMPARE(removed, 1);
    }

    void handlerGoesWithItsWindow() {
        frmShortCut& menus = frmShortCut::instance();
        int calls = 0;
        {
            // The owner lives only in this block, and its destruction must take the handler with
            // it.
            QObject owner;
            menus.setHandler(QStringLiteral("m_CqHistory"), &owner, [&calls] { ++calls; });
            QVERIFY(menus.hasHandler(QStringLiteral("m_CqHistory")));
        }
        QVERIFY(!menus.hasHandler(QStringLiteral("m_CqHistory")));
        // Triggering an item that has lost its handler must do nothing.
        menus.item(QStringLiteral("m_CqHistory"))->trigger();
        QCOMPARE(calls, 0);
    }

    void provincesExpandAndCollapse() {
        QTreeWidget tree;
        // Two provinces keyed "1P" and "2P", each with one child keyed "9S"; only the top-level
        // items are checked.
        for (const char* key : {"1P", "2P"}) {
            auto* province = new QTreeWidgetItem(&tree, {QString::fromLatin1(key)});
            province->setData(0, TreeKeyRole, QString::fromLatin1(key));
            auto* city = new QTreeWidgetItem(province, {QStringLiteral("城市")});
            city->setData(0, TreeKeyRole, QStringLiteral("9S"));
        }
        frmShortCut::setProvincesExpanded(&tree, true);
        QVERIFY(tree.topLevelItem(0)->isExpanded());
        QVERIFY(tree.topLevelItem(1)->isExpanded());
        frmShortCut::setProvincesExpanded(&tree, false);
        QVERIFY(!tree.topLevelItem(1)->isExpanded());
    }
};

QTEST_MAIN(tst_ShortCut)
#include "tst_shortcut.moc"
