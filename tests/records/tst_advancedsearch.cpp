/*
 * Drives the advanced supplier search window through RecordsFixture. Each test opens the single
 * search window from the main window's SeniorSearch command, sets its controls through the
 * name-based helpers, presses OK, and checks the main list's names, the status text or the cleaned
 * control text. In the data-driven case each row carries a std::function that sets its conditions.
 * fillRegister first spreads distinct capital, currency, dates, stars, places, natures and custom
 * values over suppliers 1 to 4, so each condition singles out a known subset. A SupplierSearch is
 * also checked on its own, by running its where clause and parameters against the database.
 */
#include "Controls.h"
#include "OptionalDateEdit.h"
#include "RecordsFixture.h"
#include "SupplierSearch.h"
#include "TestDataFile.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QtTest>
#include <functional>

// The window's controls by name.
namespace {

// D_1 and D_2 are the founding-date range's start and end; the data rows tick each one's check box
// so that it takes part.
OptionalDateEdit* D_1(const QObject* window) {
    return control<OptionalDateEdit>(window, QStringLiteral("D_1"));
}

OptionalDateEdit* D_2(const QObject* window) {
    return control<OptionalDateEdit>(window, QStringLiteral("D_2"));
}

QComboBox* comBigClass(const QObject* window) {
    return control<QComboBox>(window, QStringLiteral("comBigClass"));
}

QComboBox* comCity(const QObject* window) {
    return control<QComboBox>(window, QStringLiteral("comCity"));
}

QComboBox* comCopProperty(const QObject* window) {
    return control<QComboBox>(window, QStringLiteral("comCopProperty"));
}

QComboBox* comEnabled(const QObject* window) {
    return control<QComboBox>(window, QStringLiteral("comEnabled"));
}

QComboBox* comProvince(const QObject* window) {
    return control<QComboBox>(window, QStringLiteral("comProvince"));
}

QComboBox* comSmallClass(const QObject* window) {
    return control<QComboBox>(window, QStringLiteral("comSmallClass"));
}

QComboBox* comStar(const QObject* window) {
    return control<QComboBox>(window, QStringLiteral("comStar"));
}

// txtMoney and txtMoney2 hold the registered capital's lower and upper bounds.
QLineEdit* txtMoney(const QObject* window) {
    return control<QLineEdit>(window, QStringLiteral("txtMoney"));
}

QLineEdit* txtMoney2(const QObject* window) {
    return control<QLineEdit>(window, QStringLiteral("txtMoney2"));
}

QLineEdit* txtName(const QObject* window) {
    return control<QLineEdit>(window, QStringLiteral("txtName"));
}

} // namespace

using SearchSetter = std::function<void(frmMainSearch*)>;
// Registering the std::function type lets QTest::addColumn and QFETCH carry a per-row setter
// through QVariant.
Q_DECLARE_METATYPE(SearchSetter)

// The advanced supplier search: the conditions it offers, what it finds in the
// main window's list, and how it cleans what was typed.
class tst_AdvancedSearch : public QObject {
    Q_OBJECT

