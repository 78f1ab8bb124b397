/*
 * Drives a live frmRand2 built on MainWindowFixture to check its condition inputs. One group
 * checks how the window fills its lists from the database, one checks how each side's combo boxes
 * depend on each other, and one checks how ticks enable one another. A last group checks that
 * compileConditions reads the controls, cleans their text back into them and hands on the cleaned
 * conditions. Controls are reached through control<>() by object name and an index, which here is
 * the side or the element number.
 */
#include "AppState.h"
#include "Controls.h"
#include "DrawWindows.h"
#include "MainWindowFixture.h"
#include "TestDataFile.h"
#include "frmRand2.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QtTest>

// The draw window's condition pages: how it fills and links its inputs, and
// what it reads from them.
class tst_DrawConditions : public QObject {
    Q_OBJECT

private slots:
    void windowLoadsItsLists() {
        MainWindowFixture fixture;
        // Padded names must be trimmed into checkbox labels. The emptied moneyType and Pro3 tables
        // leave only the ignore entry, and a blank Basic name, though the newest, must not head
        // the nature list.
        fixture.data.db().executeScript(
            QStringLiteral("UPDATE publicSet SET Pro1Name = '  企业规模 ', SupplierU6Name = ' 其他 ';"
                           "DELETE FROM moneyType; DELETE FROM Pro3;"
                           "INSERT INTO Basic (Field, Name, lastUsed) VALUES "
                           "('CopProperty', '   ', '2030-01-01 00:00:00');"));
        frmRand2 window(fixture.window, fixture.window->session(), drawHostOf(*fixture.window));
        for (int side = 0; side < 2; ++side) {
            QComboBox* big = control<QComboBox>(window, "comBigClass", side);
            // The ignore entry plus the two seeded big classes.
            QCOMPARE(big->count(), 3);
            QCOMPARE(big->itemText(1), QStringLiteral("办公用品"));
            QCOMPARE(control<QComboBox>(window, "comSmallClass", side)->count(), 1);
            QCOMPARE(control<QComboBox>(window, "comMoneyType", side)->count(), 1);
            QCOMPARE(control<QComboBox>(window, "comMoneyType", side)->itemText(0),
                     QStringLiteral("==忽略=="));
            // Six star entries, whatever the data holds.
            QCOMPARE(control<QComboBox>(window, "comStar", side)->count(), 6);
            QCOMPARE(control<QComboBox>(window, "comCopProperty", side)->itemText(0),
                     QStringLiteral("有限责任公司"));
            // Small class and city stay disabled until their parent box is ticked.
            QVERIFY(!control<QCheckBox>(window, "chkSmallClass", side)->isEnabled());
            QVERIFY(!control<QCheckBox>(window, "chkCity", side)->isEnabled());
        }
        QCOMPARE(control<QCheckBox>(window, "chkPro", 1)->text(), QStringLiteral("企业规模"));
        // Element 7 carries the same label as element 1, and element 12 the U6 label, so the
        // second side's elements reuse the first side's names.
        QCOMPARE(control<QCheckBox>(window, "chkPro", 7)->text(), QStringLiteral("企业规模"));
        QCOMPARE(control<QCheckBox>(window, "chkU", 12)->text(), QStringLiteral("其他"));
        QCOMPARE(control<QComboBox>(window, "comPro", 3)->count(), 1);
        QCOMPARE(control<QComboBox>(window, "comPro", 2)->count(), 5);

        // Each side builds its own small classes and cities.
        control<QComboBox>(window, "comBigClass", 0)->setCurrentIndex(1);
        control<QComboBox>(window, "comBigClass", 1)->setCurrentIndex(2);
        // Side 0 now has the ignore entry and two small classes, side 1 has one, so each side
        // lists only its own big class's children.
        QCOMPARE(control<QComboBox>(window, "comSmallClass", 0)->count(), 3);
        QCOMPARE(control<QComboBox>(window, "comSmallClass", 0)->itemText(2), QStringLiteral("文具"));
        QCOMPARE(control<QComboBox>(window, "comSmallClass", 1)->count(), 2);
        QCOMPARE(control<QComboBox>(window, "comSmallClass", 1)->itemText(1), QStringLiteral("电脑"));
        control<QComboBox>(window, "comSmallClass", 0)->setCurrentIndex(2);
        control<QComboBox>(window, "comBigClass", 0)
            ->setCurrentIndex(1); // the same choice keeps the small class
        // Choosing the same big class again does not rebuild the list, so the small class index
        // stays at 2.
        QCOMPARE(control<QComboBox>(window, "comSmallClass", 0)->currentIndex(), 2);
        control<QComboBox>(window, "comProvince", 1)->setCurrentIndex(1);
        QVERIFY(control<QComboBox>(window, "comCity", 1)->count() > 1);
        // Choosing a province on side 1 fills only side 1's cities.
        QCOMPARE(control<QComboBox>(window, "comCity", 0)->count(), 1);
    }

