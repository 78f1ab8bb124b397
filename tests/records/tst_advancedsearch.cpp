#include "Controls.h"
#include "OptionalDateEdit.h"
#include "RecordsFixture.h"
#include "SupplierSearch.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QtTest>
#include <functional>

using SearchSetter = std::function<void(frmMainSearch*)>;
Q_DECLARE_METATYPE(SearchSetter)

// The advanced supplier search: the conditions it offers, what it finds in the
// main window's list, and how it cleans what was typed.
class tst_AdvancedSearch : public QObject {
    Q_OBJECT

    static qint64 cityOf(qint64 province, int position) {
        return dbConn
            ->query(
                QStringLiteral("SELECT ID FROM City WHERE Province = ? ORDER BY Sort, ID LIMIT 1 OFFSET ?"),
                {province, position})
            .integer(0, "ID");
    }
    // Varied values over the fixture's five suppliers (4 and 5 in 电子产品, 5 paused).
    static void fillRegister() {
        const QList<QVariantList> rows = {
            {1, 100.0, 1, QStringLiteral("2020-05-31 00:00:00"), 3, 11, cityOf(11, 0),
             QStringLiteral("有限责任公司"), QStringLiteral("ISO_9001"), 1, QStringLiteral("纸张生产")},
            {2, 50.0, 1, QStringLiteral("2019-01-01 00:00:00"), 1, 0, 0, QStringLiteral("股份有限公司"),
             QString(), 0, QString()},
            {3, 200.0, 2, QVariant(), 0, 11, cityOf(11, 1), QString(), QString(), 2, QString()},
            {4, 12.5, 1, QStringLiteral("2020-06-01 00:00:00"), 5, 1, 0, QString(),
             QStringLiteral("ISOX9001"), 0, QString()},
        };
        for (const QVariantList& row : rows)
            dbConn->execute(
                QStringLiteral("UPDATE Supplier SET Money = ?, moneyType = ?, foundDate = ?, Star = ?, "
                               "Province = ?, City = ?, copProperty = ?, U1 = ?, Pro2 = ?, Introduce = ? "
                               "WHERE ID = ?"),
                row.mid(1) << row.first());
    }
    static QStringList sorted(QStringList names) {
        names.sort();
        return names;
    }
    static frmMainSearch* openSearch(RecordsFixture& f) {
        f.window->command(QStringLiteral("m_SeniorSearch"))->trigger();
        return frmMainSearch::instance();
    }

private slots:
    void initTestCase() { RecordsFixture::registerWindows(); }