    static qint64 cityOf(qint64 province, int position) {
        // Picks the province's city at a zero-based position in Sort then ID order, so cityOf(11,
        // 1) is the second such city; the 'city' row's combo index 2 lands on it for supplier 3.
        return TestDataFile::current()
            .db()
            .query(
                QStringLiteral("SELECT ID FROM City WHERE Province = ? ORDER BY Sort, ID LIMIT 1 OFFSET ?"),
                {province, position})
            .integer(0, "ID");
    }
    // Varied values over the fixture's five suppliers (4 and 5 in 电子产品, 5 paused).
    static void fillRegister() {
        // Each row is an ID followed by ten values in the UPDATE's column order; an empty QString
        // or a null QVariant stores a blank or NULL. Supplier 5 keeps the fixture's values. Among
        // suppliers 1 to 4, supplier 3 alone uses the second currency and has no founding date,
        // which keeps it out of the currency-1 ranges and every date case.
        const QList<QVariantList> rows = {
            {1, 100.0, 1, QStringLiteral("2020-05-31 00:00:00"), 3, 11, cityOf(11, 0),
             QStringLiteral("有限责任公司"), QStringLiteral("ISO_9001"), 1, QStringLiteral("纸张生产")},
            {2, 50.0, 1, QStringLiteral("2019-01-01 00:00:00"), 1, 0, 0, QStringLiteral("股份有限公司"),
             QString(), 0, QString()},
            {3, 200.0, 2, QVariant(), 0, 11, cityOf(11, 1), QString(), QString(), 2, QString()},
            {4, 12.5, 1, QStringLiteral("2020-06-01 00:00:00"), 5, 1, 0, QString(),
             QStringLiteral("ISOX9001"), 0, QString()},
        };
        // row.mid(1) supplies the SET values and appending row.first() binds the ID last, to the
        // WHERE placeholder; reordering the list without the SQL would write values into the wrong
        // columns.
        for (const QVariantList& row : rows)
            TestDataFile::current().db().execute(
                QStringLiteral("UPDATE Supplier SET Money = ?, moneyType = ?, foundDate = ?, Star = ?, "
                               "Province = ?, City = ?, copProperty = ?, U1 = ?, Pro2 = ?, Introduce = ? "
                               "WHERE ID = ?"),
                row.mid(1) << row.first());
    }
    // Takes a copy and sorts it, so the main list's own order does not affect comparisons.
    static QStringList sorted(QStringList names) {
        names.sort();
        return names;
    }
    // Triggering the command either creates the search window or brings the existing one forward;
    // instance() then returns it.
    static frmMainSearch* openSearch(RecordsFixture& f) {
        f.window->command(frmMain::Command::SeniorSearch)->trigger();
        return frmMainSearch::instance();
    }

private slots:
    void initTestCase() { RecordsFixture::registerWindows(); }

