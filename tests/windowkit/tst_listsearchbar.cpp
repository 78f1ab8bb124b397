/*
 * Drives a ListSearchBar through its word box, its buttons, its rows-per-page box, its filter list
 * and its field menu. It checks the word in force, the signals emitted and the state of the
 * controls. The bar is built from a list of filter captions and an options struct whose flags
 * change how Esc and an emptied box treat the word. Tests set a word in force with setWord or a
 * search, act on a control, then read word(), mode() and field(). The message boxes shown are read
 * from a MessageBoxRecorder.
 */
#include "ListSearchBar.h"
#include "MessageBoxRecorder.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolButton>
#include <QtTest>

class tst_ListSearchBar : public QObject {
    Q_OBJECT

private slots:
    // Enter searches with the word as typed; Esc empties the box, and drops the
    // word in force, where the window lets it; a word with an apostrophe is
    // refused and changes nothing.
    void wordBoxKeys_data() {
        QTest::addColumn<bool>("escapeClears");
        QTest::addColumn<bool>("searchAllowed");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("searched"); // the word in force afterwards
        QTest::addColumn<QString>("boxAfter");
        QTest::addColumn<int>("warnings");
        QTest::newRow("Enter searches, blanks kept")
            << true << true << " 北京 " << int(Qt::Key_Return) << " 北京 "
            << " 北京 " << 0;
        // The word in force stays "before", the box keeps the refused text, and one warning is
        // shown.
        QTest::newRow("apostrophe refused") << true << true << "O'Neil" << int(Qt::Key_Enter) << "before"
                                            << "O'Neil" << 1;
        // With searching not allowed, Enter changes nothing and shows no warning.
        QTest::newRow("search not allowed") << true << false << "abc" << int(Qt::Key_Return) << "before"
                                            << "abc" << 0;
        QTest::newRow("Esc empties") << true << true << "abc" << int(Qt::Key_Escape) << ""
                                     << "" << 0;
        // With escapeClears false, Esc leaves both the box and the word in force as they were.
        QTest::newRow("Esc left to the window") << false << true << "abc" << int(Qt::Key_Escape) << "before"
                                                << "abc" << 0;
    }
    void wordBoxKeys() {
        QFETCH(bool, escapeClears);
        QFETCH(bool, searchAllowed);
        QFETCH(QString, typed);
        QFETCH(int, key);
        QFETCH(QString, searched);
        QFETCH(QString, boxAfter);
        QFETCH(int, warnings);
        MessageBoxRecorder boxes;
        // The first argument is an empty filter list; the designated initializers set only the
        // named flags.
        ListSearchBar bar({}, {.pageLabel = true, .escapeClears = escapeClears});
        // A word is put in force first, so a refused or ignored key can be seen to leave it
        // unchanged.
        bar.setWord(QStringLiteral("before"));
        bar.setSearchAllowed(searchAllowed);
        bar.wordBox()->setText(typed);
        QSignalSpy requests(&bar, &ListSearchBar::searchRequested);
        QTest::keyClick(bar.wordBox(), Qt::Key(key));
        QCOMPARE(bar.word(), searched);
        // One request is expected exactly when the word in force became the typed text. In the Esc
        // row the word turns empty without a request.
        QCOMPARE(requests.size(), searched == typed ? 1 : 0);
        QCOMPARE(bar.wordBox()->text(), boxAfter);
        QCOMPARE(boxes.shown().size(), warnings);
    }

    // The clear and search buttons follow the box; the clear button hands the
    // word in force back before the box empties.
    void buttonsFollowTheBox() {
        ListSearchBar bar({}, {});
        // With an empty box there is nothing to search or clear.
        QVERIFY(!bar.searchButton()->isEnabled());
        QVERIFY(bar.clearButton()->isHidden());
        bar.wordBox()->setText(QStringLiteral("a"));
        QVERIFY(bar.searchButton()->isEnabled());
        QVERIFY(!bar.clearButton()->isHidden());

        // The lambdas append to this list as each signal fires inside click(), recording their
        // order.
        QStringList order;
        connect(&bar, &ListSearchBar::clearRequested, this, [&] { order << QStringLiteral("clear"); });
        connect(&bar, &ListSearchBar::wordEmptied, this, [&] { order << QStringLiteral("emptied"); });
        bar.clearButton()->click();
        QCOMPARE(order, QStringList({QStringLiteral("clear"), QStringLiteral("emptied")}));
        QVERIFY(!bar.searchButton()->isEnabled());
        QVERIFY(bar.clearButton()->isHidden());

        bar.setSearchAllowed(false);
        bar.wordBox()->setText(QStringLiteral("b"));
        QVERIFY(!bar.searchButton()->isEnabled());
        // Once searching is not allowed, text in the box enables neither button; the clear button
        // is checked for being disabled, not hidden.
        QVERIFY(!bar.clearButton()->isEnabled());
    }