    void findsWhatTheConditionsDescribe_data() {
        QTest::addColumn<SearchSetter>("set");
        QTest::addColumn<QStringList>("found");
        const QStringList all = {"华信纸业", "晨光文具", "得力文具", "联想电脑", "戴尔电脑"};
        QTest::newRow("nothing set") << SearchSetter([](frmMainSearch*) {}) << all;
        QTest::newRow("name") << SearchSetter([](frmMainSearch* s) {
            control<QLineEdit>(s, QStringLiteral("txtName"))->setText(" 文具 ");
        }) << QStringList{"晨光文具", "得力文具"};
        QTest::newRow("paused") << SearchSetter([](frmMainSearch* s) {
            control<QComboBox>(s, QStringLiteral("comEnabled"))->setCurrentIndex(2);
        }) << QStringList{"戴尔电脑"};
        QTest::newRow("normal") << SearchSetter([](frmMainSearch* s) {
            control<QComboBox>(s, QStringLiteral("comEnabled"))->setCurrentIndex(1);
        }) << QStringList{"华信纸业", "晨光文具", "得力文具", "联想电脑"};
        QTest::newRow("three stars") << SearchSetter([](frmMainSearch* s) {
            control<QComboBox>(s, QStringLiteral("comStar"))->setCurrentIndex(3);
        }) << QStringList{"华信纸业"};
        QTest::newRow("big class") << SearchSetter([](frmMainSearch* s) {
            control<QComboBox>(s, QStringLiteral("comBigClass"))->setCurrentIndex(2);
        }) << QStringList{"联想电脑", "戴尔电脑"};
        QTest::newRow("small class") << SearchSetter([](frmMainSearch* s) {
            control<QComboBox>(s, QStringLiteral("comBigClass"))->setCurrentIndex(1);
            control<QComboBox>(s, QStringLiteral("comSmallClass"))->setCurrentIndex(2);
        }) << QStringList{"晨光文具", "得力文具"};
        QTest::newRow("province") << SearchSetter([](frmMainSearch* s) {
            control<QComboBox>(s, QStringLiteral("comProvince"))
                ->setCurrentIndex(control<QComboBox>(s, QStringLiteral("comProvince"))->findText("浙江省"));
        }) << QStringList{"华信纸业", "得力文具"};
        QTest::newRow("city") << SearchSetter([](frmMainSearch* s) {
            control<QComboBox>(s, QStringLiteral("comProvince"))
                ->setCurrentIndex(control<QComboBox>(s, QStringLiteral("comProvince"))->findText("浙江省"));
            control<QComboBox>(s, QStringLiteral("comCity"))->setCurrentIndex(2);
        }) << QStringList{"得力文具"};
        QTest::newRow("founded on the last day of the range") << SearchSetter([](frmMainSearch* s) {
            control<OptionalDateEdit>(s, QStringLiteral("D_1"))->setDate(QDate(2020, 1, 1));
            control<OptionalDateEdit>(s, QStringLiteral("D_1"))->setChecked(true);
            control<OptionalDateEdit>(s, QStringLiteral("D_2"))->setDate(QDate(2020, 5, 31));
            control<OptionalDateEdit>(s, QStringLiteral("D_2"))->setChecked(true);
        }) << QStringList{"华信纸业"};
        QTest::newRow("founded from") << SearchSetter([](frmMainSearch* s) {
            control<OptionalDateEdit>(s, QStringLiteral("D_1"))->setDate(QDate(2020, 5, 31));
            control<OptionalDateEdit>(s, QStringLiteral("D_1"))->setChecked(true);
        }) << QStringList{"华信纸业", "联想电脑"};
        QTest::newRow("capital range in 人民币") << SearchSetter([](frmMainSearch* s) {
            control<QLineEdit>(s, QStringLiteral("txtMoney"))->setText("50");
            control<QLineEdit>(s, QStringLiteral("txtMoney2"))->setText("100");
        }) << QStringList{"华信纸业", "晨光文具"};
        QTest::newRow("capital in 美元") << SearchSetter([](frmMainSearch* s) {
            control<QLineEdit>(s, QStringLiteral("txtMoney"))->setText("100");
            control<QComboBox>(s, QStringLiteral("comMoneyType"))->setCurrentIndex(1);
        }) << QStringList{"得力文具"};
        QTest::newRow("bounds are never swapped") << SearchSetter([](frmMainSearch* s) {
            control<QLineEdit>(s, QStringLiteral("txtMoney"))->setText("100");
            control<QLineEdit>(s, QStringLiteral("txtMoney2"))->setText("50");
        }) << QStringList{};
        QTest::newRow("company nature") << SearchSetter([](frmMainSearch* s) {
            control<QComboBox>(s, QStringLiteral("comCopProperty"))->setEditText("股份");
        }) << QStringList{"晨光文具"};
        QTest::newRow("percent sign is literal") << SearchSetter([](frmMainSearch* s) {
            control<QLineEdit>(s, QStringLiteral("txtMemo"))->setText("%");
        }) << QStringList{"晨光文具"};
        QTest::newRow("underscore is literal") << SearchSetter([](frmMainSearch* s) {
            control<QLineEdit>(s, QStringLiteral("txtU(1)"))->setText("ISO_9001");
        }) << QStringList{"华信纸业"};
        QTest::newRow("property") << SearchSetter([](frmMainSearch* s) {
            control<QComboBox>(s, QStringLiteral("comPro(2)"))->setCurrentIndex(2);
        }) << QStringList{"得力文具"};
        QTest::newRow("profile") << SearchSetter([](frmMainSearch* s) {
            control<QLineEdit>(s, QStringLiteral("txtIntroduce"))->setText("纸张");
        }) << QStringList{"华信纸业"};
        QTest::newRow("conditions combine") << SearchSetter([](frmMainSearch* s) {
            control<QComboBox>(s, QStringLiteral("comBigClass"))->setCurrentIndex(1);
            control<QLineEdit>(s, QStringLiteral("txtMoney"))->setText("60");
        }) << QStringList{"华信纸业"};
    }
    void findsWhatTheConditionsDescribe() {
        QFETCH(SearchSetter, set);
        QFETCH(QStringList, found);
        RecordsFixture f;
        fillRegister();
        frmMainSearch* s = openSearch(f);
        QVERIFY(s);
        set(s);
        s->cmdOk_Click();
        QCOMPARE(sorted(f.listedNames()), sorted(found));
        QCOMPARE(f.window->statusText(1), QStringLiteral("高级搜索"));
        QCOMPARE(frmMainSearch::instance(), s); // searching keeps the window open
    }