    // Each expectation follows fillRegister's values. For example 'conditions combine' asks for
    // big class index 1 and capital from 60: supplier 2 has 50, supplier 3 has 200 but in the
    // second currency, leaving only supplier 1 with 100.
    void findsWhatTheConditionsDescribe_data() {
        QTest::addColumn<SearchSetter>("set");
        QTest::addColumn<QStringList>("found");
        const QStringList all = {"华信纸业", "晨光文具", "得力文具", "联想电脑", "戴尔电脑"};
        QTest::newRow("nothing set") << SearchSetter([](frmMainSearch*) {}) << all;
        // The blanks around the name are trimmed before matching, and the rest may match anywhere
        // in the name.
        QTest::newRow("name") << SearchSetter([](frmMainSearch* s) { txtName(s)->setText(" 文具 "); })
                              << QStringList{"晨光文具", "得力文具"};
        // Index 1 of comEnabled selects normal suppliers and index 2 paused ones; supplier 5 is
        // the fixture's only paused one.
        QTest::newRow("paused") << SearchSetter([](frmMainSearch* s) { comEnabled(s)->setCurrentIndex(2); })
                                << QStringList{"戴尔电脑"};
        QTest::newRow("normal") << SearchSetter([](frmMainSearch* s) { comEnabled(s)->setCurrentIndex(1); })
                                << QStringList{"华信纸业", "晨光文具", "得力文具", "联想电脑"};
        QTest::newRow("three stars") << SearchSetter([](frmMainSearch* s) { comStar(s)->setCurrentIndex(3); })
                                     << QStringList{"华信纸业"};
        // Index 2 is 电子产品, which holds suppliers 4 and 5.
        QTest::newRow("big class") << SearchSetter([](frmMainSearch* s) {
            comBigClass(s)->setCurrentIndex(2);
        }) << QStringList{"联想电脑", "戴尔电脑"};
        QTest::newRow("small class") << SearchSetter([](frmMainSearch* s) {
            comBigClass(s)->setCurrentIndex(1);
            comSmallClass(s)->setCurrentIndex(2);
        }) << QStringList{"晨光文具", "得力文具"};
        // Province 11 is set on suppliers 1 and 3 only; finding the entry by text keeps the row
        // independent of the list's order.
        QTest::newRow("province") << SearchSetter([](frmMainSearch* s) {
            comProvince(s)->setCurrentIndex(comProvince(s)->findText("浙江省"));
        }) << QStringList{"华信纸业", "得力文具"};
        QTest::newRow("city") << SearchSetter([](frmMainSearch* s) {
            comProvince(s)->setCurrentIndex(comProvince(s)->findText("浙江省"));
            comCity(s)->setCurrentIndex(2);
        }) << QStringList{"得力文具"};
        // The end date is inclusive: supplier 1 was founded at midnight on that day and still
        // matches, while supplier 4, founded the day after, and supplier 2, founded before the
        // start, fall out.
        QTest::newRow("founded on the last day of the range") << SearchSetter([](frmMainSearch* s) {
            D_1(s)->setDate(QDate(2020, 1, 1));
            D_1(s)->setChecked(true);
            D_2(s)->setDate(QDate(2020, 5, 31));
            D_2(s)->setChecked(true);
        }) << QStringList{"华信纸业"};
        // With only a start date, suppliers 1 and 4 qualify, and supplier 3, with no founding
        // date, does not.
        QTest::newRow("founded from") << SearchSetter([](frmMainSearch* s) {
            D_1(s)->setDate(QDate(2020, 5, 31));
            D_1(s)->setChecked(true);
        }) << QStringList{"华信纸业", "联想电脑"};
        // Both bounds are inclusive: 50 and 100 are exactly suppliers 2 and 1; supplier 4 has
        // 12.5, and supplier 3 uses the second currency.
        QTest::newRow("capital range in 人民币") << SearchSetter([](frmMainSearch* s) {
            txtMoney(s)->setText("50");
            txtMoney2(s)->setText("100");
        }) << QStringList{"华信纸业", "晨光文具"};
        // comMoneyType index 1 is the currency stored as 2, as addStoresEveryField also shows;
        // only supplier 3 has it, with 200, which is at or above 100.
        QTest::newRow("capital in 美元") << SearchSetter([](frmMainSearch* s) {
            txtMoney(s)->setText("100");
            control<QComboBox>(s, QStringLiteral("comMoneyType"))->setCurrentIndex(1);
        }) << QStringList{"得力文具"};
        // A lower bound above the upper one is searched as typed and matches nothing.
        QTest::newRow("bounds are never swapped") << SearchSetter([](frmMainSearch* s) {
            txtMoney(s)->setText("100");
            txtMoney2(s)->setText("50");
        }) << QStringList{};
        // The nature matches as part of supplier 2's stored nature; supplier 1's nature does not
        // contain it.
        QTest::newRow("company nature")
            << SearchSetter([](frmMainSearch* s) { comCopProperty(s)->setEditText("股份"); })
            << QStringList{"晨光文具"};
        // A typed % is matched as a character, not as a wildcard, so only supplier 2 is expected.
        QTest::newRow("percent sign is literal") << SearchSetter([](frmMainSearch* s) {
            control<QLineEdit>(s, QStringLiteral("txtMemo"))->setText("%");
        }) << QStringList{"晨光文具"};
        // Supplier 4 stores ISOX9001, which a wildcard underscore would also match; only supplier
        // 1's ISO_9001 is expected.
        QTest::newRow("underscore is literal") << SearchSetter([](frmMainSearch* s) {
            control<QLineEdit>(s, QStringLiteral("txtU(1)"))->setText("ISO_9001");
        }) << QStringList{"华信纸业"};
        // Index 2 of property 2 corresponds to the stored value 2, which is set only on supplier
        // 3; the 1 on supplier 1 and the 0 on supplier 2 do not match.
        QTest::newRow("property") << SearchSetter([](frmMainSearch* s) {
            control<QComboBox>(s, QStringLiteral("comPro(2)"))->setCurrentIndex(2);
        }) << QStringList{"得力文具"};
        QTest::newRow("profile") << SearchSetter([](frmMainSearch* s) {
            control<QLineEdit>(s, QStringLiteral("txtIntroduce"))->setText("纸张");
        }) << QStringList{"华信纸业"};
        QTest::newRow("conditions combine") << SearchSetter([](frmMainSearch* s) {
            comBigClass(s)->setCurrentIndex(1);
            txtMoney(s)->setText("60");
        }) << QStringList{"华信纸业"};
    }
    void findsWhatTheConditionsDescribe() {
        QFETCH(SearchSetter, set);
        QFETCH(QStringList, found);
        RecordsFixture f;
        fillRegister();
        frmMainSearch* s = openSearch(f);
        // Checked before set(s), which would otherwise be handed a null window.
        QVERIFY(s);
        set(s);
        // Calls the OK handler directly; the search window stays open and fills the main list.
        s->cmdOk_Click();
        QCOMPARE(sorted(f.listedNames()), sorted(found));
        QCOMPARE(f.window->statusText(1), QStringLiteral("高级搜索"));
        QCOMPARE(frmMainSearch::instance(), s); // searching keeps the window open
    }