    // An emptied box takes the word in force with it, unless the window keeps it.
    void emptiedBox_data() {
        QTest::addColumn<bool>("drops");
        QTest::newRow("dropped") << true;
        QTest::newRow("kept") << false;
    }
    void emptiedBox() {
        QFETCH(bool, drops);
        ListSearchBar bar({}, {.pageLabel = true, .escapeClears = true, .emptyBoxDropsWord = drops});
        bar.wordBox()->setText(QStringLiteral("abc"));
        // The click puts "abc" in force, so emptying the box has a word to drop or keep.
        bar.searchButton()->click();
        QCOMPARE(bar.word(), QStringLiteral("abc"));
        bar.wordBox()->clear();
        QCOMPARE(bar.word(), drops ? QString() : QStringLiteral("abc"));
    }

    void rowsPerPage_data() {
        QTest::addColumn<int>("stored");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("storedAfter");
        // A stored 0 counts as unset: the default 30 passed to presetRowsPerPage is shown and
        // written back into the stored value.
        QTest::newRow("unset") << 0 << "30" << 30;
        QTest::newRow("all") << 30000 << "显示全部" << 30000;
        QTest::newRow("offered") << 25 << "25" << 25;
        // No item offers 42, so no item is current and the text is empty, while the stored value
        // stays 42.
        QTest::newRow("not offered") << 42 << "" << 42;
        // A value above 30000 shows the same item as 30000 and is not lowered.
        QTest::newRow("above all") << 40000 << "显示全部" << 40000;
    }
    void rowsPerPage() {
        QFETCH(int, stored);
        QFETCH(QString, shown);
        QFETCH(int, storedAfter);
        ListSearchBar bar({}, {});
        // presetRowsPerPage may rewrite the value it is given, so the test passes a local copy and
        // compares it afterwards.
        qint32 rows = stored;
        bar.presetRowsPerPage(rows, 30);
        QCOMPARE(bar.rowsPerPageBox()->currentText(), shown);
        QCOMPARE(rows, storedAfter);
    }

    void choosingRowsPerPage() {
        ListSearchBar bar({}, {});
        QSignalSpy chosen(&bar, &ListSearchBar::rowsPerPageChosen);
        QComboBox* box = bar.rowsPerPageBox();
        // Emitting activated stands in for a pick by the user. Item 0 is reported as kAllRows, and
        // the "1000" item as 1000.
        emit box->activated(0);
        emit box->activated(box->findText(QStringLiteral("1000")));
        QCOMPARE(chosen.size(), 2);
        QCOMPARE(chosen.at(0).at(0).toLongLong(), ListSearchBar::kAllRows);
        QCOMPARE(chosen.at(1).at(0).toLongLong(), 1000);
        // itemOfRows maps a row count to its item index: 30000 gives item 0, and a count no item
        // offers gives -1.
        QCOMPARE(bar.itemOfRows(30000), 0);
        QCOMPARE(bar.itemOfRows(7), -1);
    }

    // Another filter drops the word in force, the same one keeps it; a field
    // chosen from the menu is searched and named on the button.
    void filterAndField() {
        ListSearchBar bar({QStringLiteral("显示全部"), QStringLiteral("正常状态")}, {});
        bar.addField(QStringLiteral("Name"), QStringLiteral("供应商名称"));
        bar.addField(QStringLiteral("Code"), QStringLiteral("编号"));
        bar.setWord(QStringLiteral("abc"));
        // chooseFilter returns whether the filter changed; filter 0 is already in force, so it
        // returns false and the word stays.
        QVERIFY(!bar.chooseFilter(0));
        QCOMPARE(bar.word(), QStringLiteral("abc"));
        QVERIFY(bar.chooseFilter(1));
        QCOMPARE(bar.mode(), 1);
        QCOMPARE(bar.word(), QString());

        // Before any field is chosen, the button shows a fixed caption; afterwards it shows the
        // chosen field's caption.
        QCOMPARE(bar.fieldButton()->text(), QStringLiteral("搜索方式"));
        bar.fieldItem(QStringLiteral("Code"))->trigger();
        QCOMPARE(bar.field(), QStringLiteral("Code"));
        QCOMPARE(bar.fieldButton()->text(), QStringLiteral("编号"));
    }
};

QTEST_MAIN(tst_ListSearchBar)
#include "tst_listsearchbar.moc"