    void handsItsQueryToTheList() {
        RecordsFixture f;
        frmMainSearch* s = openSearch(f);
        s->cmdOk_Click();
        QCOMPARE(f.window->SQL.query().where, QStringLiteral("1=1"));
        QVERIFY(f.window->SQL.query().params.isEmpty());

        control<QLineEdit>(s, QStringLiteral("txtName"))->setText(QStringLiteral("ABC"));
        control<QComboBox>(s, QStringLiteral("comEnabled"))->setCurrentIndex(1);
        control<QLineEdit>(s, QStringLiteral("txtMoney"))->setText(QStringLiteral("100"));
        s->cmdOk_Click();
        QCOMPARE(f.window->SQL.query().where,
                 QStringLiteral("1=1 AND Name LIKE ? ESCAPE '\\' AND Enabled <> 0 AND Money >= ? "
                                "AND moneyType = ?"));
        QCOMPARE(f.window->SQL.query().params, (QVariantList{QStringLiteral("%ABC%"), 100.0, qint64(1)}));

        SupplierSearch both;
        both.moneyFrom = 1;
        both.moneyTo = 2;
        both.moneyType = 3;
        both.foundTo = QDate(2020, 5, 31);
        both.memo = QStringLiteral("5%_\\");
        const SqlQuery query = both.query();
        QCOMPARE(query.params, (QVariantList{QStringLiteral("2020-05-31"), 1.0, qint64(3), 2.0, qint64(3),
                                             QStringLiteral("%5\\%\\_\\\\%")}));
    }

    void typedValuesAreShownCleaned_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("money");
        QTest::addColumn<QString>("shownName");
        QTest::addColumn<QString>("shownMoney");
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
    void typedValuesAreShownCleaned() {
        QFETCH(QString, name);
        QFETCH(QString, money);
        QFETCH(QString, shownName);
        QFETCH(QString, shownMoney);
        RecordsFixture f;
        frmMainSearch* s = openSearch(f);
        control<QLineEdit>(s, QStringLiteral("txtName"))->setText(name);
        control<QLineEdit>(s, QStringLiteral("txtMoney"))->setText(money);
        control<QLineEdit>(s, QStringLiteral("txtMoney2"))->setText(money);
        control<QLineEdit>(s, QStringLiteral("txtU(3)"))->setText(QStringLiteral(" 它's "));
        s->cmdOk_Click();
        QCOMPARE(control<QLineEdit>(s, QStringLiteral("txtName"))->text(), shownName);
        QCOMPARE(control<QLineEdit>(s, QStringLiteral("txtMoney"))->text(), shownMoney);
        QCOMPARE(control<QLineEdit>(s, QStringLiteral("txtMoney2"))->text(), shownMoney);
        QCOMPARE(control<QLineEdit>(s, QStringLiteral("txtU(3)"))->text(), QStringLiteral("它s"));
        QCOMPARE(f.window->SQL.query().params.contains(QVariant(0.0)), false);
    }

    void linkedListsAndTheirResetKeys() {
        RecordsFixture f;
        frmMainSearch* s = openSearch(f);
        QCOMPARE(control<QComboBox>(s, QStringLiteral("comSmallClass"))->count(), 1);
        control<QComboBox>(s, QStringLiteral("comBigClass"))->setCurrentIndex(1);
        QCOMPARE(control<QComboBox>(s, QStringLiteral("comSmallClass"))->count(), 3);
        control<QComboBox>(s, QStringLiteral("comSmallClass"))->setCurrentIndex(2);
        control<QComboBox>(s, QStringLiteral("comBigClass"))
            ->setCurrentIndex(1); // the same class again keeps the small class
        QCOMPARE(control<QComboBox>(s, QStringLiteral("comSmallClass"))->currentText(),
                 QStringLiteral("文具"));
        control<QComboBox>(s, QStringLiteral("comBigClass"))->setCurrentIndex(2);
        QCOMPARE(control<QComboBox>(s, QStringLiteral("comSmallClass"))->currentIndex(), 0);
        QCOMPARE(control<QComboBox>(s, QStringLiteral("comSmallClass"))->itemText(1), QStringLiteral("电脑"));
        control<QComboBox>(s, QStringLiteral("comSmallClass"))->setCurrentIndex(1);
        QTest::keyClick(control<QComboBox>(s, QStringLiteral("comBigClass")), Qt::Key_Delete);
        QCOMPARE(control<QComboBox>(s, QStringLiteral("comBigClass"))->currentIndex(), 0);
        QCOMPARE(control<QComboBox>(s, QStringLiteral("comSmallClass"))->count(), 1);
        QCOMPARE(control<QComboBox>(s, QStringLiteral("comSmallClass"))->itemText(0),
                 QStringLiteral("==忽略=="));

        control<QComboBox>(s, QStringLiteral("comProvince"))
            ->setCurrentIndex(
                control<QComboBox>(s, QStringLiteral("comProvince"))->findText(QStringLiteral("浙江省")));
        QVERIFY(control<QComboBox>(s, QStringLiteral("comCity"))->count() > 1);
        control<QComboBox>(s, QStringLiteral("comCity"))->setCurrentIndex(1);
        QTest::keyClick(control<QComboBox>(s, QStringLiteral("comProvince")), Qt::Key_Period,
                        Qt::KeypadModifier);
        QCOMPARE(control<QComboBox>(s, QStringLiteral("comProvince"))->currentIndex(), 0);
        QCOMPARE(control<QComboBox>(s, QStringLiteral("comCity"))->count(), 1);
        control<QComboBox>(s, QStringLiteral("comStar"))->setCurrentIndex(4);
        QTest::keyClick(control<QComboBox>(s, QStringLiteral("comStar")), Qt::Key_Delete);
        QCOMPARE(control<QComboBox>(s, QStringLiteral("comStar"))->currentIndex(), 0);
    }