    // Runs the empty search through the window, then checks SupplierSearch by itself: its where
    // text follows 'WHERE ' and its params bind in order.
    void handsItsQueryToTheList() {
        RecordsFixture f;
        fillRegister();
        frmMainSearch* s = openSearch(f);
        s->cmdOk_Click();
        // No condition: every supplier.
        QStringList everyone;
        // With no condition the list must equal the whole Supplier table, read directly.
        TestDataFile::current().db().forEachRow(
            QStringLiteral("SELECT Name FROM Supplier"), {},
            [&](const QVariantList& row) { everyone << row.at(0).toString(); });
        QCOMPARE(sorted(f.listedNames()), sorted(everyone));

        // Both bounds of a capital range are in the one currency, beside a founding date.
        SupplierSearch both;
        // Supplier 4, with 12.5 in currency 1, passes the capital range but was founded after the
        // end date; supplier 3 is in the other currency with no date. That leaves suppliers 1 and
        // 2.
        both.moneyFrom = 1;
        both.moneyTo = 200;
        both.moneyType = 1;
        both.foundTo = QDate(2020, 5, 31);
        const SqlQuery query = both.query();
        QStringList found;
        TestDataFile::current().db().forEachRow(
            QStringLiteral("SELECT Name FROM Supplier WHERE ") + query.where, query.params,
            [&](const QVariantList& row) { found << row.at(0).toString(); });
        QCOMPARE(sorted(found), sorted({QStringLiteral("华信纸业"), QStringLiteral("晨光文具")}));
    }