    // A property list at its bound fills its boxes whole; a remembered list longer than
    // the program keeps (a file from an old version) offers its most recent values only.
    void listsAtTheTablesBounds() {
        MainWindowFixture fixture;
        // 1000 Pro1 names, and 600 remembered natures whose lastUsed rises with i. For example, i
        // = 600 gives printf minutes 600 / 60 = 10 and seconds 0, that is 08:10:00, the newest.
        fixture.data.db().executeScript(
            QStringLiteral("DELETE FROM Pro1; DELETE FROM Basic; "
                           "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000) "
                           "INSERT INTO Pro1 (Name) SELECT '规模' || i FROM n; "
                           "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 600) "
                           "INSERT INTO Basic (Field, Name, lastUsed) SELECT 'CopProperty', '性质' || i, "
                           "printf('2020-01-01 08:%02d:%02d', i / 60, i % 60) FROM n;"));
        frmRand2 window(fixture.window, fixture.window->session(), drawHostOf(*fixture.window));
        for (int side = 0; side < 2; ++side) {
            QComboBox* natures = control<QComboBox>(window, "comCopProperty", side);
            // Only the 500 newest are offered, newest first: 性质600 down to 性质101.
            QCOMPARE(natures->count(), 500);
            QCOMPARE(natures->itemText(0), QStringLiteral("性质600"));
            QCOMPARE(natures->itemText(499), QStringLiteral("性质101"));
        }
        for (int element : {1, 7})
            QCOMPARE(control<QComboBox>(window, "comPro", element)->count(), 1001);
    }

    void failedCityReadLeavesOnlyTheIgnoreEntry() {
        MainWindowFixture fixture;
        frmRand2 window(fixture.window, fixture.window->session(), drawHostOf(*fixture.window));
        QComboBox* province = control<QComboBox>(window, "comProvince", 0);
        QComboBox* city = control<QComboBox>(window, "comCity", 0);
        province->setCurrentIndex(1);
        QVERIFY(city->count() > 1);

        // Renaming the table makes the next city read fail.
        fixture.data.db().execute(QStringLiteral("ALTER TABLE City RENAME TO CityGone"));
        province->setCurrentIndex(2);
        // No city of the former province stays to be chosen.
        QCOMPARE(city->count(), 1);
        QCOMPARE(city->itemText(0), QStringLiteral("==忽略=="));
        // The failed read is reported in exactly one message box.
        QCOMPARE(fixture.boxes.texts().size(), 1);
    }

    void tickDependenciesAndCleaning() {
        MainWindowFixture fixture;
        frmRand2 window(fixture.window, fixture.window->session(), drawHostOf(*fixture.window));
        control<QCheckBox>(window, "chkBigClass", 1)->setChecked(true);
        QVERIFY(control<QCheckBox>(window, "chkSmallClass", 1)->isEnabled());
        control<QComboBox>(window, "comBigClass", 1)->setCurrentIndex(1);
        control<QComboBox>(window, "comSmallClass", 1)->setCurrentIndex(1);
        control<QCheckBox>(window, "chkSmallClass", 1)->setChecked(true);
        control<QCheckBox>(window, "chkBigClass", 1)->setChecked(false);
        // Unticking the big class unticks and disables its small class.
        QVERIFY(!control<QCheckBox>(window, "chkSmallClass", 1)->isChecked());
        QVERIFY(!control<QCheckBox>(window, "chkSmallClass", 1)->isEnabled());
        control<QCheckBox>(window, "chkBigClass", 1)->setChecked(true);
        QVERIFY(control<QCheckBox>(window, "chkSmallClass", 1)->isEnabled());
        QVERIFY(!control<QCheckBox>(window, "chkSmallClass", 1)->isChecked());
        // Ticking the big class again enables the small class but leaves it unticked, with its
        // chosen entry kept.
        QCOMPARE(control<QComboBox>(window, "comSmallClass", 1)->currentIndex(), 1);
        control<QCheckBox>(window, "chkSmallClass", 1)->setChecked(true);

        control<QCheckBox>(window, "chkCopProperty", 0)->setChecked(true);
        // Only quotes and blanks, so cleaning leaves nothing and the nature adds no condition.
        control<QComboBox>(window, "comCopProperty", 0)->setEditText(QStringLiteral("  ' '' "));
        control<QCheckBox>(window, "chkU", 1)->setChecked(true);
        control<QLineEdit>(window, "txtU", 1)->setText(QStringLiteral(" O'Neil "));
        window.compileConditions();
        QCOMPARE(control<QComboBox>(window, "comCopProperty", 0)->currentText(), QString());
        QCOMPARE(control<QLineEdit>(window, "txtU", 1)->text(), QStringLiteral("ONeil"));
        // Two values: the custom text as a contains-pattern, and one more value from the ticked
        // conditions.
        QCOMPARE(window.compiled().params, (QVariantList{"%ONeil%", 1}));
        // The avoid side's small class is written with its big class in brackets.
        QVERIFY(window.compiled().conditionText.endsWith(QStringLiteral("小类=(办公用品)纸张; ")));
        // What the window hands on is the conditions as read and cleaned.
        QCOMPARE(window.conditions().match.custom[0].text, QStringLiteral("ONeil"));
        QCOMPARE(window.conditions().avoid.smallClass.id, 1);
    }
};

QTEST_MAIN(tst_DrawConditions)
#include "tst_drawconditions.moc"