    void loadsLabelsAndClears() {
        RecordsFixture f;
        frmMainSearch* s = openSearch(f);
        QCOMPARE(s->windowTitle(), QStringLiteral("高级搜索"));
        QCOMPARE(control<QLabel>(s, QStringLiteral("lblPro(1)"))->text(), QStringLiteral("企业规模:"));
        QCOMPARE(control<QLabel>(s, QStringLiteral("lblU(1)"))->text(), QStringLiteral("资质证书号:"));
        QCOMPARE(control<QComboBox>(s, QStringLiteral("comPro(1)"))->itemText(0), QStringLiteral("==忽略=="));
        QCOMPARE(control<QComboBox>(s, QStringLiteral("comMoneyType"))->currentText(),
                 QStringLiteral("人民币"));
        QVERIFY(!control<OptionalDateEdit>(s, QStringLiteral("D_1"))->isChecked());
        QVERIFY(!control<OptionalDateEdit>(s, QStringLiteral("D_2"))->isChecked());

        control<QLineEdit>(s, QStringLiteral("txtName"))->setText(QStringLiteral("名"));
        control<QComboBox>(s, QStringLiteral("comBigClass"))->setCurrentIndex(1);
        control<QComboBox>(s, QStringLiteral("comSmallClass"))->setCurrentIndex(1);
        control<OptionalDateEdit>(s, QStringLiteral("D_1"))->setDate(QDate(2000, 1, 1));
        control<OptionalDateEdit>(s, QStringLiteral("D_1"))->setChecked(true);
        control<QComboBox>(s, QStringLiteral("comCopProperty"))->setEditText(QStringLiteral("性质"));
        control<QComboBox>(s, QStringLiteral("comPro(6)"))->setCurrentIndex(1);
        s->cmdClear_Click();
        QVERIFY(control<QLineEdit>(s, QStringLiteral("txtName"))->text().isEmpty());
        QCOMPARE(control<QComboBox>(s, QStringLiteral("comBigClass"))->currentIndex(), 0);
        QCOMPARE(control<QComboBox>(s, QStringLiteral("comSmallClass"))->count(), 1);
        QVERIFY(!control<OptionalDateEdit>(s, QStringLiteral("D_1"))->isChecked());
        QCOMPARE(control<OptionalDateEdit>(s, QStringLiteral("D_1"))->date(), QDate::currentDate());
        QVERIFY(control<QComboBox>(s, QStringLiteral("comCopProperty"))->currentText().isEmpty());
        QCOMPARE(control<QComboBox>(s, QStringLiteral("comPro(6)"))->currentIndex(), 0);

        // Opening again brings the same window forward with its values.
        control<QLineEdit>(s, QStringLiteral("txtName"))->setText(QStringLiteral("留下"));
        QCOMPARE(openSearch(f), s);
        QCOMPARE(control<QLineEdit>(s, QStringLiteral("txtName"))->text(), QStringLiteral("留下"));
        s->cmdCancel_Click();
        QTRY_VERIFY(!frmMainSearch::instance());
    }
};

QTEST_MAIN(tst_AdvancedSearch)
#include "tst_advancedsearch.moc"