    // Each row gives the name and amount typed and what the boxes show after OK. The amount keeps
    // its leading number once blanks are removed: '12万元' gives 12 and '1 2.5' gives 12.5. Letters
    // alone or a zero leave the box empty.
    void typedValuesAreShownCleaned_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("money");
        QTest::addColumn<QString>("shownName");
        QTest::addColumn<QString>("shownMoney");
        // The blanks around the name are trimmed and the apostrophe is removed; the inner blank
        // stays.
        QTest::newRow("blanks and apostrophe") << "  a'b c  "
                                               << "12"
                                               << "ab c"
                                               << "12";
        QTest::newRow("number then letters") << "x"
                                             << "12万元"
                                             << "x"
                                             << "12";
        QTest::newRow("letters only") << "x"
                                      << "万"
                                      << "x"
                                      << "";
        QTest::newRow("zero") << "x"
                              << "0.0"
                              << "x"
                              << "";
        QTest::newRow("negative stays") << "x"
                                        << " -5 "
                                        << "x"
                                        << "-5";
        QTest::newRow("blanks inside a number") << "x"
                                                << "1 2.5"
                                                << "x"
                                                << "12.5";
    }
    // The same amount goes into both bounds, so both must come out cleaned alike.
    void typedValuesAreShownCleaned() {
        QFETCH(QString, name);
        QFETCH(QString, money);
        QFETCH(QString, shownName);
        QFETCH(QString, shownMoney);
        RecordsFixture f;
        frmMainSearch* s = openSearch(f);
        txtName(s)->setText(name);
        txtMoney(s)->setText(money);
        txtMoney2(s)->setText(money);
        // A custom text is cleaned the same way: blanks trimmed and the apostrophe dropped.
        control<QLineEdit>(s, QStringLiteral("txtU(3)"))->setText(QStringLiteral(" 它's "));
        s->cmdOk_Click();
        QCOMPARE(txtName(s)->text(), shownName);
        QCOMPARE(txtMoney(s)->text(), shownMoney);
        QCOMPARE(txtMoney2(s)->text(), shownMoney);
        QCOMPARE(control<QLineEdit>(s, QStringLiteral("txtU(3)"))->text(), QStringLiteral("它s"));
        // A zero or unreadable amount must not reach the query as a 0.0 parameter; the main
        // window's SQL holds the parameters last built.
        QCOMPARE(f.window->SQL.query().params.contains(QVariant(0.0)), false);
    }

    // The small classes depend on the big class and the cities on the province. Delete, or the
    // keypad's period key, resets a list to its first entry and empties the dependent list back to
    // the ignore entry.
    void linkedListsAndTheirResetKeys() {
        RecordsFixture f;
        frmMainSearch* s = openSearch(f);
        QCOMPARE(comSmallClass(s)->count(), 1);
        comBigClass(s)->setCurrentIndex(1);
        // Index 1's big class has two small classes after the ignore entry.
        QCOMPARE(comSmallClass(s)->count(), 3);
        comSmallClass(s)->setCurrentIndex(2);
        // Choosing the index that is already current changes nothing in a QComboBox, so the small
        // class list is not rebuilt.
        comBigClass(s)->setCurrentIndex(1); // the same class again keeps the small class
        QCOMPARE(comSmallClass(s)->currentText(), QStringLiteral("文具"));
        // A different big class rebuilds the small list, and it falls back to the ignore entry.
        comBigClass(s)->setCurrentIndex(2);
        QCOMPARE(comSmallClass(s)->currentIndex(), 0);
        QCOMPARE(comSmallClass(s)->itemText(1), QStringLiteral("电脑"));
        comSmallClass(s)->setCurrentIndex(1);
        QTest::keyClick(comBigClass(s), Qt::Key_Delete);
        QCOMPARE(comBigClass(s)->currentIndex(), 0);
        QCOMPARE(comSmallClass(s)->count(), 1);
        QCOMPARE(comSmallClass(s)->itemText(0), QStringLiteral("==忽略=="));

        comProvince(s)->setCurrentIndex(comProvince(s)->findText(QStringLiteral("浙江省")));
        QVERIFY(comCity(s)->count() > 1);
        comCity(s)->setCurrentIndex(1);
        // Key_Period with Qt::KeypadModifier is the keypad's period key, which resets the province
        // just as Delete does.
        QTest::keyClick(comProvince(s), Qt::Key_Period, Qt::KeypadModifier);
        QCOMPARE(comProvince(s)->currentIndex(), 0);
        QCOMPARE(comCity(s)->count(), 1);
        comStar(s)->setCurrentIndex(4);
        QTest::keyClick(comStar(s), Qt::Key_Delete);
        QCOMPARE(comStar(s)->currentIndex(), 0);
    }

    // The property and custom-field labels come from their stored names. Clear resets every
    // condition, leaves the date boxes unticked and sets the start date to today.
    void loadsLabelsAndClears() {
        RecordsFixture f;
        frmMainSearch* s = openSearch(f);
        QCOMPARE(s->windowTitle(), QStringLiteral("高级搜索"));
        QCOMPARE(control<QLabel>(s, QStringLiteral("lblPro(1)"))->text(), QStringLiteral("企业规模:"));
        QCOMPARE(control<QLabel>(s, QStringLiteral("lblU(1)"))->text(), QStringLiteral("资质证书号:"));
        QCOMPARE(control<QComboBox>(s, QStringLiteral("comPro(1)"))->itemText(0), QStringLiteral("==忽略=="));
        QCOMPARE(control<QComboBox>(s, QStringLiteral("comMoneyType"))->currentText(),
                 QStringLiteral("人民币"));
        QVERIFY(!D_1(s)->isChecked());
        QVERIFY(!D_2(s)->isChecked());

        txtName(s)->setText(QStringLiteral("名"));
        comBigClass(s)->setCurrentIndex(1);
        comSmallClass(s)->setCurrentIndex(1);
        D_1(s)->setDate(QDate(2000, 1, 1));
        D_1(s)->setChecked(true);
        comCopProperty(s)->setEditText(QStringLiteral("性质"));
        control<QComboBox>(s, QStringLiteral("comPro(6)"))->setCurrentIndex(1);
        s->cmdClear_Click();
        QVERIFY(txtName(s)->text().isEmpty());
        QCOMPARE(comBigClass(s)->currentIndex(), 0);
        QCOMPARE(comSmallClass(s)->count(), 1);
        QVERIFY(!D_1(s)->isChecked());
        QCOMPARE(D_1(s)->date(), QDate::currentDate());
        QVERIFY(comCopProperty(s)->currentText().isEmpty());
        QCOMPARE(control<QComboBox>(s, QStringLiteral("comPro(6)"))->currentIndex(), 0);

        // Opening again brings the same window forward with its values.
        txtName(s)->setText(QStringLiteral("留下"));
        // The search window is single: a second open returns the same object and keeps what was
        // typed.
        QCOMPARE(openSearch(f), s);
        QCOMPARE(txtName(s)->text(), QStringLiteral("留下"));
        s->cmdCancel_Click();
        // Cancel closes the window; QTRY_VERIFY keeps processing events until instance() reports
        // none.
        QTRY_VERIFY(!frmMainSearch::instance());
    }
};

// QTEST_MAIN supplies a main() that creates the application and runs the private slots as tests.
QTEST_MAIN(tst_AdvancedSearch)
#include "tst_advancedsearch.moc"
