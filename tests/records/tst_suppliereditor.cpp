#include "Clock.h"
#include "Controls.h"
#include "OptionalDateEdit.h"
#include "RecordingDesktop.h"
#include "RecordsFixture.h"
#include "SupplierListView.h"
#include "TestDataFile.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QtTest>

// The window's controls by name.
namespace {

QComboBox* comBigClass(const QObject* window) {
    return control<QComboBox>(window, QStringLiteral("comBigClass"));
}

QComboBox* comCopProperty(const QObject* window) {
    return control<QComboBox>(window, QStringLiteral("comCopProperty"));
}

QComboBox* comMoneyType(const QObject* window) {
    return control<QComboBox>(window, QStringLiteral("comMoneyType"));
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

QLineEdit* txtCode(const QObject* window) {
    return control<QLineEdit>(window, QStringLiteral("txtCode"));
}

QLineEdit* txtHttp(const QObject* window) {
    return control<QLineEdit>(window, QStringLiteral("txtHttp"));
}

QPlainTextEdit* txtMemo(const QObject* window) {
    return control<QPlainTextEdit>(window, QStringLiteral("txtMemo"));
}

QLineEdit* txtMoney(const QObject* window) {
    return control<QLineEdit>(window, QStringLiteral("txtMoney"));
}

QLineEdit* txtName(const QObject* window) {
    return control<QLineEdit>(window, QStringLiteral("txtName"));
}

QLineEdit* txtTel1(const QObject* window) {
    return control<QLineEdit>(window, QStringLiteral("txtTel1"));
}

} // namespace

// The supplier editor: its openings, what it stores, its checks, the change
// tracking behind the unsaved-changes question, and the projects tab.
class tst_SupplierEditor : public QObject {
    Q_OBJECT

    static qint64 supplierCount() {
        // The fixture holds five suppliers, so the tests expect 6 after an add, 5 after a refused
        // save and 4 after a deletion.
        return TestDataFile::current()
            .db()
            .query(QStringLiteral("SELECT count(*) AS n FROM Supplier"))
            .integer(0, "n");
    }
    // The first city of a province in Sort then ID order; city index 1 in the editor lands on it,
    // as addStoresEveryField shows.
    static qint64 firstCity(qint64 province) {
        return TestDataFile::current()
            .db()
            .query(QStringLiteral("SELECT ID FROM City WHERE Province = ? ORDER BY Sort, ID LIMIT 1"),
                   {province})
            .integer(0, "ID");
    }
    // The boxes by name, to drive them from a table.
    static void setField(frmInfo* editor, const QString& name, const QString& value) {
        // Any name that is not a QLineEdit is taken to be an editable QComboBox, so the table's
        // names must be one or the other.
        QWidget* field = control<QWidget>(editor, name);
        if (auto* box = qobject_cast<QLineEdit*>(field))
            box->setText(value);
        else
            qobject_cast<QComboBox*>(field)->setEditText(value);
    }

private slots:
    void initTestCase() { RecordsFixture::registerWindows(); }

    // Fills every box of an add editor and checks each stored column by its text.
    void addStoresEveryField() {
        RecordsFixture f;
        frmInfo* e = f.openAdd();
        QVERIFY(e);
        // The main window is disabled while the editor is open and is enabled again after the
        // editor closes.
        QVERIFY(!f.window->isEnabled());
        QVERIFY(control<QWidget>(e, QStringLiteral("picToolBar"))->isHidden());
        // An add editor has three tabs; a modify editor has a fourth for projects, as projectsTab
        // shows.
        QCOMPARE(control<QTabBar>(e, QStringLiteral("TabStrip1"))->count(), 3);
        QVERIFY(!e->modifyFlag);

        // The name is stored upper-cased, with its outer blanks, apostrophe, percent sign and
        // underscore kept.
        txtName(e)->setText(QStringLiteral(" abc's 50%_公司 "));
        // Combo indices are not column values: big class index 1 is stored as bigClass 2, and its
        // small class at index 1 as smallClass 3.
        comBigClass(e)->setCurrentIndex(1);
        QCOMPARE(comSmallClass(e)->count(),
                 2); // the blank entry and 电脑
        comSmallClass(e)->setCurrentIndex(1);
        txtCode(e)->setText(QStringLiteral("C-9"));
        // comEnabled index 1 is stored as Enabled 0, and comMoneyType index 1 as moneyType 2.
        control<QComboBox>(e, QStringLiteral("comEnabled"))->setCurrentIndex(1);
        control<OptionalDateEdit>(e, QStringLiteral("foundDate"))->setDate(QDate(2001, 2, 3));
        control<OptionalDateEdit>(e, QStringLiteral("foundDate"))->setChecked(true);
        comStar(e)->setCurrentIndex(3);
        comProvince(e)->setCurrentIndex(comProvince(e)->findText(QStringLiteral("浙江省")));
        control<QComboBox>(e, QStringLiteral("comCity"))->setCurrentIndex(1);
        comCopProperty(e)->setEditText(QStringLiteral("O'Neil 合伙"));
        txtMoney(e)->setText(QStringLiteral("12.5"));
        comMoneyType(e)->setCurrentIndex(1);
        control<QLineEdit>(e, QStringLiteral("txtZhuCeHao"))->setText(QStringLiteral("ZC-1"));
        control<QLineEdit>(e, QStringLiteral("txtTaxNo"))->setText(QStringLiteral("TX-1"));
        control<QLineEdit>(e, QStringLiteral("txtBank"))->setText(QStringLiteral("工商银行"));
        control<QLineEdit>(e, QStringLiteral("txtBankAccount"))->setText(QStringLiteral("6222"));
        control<QLineEdit>(e, QStringLiteral("txtCopoPerson"))->setText(QStringLiteral("张三"));
        control<QComboBox>(e, QStringLiteral("comCopoPersonDuty"))->setEditText(QStringLiteral("总'经理"));
        control<QLineEdit>(e, QStringLiteral("txtChairman"))->setText(QStringLiteral("李四"));
        control<QLineEdit>(e, QStringLiteral("txtZip"))->setText(QStringLiteral("310000"));
        control<QLineEdit>(e, QStringLiteral("txtAddress"))->setText(QStringLiteral("杭州市西湖区"));
        txtTel1(e)->setText(QStringLiteral("0571-1"));
        control<QLineEdit>(e, QStringLiteral("txtFax1"))->setText(QStringLiteral("0571-2"));
        txtHttp(e)->setText(QStringLiteral("http://example.com"));
        control<QLineEdit>(e, QStringLiteral("txtContactPerson"))->setText(QStringLiteral("王五"));
        control<QComboBox>(e, QStringLiteral("comContactPersonDuty"))
            ->setEditText(QStringLiteral("销售经理"));
        control<QLineEdit>(e, QStringLiteral("txtTel2"))->setText(QStringLiteral("0571-3"));
        control<QLineEdit>(e, QStringLiteral("txtMobile"))->setText(QStringLiteral("13800000000"));
        control<QLineEdit>(e, QStringLiteral("txtFax2"))->setText(QStringLiteral("0571-4"));
        control<QLineEdit>(e, QStringLiteral("txtEmail"))->setText(QStringLiteral("a@b.cn"));
        // i % 2 + 1 alternates between indices 2 and 1, so Pro1 stores 2 and Pro2 stores 1.
        for (int i = 1; i <= 6; ++i) {
            control<QLineEdit>(e, QStringLiteral("txtU(%1)").arg(i))
                ->setText(QStringLiteral("自定义%1").arg(i));
            control<QComboBox>(e, QStringLiteral("comPro(%1)").arg(i))->setCurrentIndex(i % 2 + 1);
        }
        control<QPlainTextEdit>(e, QStringLiteral("txtIntroduce"))
            ->setPlainText(QStringLiteral("简介\n第二行"));
        control<QPlainTextEdit>(e, QStringLiteral("txtBound"))->setPlainText(QStringLiteral("范围"));
        txtMemo(e)->setPlainText(QStringLiteral("100% 可靠"));
        e->cmdOk_Click();

        QVERIFY(!frmInfo::instance());
        QVERIFY(f.window->isEnabled());
        QCOMPARE(f.boxes.shown().size(), 0);
        const RecordSet row =
            TestDataFile::current().db().query(QStringLiteral("SELECT * FROM Supplier WHERE ID > 5"));
        QCOMPARE(row.rowCount(), 1);
        // The values are compared as text, so the stored number compares with 12.5 alike. The
        // founding date is stored as a timestamp at midnight, and the chosen post is also counted
        // once in Basic below.
        const QList<std::pair<const char*, QVariant>> expected = {
            {"Name", QStringLiteral(" ABC'S 50%_公司 ")},
            {"bigClass", 2},
            {"smallClass", 3},
            {"Code", QStringLiteral("C-9")},
            {"Enabled", 0},
            {"foundDate", QStringLiteral("2001-02-03 00:00:00")},
            {"Star", 3},
            {"Province", 11},
            {"City", firstCity(11)},
            {"copProperty", QStringLiteral("O'Neil 合伙")},
            {"Money", 12.5},
            {"moneyType", 2},
            {"copoPersonDuty", QStringLiteral("总'经理")},
            {"Address", QStringLiteral("杭州市西湖区")},
            {"Http", QStringLiteral("http://example.com")},
            {"contactPersonDuty", QStringLiteral("销售经理")},
            {"Email", QStringLiteral("a@b.cn")},
            {"U6", QStringLiteral("自定义6")},
            {"Pro1", 2},
            {"Pro2", 1},
            {"Introduce", QStringLiteral("简介\n第二行")},
            {"Memo", QStringLiteral("100% 可靠")},
            {"selNum", 0},
            {"absentNum", 0},
        };
        for (const auto& [column, value] : expected)
            QCOMPARE(row.value(0, QString::fromLatin1(column)).toString(), value.toString());
        // The remembered values keep their apostrophes.
        QCOMPARE(TestDataFile::current()
                     .db()
                     .query(QStringLiteral("SELECT count(*) AS n FROM Basic WHERE Field = 'CopoPersonDuty' "
                                           "AND Name = ?"),
                            {QStringLiteral("总'经理")})
                     .integer(0, "n"),
                 1);
        // The main list shows the name trimmed, while the stored name keeps its blanks.
        QVERIFY(f.listedNames().contains(QStringLiteral("ABC'S 50%_公司")));
    }

    // fields are the boxes filled with value, except that 'noBigClass' clears the big class
    // instead. An empty message means the save succeeds, and tab is the tab the editor shows
    // afterwards. Limits count bytes, with a Chinese character as two: 20 of them fill 40 bytes
    // and 21 reach 42, while 40 letters fit.
    void saveChecksInOrder_data() {
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("message"); // empty: stored
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("tab");
        const QString warning = QStringLiteral("警告");
        // Builds the too-long message for a label and its byte limit.
        auto tooLong = [](const char* label, int limit) {
            return QString::fromUtf8(label) +
                   QStringLiteral("不允许超过%1字节，请选修改后再提交！").arg(limit);
        };
        QTest::newRow("name of blanks") << QStringList{"txtName"} << "   "
                                        << "供应商名称必须填写！" << warning << 1;
        // U+FB03 is one ligature that upper-cases to three letters, so 21 of them become 63, past
        // the 60 the name takes, while 20 give exactly 60.
        QTest::newRow("name that upper case makes longer than its box")
            << QStringList{"txtName"} << QString(21, QChar(0xFB03))
            << "供应商名称不允许超过60个字，请修改后再提交！" << warning << 1;
        QTest::newRow("name of 20 ligatures, 60 letters stored")
            << QStringList{"txtName"} << QString(20, QChar(0xFB03)) << ""
            << "" << 0;
        // With no big class chosen, the editor turns to tab 2 instead of tab 1.
        QTest::newRow("no big class") << QStringList{"noBigClass"} << ""
                                      << "请选择一个大类，才能继续！"
                                      << "" << 2;
        QTest::newRow("nature of 20 Chinese characters")
            << QStringList{"comCopProperty"} << QString(20, u'企') << ""
            << "" << 0;
        QTest::newRow("nature of 21 Chinese characters")
            << QStringList{"comCopProperty"} << QString(21, u'企') << tooLong("企业性质", 40) << warning << 1;
        QTest::newRow("nature of 40 letters") << QStringList{"comCopProperty"} << QString(40, u'a') << ""
                                              << "" << 0;
        QTest::newRow("licence") << QStringList{"txtZhuCeHao"} << QString(26, u'证')
                                 << tooLong("营业执照号", 50) << warning << 1;
        QTest::newRow("tax number in Chinese")
            << QStringList{"txtTaxNo"} << QString(26, u'税') << tooLong("税务登记证", 50) << warning << 1;
        QTest::newRow("bank account")
            << QStringList{"txtBankAccount"} << QString(26, u'账') << tooLong("银行账号", 50) << warning << 1;
        // Ten Chinese characters are 20 bytes, exactly the telephone limit.
        QTest::newRow("telephone at its limit") << QStringList{"txtTel1"} << QString(10, u'电') << ""
                                                << "" << 0;
        QTest::newRow("telephone in Chinese")
            << QStringList{"txtTel1"} << QString(11, u'电') << tooLong("公司电话", 20) << warning << 1;
        QTest::newRow("fax in Chinese")
            << QStringList{"txtFax1"} << QString(11, u'传') << tooLong("公司传真", 20) << warning << 1;
        QTest::newRow("web address") << QStringList{"txtHttp"} << QString(31, u'网')
                                     << tooLong("公司网址", 60) << warning << 1;
        QTest::newRow("representative's post") << QStringList{"comCopoPersonDuty"} << QString(21, u'职')
                                               << tooLong("法人职务", 40) << warning << 1;
        QTest::newRow("contact's post") << QStringList{"comContactPersonDuty"} << QString(41, u'x')
                                        << tooLong("联系人职务", 40) << warning << 1;
        QTest::newRow("contact's telephone")
            << QStringList{"txtTel2"} << QString(21, u'话') << tooLong("联系人电话", 40) << warning << 1;
        QTest::newRow("mobile") << QStringList{"txtMobile"} << QString(21, u'机') << tooLong("联系人手机", 40)
                                << warning << 1;
        QTest::newRow("contact's fax")
            << QStringList{"txtFax2"} << QString(21, u'真') << tooLong("联系人传真", 40) << warning << 1;
        // The box takes 41 letters but the column only 40, so the check must count for itself.
        QTest::newRow("e-mail of 41 letters fits its box, not the column")
            << QStringList{"txtEmail"} << QString(41, u'e') << tooLong("联系人邮箱", 40) << warning << 1;
        // Only the first failing field in check order is reported: the nature comes before the
        // mobile and the e-mail.
        QTest::newRow("only the first overlong field is reported")
            << QStringList{"txtEmail", "txtMobile", "comCopProperty"} << QString(41, u'x')
            << tooLong("企业性质", 40) << warning << 1;
        // 41 blanks make the name empty after trimming, and the name is reported before the
        // overlong e-mail.
        QTest::newRow("name is checked before the limits")
            << QStringList{"txtEmail", "txtName"} << QString(41, u' ') << "供应商名称必须填写！" << warning
            << 1;
        const QString invisible =
            QStringLiteral("含有不可见的字符（如零宽空格、方向标记），请修改后再提交！");
        // Invisible characters such as a zero-width space or a line separator are refused, and the
        // message begins with the field's own label.
        QTest::newRow("zero-width space in the name")
            << QStringList{"txtName"} << QStringLiteral("正常供应商\u200B甲")
            << QStringLiteral("名称") + invisible << warning << 1;
        QTest::newRow("line separator in a telephone")
            << QStringList{"txtTel1"} << QStringLiteral("010\u20281234")
            << QStringLiteral("公司电话") + invisible << warning << 1;
        // A capital made of blanks is not a number, unlike an empty one, which is stored as 0.
        QTest::newRow("capital of blanks") << QStringList{"txtMoney"} << "  "
                                           << "注册资金必须为数字！" << warning << 1;
        QTest::newRow("capital with letters") << QStringList{"txtMoney"} << "12万"
                                              << "注册资金必须为数字！" << warning << 1;
        // 21 Chinese characters overflow the fax and also make the capital not a number; the byte
        // limit is reported first.
        QTest::newRow("limits are checked before the capital")
            << QStringList{"txtMoney", "txtFax2"} << QString(21, u'真') << tooLong("联系人传真", 40)
            << warning << 1;
    }
    // The baseline name holds an apostrophe and a percent sign and must itself pass. The editor is
    // put on tab 3 first, so the tab it turns to on a failure can be seen.
    void saveChecksInOrder() {
        QFETCH(QStringList, fields);
        QFETCH(QString, value);
        QFETCH(QString, message);
        QFETCH(QString, title);
        QFETCH(int, tab);
        RecordsFixture f;
        frmInfo* e = f.openAdd();
        txtName(e)->setText(QStringLiteral("测试'供应商 100%"));
        // Big class index 0 is a valid class; 'noBigClass' sets -1 so that none is chosen.
        comBigClass(e)->setCurrentIndex(0);
        e->selectTab(3);
        for (const QString& field : fields) {
            if (field == u"noBigClass")
                comBigClass(e)->setCurrentIndex(-1);
            else
                setField(e, field, value);
        }
        e->cmdOk_Click();
        // Success closes the editor without any message and adds a sixth supplier.
        if (message.isEmpty()) {
            QCOMPARE(f.boxes.shown().size(), 0);
            QVERIFY(!frmInfo::instance());
            QCOMPARE(supplierCount(), 6);
            return;
        }
        // A refusal shows one warning, keeps the editor open and enabled with its change flag set,
        // and stores nothing.
        QCOMPARE(f.boxes.texts(), QStringList{message});
        QCOMPARE(f.boxes.shown().first().title, title);
        QCOMPARE(f.boxes.shown().first().icon, MessageBox::Icon::Warning);
        QCOMPARE(e->currentTab(), tab);
        QCOMPARE(frmInfo::instance(), e);
        QVERIFY(e->isEnabled());
        QVERIFY(e->modifyFlag);
        QCOMPARE(supplierCount(), 5);
    }

    // An empty capital is stored as 0; signs and a leading or trailing point are accepted, so
    // '-3.' gives -3 and '+.5' gives 0.5.
    void capitalAsStored_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("stored");
        QTest::newRow("empty") << "" << 0.0;
        QTest::newRow("decimal") << "12.5" << 12.5;
        QTest::newRow("blanks around") << " 7 " << 7.0;
        QTest::newRow("signs and points") << "-3." << -3.0;
        QTest::newRow("leading point") << "+.5" << 0.5;
    }
    // Saving a modify editor closes it at once when every check passes.
    void capitalAsStored() {
        QFETCH(QString, typed);
        QFETCH(double, stored);
        RecordsFixture f;
        frmInfo* e = f.openModify(2);
        txtMoney(e)->setText(typed);
        e->cmdOk_Click();
        QVERIFY(!frmInfo::instance());
        QCOMPARE(RecordsFixture::supplier(2).value(0, "Money").toDouble(), stored);
    }

    // Closing with unsaved changes: Cancel stays, a refused save stays (add and modify alike), No drops.
    void closeQuestion_data() {
        QTest::addColumn<int>("command");
        QTest::newRow("add") << 2;
        QTest::newRow("modify") << 3;
    }
    // Clearing the name makes any save fail. Cancel stays without a further message. Yes asks,
    // then reports the empty name and keeps the editor with its typed telephone and change flag,
    // and the main window stays disabled. No closes without storing.
    void closeQuestion() {
        QFETCH(int, command);
        RecordsFixture f;
        // The data rows name command 2 as add and command 3 as modify.
        frmInfo* e = f.openEditor(command, 2);
        txtName(e)->clear();
        txtTel1(e)->setText(QStringLiteral("新电话"));
        const QString question = QStringLiteral("供应商信息已改动，是否保存？ ");

        f.boxes.queueAnswer(QMessageBox::Cancel);
        e->close();
        QCOMPARE(f.boxes.texts(), QStringList{question});
        QCOMPARE(f.boxes.shown().first().title, QStringLiteral("保存"));
        QCOMPARE(f.boxes.shown().first().defaultButton, QMessageBox::Yes);
        QCOMPARE(frmInfo::instance(), e);

        f.boxes.clear();
        f.boxes.queueAnswer(QMessageBox::Yes);
        e->close();
        QCOMPARE(f.boxes.texts(), (QStringList{question, QStringLiteral("供应商名称必须填写！")}));
        QCOMPARE(frmInfo::instance(), e);
        QVERIFY(e->isVisible());
        QVERIFY(e->isEnabled());
        QCOMPARE(txtTel1(e)->text(), QStringLiteral("新电话"));
        QVERIFY(e->modifyFlag);
        QVERIFY(!f.window->isEnabled());

        f.boxes.queueAnswer(QMessageBox::No);
        e->close();
        QVERIFY(!frmInfo::instance());
        QVERIFY(f.window->isEnabled());
        QCOMPARE(supplierCount(), 5);
        // Supplier 2's telephone is still the fixture's value.
        QCOMPARE(RecordsFixture::supplier(2).text(0, "Tel1"), QStringLiteral("021-2"));
    }

    // The title shows the supplier's ID, big class and small class. Answering Yes on close saves,
    // and the main list selects model row 2 again, which is currItem 3 in 1-based counting.
    void modifySavesAndSelectsTheRowAgain() {
        RecordsFixture f;
        frmInfo* e = f.openModify(3);
        QCOMPARE(txtName(e)->text(), QStringLiteral("得力文具"));
        QCOMPARE(e->windowTitle(), QStringLiteral("供应商信息[ID=3] - 『办公用品』 - 『文具』"));
        txtCode(e)->setText(QStringLiteral("A-003-新"));
        f.boxes.queueAnswer(QMessageBox::Yes);
        e->close();
        QVERIFY(!frmInfo::instance());
        QCOMPARE(RecordsFixture::supplier(3).text(0, "Code"), QStringLiteral("A-003-新"));
        QCOMPARE(f.window->currItem, 3);
        const QItemSelectionModel* selection =
            control<SupplierListView>(f.window, QStringLiteral("lstView"))->selectionModel();
        QVERIFY(selection->isRowSelected(2));
        QVERIFY(!selection->isRowSelected(0));
    }

    // The row is deleted while the editor is open, so the update finds nothing. A message with an
    // empty title reports this and the editor stays open, but the typed nature is still written to
    // Basic.
    void modifyOfAVanishedSupplier() {
        RecordsFixture f;
        frmInfo* e = f.openModify(3);
        TestDataFile::current().db().execute(QStringLiteral("DELETE FROM Supplier WHERE ID = 3"));
        comCopProperty(e)->setEditText(QStringLiteral("新性质"));
        e->cmdOk_Click();
        QCOMPARE(f.boxes.texts(), QStringList{QStringLiteral("可能该供应商信息已经被删除，无法保存！")});
        QCOMPARE(f.boxes.shown().first().title, QString());
        QCOMPARE(frmInfo::instance(), e);
        QVERIFY(e->isEnabled());
        QCOMPARE(supplierCount(), 4);
        QCOMPARE(TestDataFile::current()
                     .db()
                     .query(QStringLiteral("SELECT count(*) AS n FROM Basic WHERE Name = '新性质'"))
                     .integer(0, "n"),
                 1);
    }

    // Each row makes one kind of change to supplier 2; every change must set the change flag and
    // bring up the question on close.
    void everyKindOfEditCounts_data() {
        QTest::addColumn<QString>("edit");
        for (const char* edit :
             {"text box", "remarks box", "status", "founding date ticked", "founding date changed", "star",
              "star cleared with Delete", "big class", "small class", "province", "city", "currency",
              "property", "nature typed", "duty chosen"})
            QTest::newRow(edit) << QString::fromLatin1(edit);
    }
    void everyKindOfEditCounts() {
        QFETCH(QString, edit);
        RecordsFixture f;
        // Supplier 2 first gets a province, city, star and founding date, so that unticking,
        // clearing or changing them is a real change.
        TestDataFile::current().db().execute(
            QStringLiteral("UPDATE Supplier SET Province = 11, City = ?, Star = 2, foundDate = "
                           "'2010-01-01 00:00:00' WHERE ID = 2"),
            {firstCity(11)});
        frmInfo* e = f.openModify(2);
        QVERIFY(!e->modifyFlag);
        if (edit == u"text box")
            QTest::keyClicks(control<QLineEdit>(e, QStringLiteral("txtTel2")), QStringLiteral("1"));
        else if (edit == u"remarks box")
            txtMemo(e)->insertPlainText(QStringLiteral("更多"));
        else if (edit == u"status")
            control<QComboBox>(e, QStringLiteral("comEnabled"))->setCurrentIndex(1);
        else if (edit == u"founding date ticked")
            control<OptionalDateEdit>(e, QStringLiteral("foundDate"))->checkBox()->setChecked(false);
        else if (edit == u"founding date changed")
            control<OptionalDateEdit>(e, QStringLiteral("foundDate"))->setDate(QDate(2011, 1, 1));
        else if (edit == u"star")
            comStar(e)->setCurrentIndex(5);
        else if (edit == u"star cleared with Delete")
            QTest::keyClick(comStar(e), Qt::Key_Delete);
        else if (edit == u"big class")
            comBigClass(e)->setCurrentIndex(1);
        else if (edit == u"small class")
            comSmallClass(e)->setCurrentIndex(1);
        else if (edit == u"province")
            comProvince(e)->setCurrentIndex(1);
        else if (edit == u"city")
            control<QComboBox>(e, QStringLiteral("comCity"))->setCurrentIndex(2);
        else if (edit == u"currency")
            comMoneyType(e)->setCurrentIndex(3);
        else if (edit == u"property")
            control<QComboBox>(e, QStringLiteral("comPro(4)"))->setCurrentIndex(2);
        else if (edit == u"nature typed")
            QTest::keyClicks(comCopProperty(e)->lineEdit(), QStringLiteral("x"));
        else if (edit == u"duty chosen")
            control<QComboBox>(e, QStringLiteral("comContactPersonDuty"))->setCurrentIndex(1);
        QVERIFY(e->modifyFlag);
        // Delete on the star list sets it back to index 0, and that counts as an edit.
        if (edit == u"star cleared with Delete")
            QCOMPARE(comStar(e)->currentIndex(), 0);
        // Answering No closes without storing.
        f.boxes.queueAnswer(QMessageBox::No);
        e->close();
        QCOMPARE(f.boxes.texts(), QStringList{QStringLiteral("供应商信息已改动，是否保存？ ")});
    }

    // Loads values the lists may not contain and checks how each is shown and saved.
    void fillShowsStoredValues() {
        RecordsFixture f;
        TestDataFile::current().db().execute(
            QStringLiteral("UPDATE Supplier SET smallClass = 0, Money = 100, moneyType = 99, Star = 4, "
                           "foundDate = NULL, Http = 'HTTP://x.org' WHERE ID = 1"));
        // Longer than its box takes (50), in a file from elsewhere: shown whole; a save, which
        // would leave a file the restore refuses, is refused with the reason and stores nothing.
        TestDataFile::current().db().executeScript(
            QStringLiteral("UPDATE Supplier SET Address = '%1' WHERE ID = 1;").arg(QString(60, u'址')));
        frmInfo* e = f.openModify(1);
        QCOMPARE(e->windowTitle(), QStringLiteral("供应商信息[ID=1] - 『办公用品』"));
        // smallClass 0 shows the first entry; Money 100 shows as '100', without decimals.
        QCOMPARE(comSmallClass(e)->currentIndex(), 0);
        QCOMPARE(txtMoney(e)->text(), QStringLiteral("100"));
        QCOMPARE(comStar(e)->currentIndex(), 4);
        QVERIFY(!control<OptionalDateEdit>(e, QStringLiteral("foundDate"))->isChecked());
        QVERIFY(!control<OptionalDateEdit>(e, QStringLiteral("foundDate"))->value());
        // An Http value with an upper-case scheme is still underlined and carries the double-click
        // tooltip.
        QVERIFY(txtHttp(e)->font().underline());
        QCOMPARE(txtHttp(e)->toolTip(), QStringLiteral("鼠标左键双击打开该网站"));
        // A currency that is no longer listed shows blank and is stored as it was.
        QCOMPARE(comMoneyType(e)->currentIndex(), -1);
        QVERIFY(comCopProperty(e)->count() > 0); // remembered values are offered
        txtTel1(e)->setText(QStringLiteral("1"));
        f.boxes.clear();
        // Tel1 is changed only so that a stored save would show. The refusal must name the address
        // limit and leave every column, including the unlisted currency 99 and the NULL date, as
        // it was.
        e->cmdOk_Click();
        QVERIFY2(f.boxes.texts().join(u'\n').contains(QStringLiteral("联系地址超过50个字，无法保存。")),
                 qPrintable(f.boxes.texts().join(u'\n')));
        const RecordSet row = RecordsFixture::supplier(1);
        QVERIFY(row.text(0, "Tel1") != u"1");
        QCOMPARE(row.integer(0, "moneyType"), 99);
        QVERIFY(row.isNull(0, "foundDate"));
        QCOMPARE(row.value(0, "Money").toDouble(), 100.0);
        QCOMPARE(row.text(0, "Address"), QString(60, u'址'));
    }

    void saveIntoAClassDeletedMeanwhileStoresNothing_data() {
        QTest::addColumn<bool>("modify");
        QTest::addColumn<QString>("deletion");
        QTest::newRow("add, big class") << false << "DELETE FROM BigClass WHERE ID = 1";
        QTest::newRow("add, small class") << false << "DELETE FROM SmallClass WHERE ID = 2";
        QTest::newRow("modify, small class") << true << "DELETE FROM SmallClass WHERE ID = 2";
    }
    // Supplier 3 and the small class preselected from tree node '2S' are both in 文具. Deleting big
    // class 1 or small class 2 after the editor has opened leaves the editor's choice pointing at
    // a class that no longer exists.
    void saveIntoAClassDeletedMeanwhileStoresNothing() {
        QFETCH(bool, modify);
        QFETCH(QString, deletion);
        RecordsFixture f;
        if (!modify)
            f.window->TreeView_NodeClick(f.window->nodeByKey(QStringLiteral("2S")));
        frmInfo* e = modify ? f.openModify(3) : f.openAdd();
        QCOMPARE(comSmallClass(e)->currentText(), QStringLiteral("文具"));
        if (!modify)
            txtName(e)->setText(QStringLiteral("新供应商"));
        txtCode(e)->setText(QStringLiteral("B-9"));
        TestDataFile::current().db().execute(deletion); // as another copy of the program would
        const RecordSet before = RecordsFixture::supplier(3);
        // The save is refused with the category message, nothing is inserted or changed, and no
        // transaction is left open afterwards.
        e->cmdOk_Click();
        QCOMPARE(f.boxes.texts().last(),
                 QStringLiteral(
                     "所选的类别已被删除（可能由另一个正在运行的程序删除），无法保存！请重新选择类别。"));
        QCOMPARE(frmInfo::instance(), e);
        QVERIFY(e->isEnabled());
        QVERIFY(!TestDataFile::current().db().inTransaction());
        QCOMPARE(supplierCount(), 5);
        QCOMPARE(RecordsFixture::supplier(3).text(0, "Code"), before.text(0, "Code"));
    }

    // Tree node '2S' preselects its big and small class and names both in the title. Node 'A'
    // leaves no big class chosen and gives the plain title. The first currency is chosen, the
    // property lists start on a blank entry, and the labels show their stored names, property
    // labels with the '(&n)' access key.
    void addPreselectsTheTreeClass() {
        RecordsFixture f;
        f.window->TreeView_NodeClick(f.window->nodeByKey(QStringLiteral("2S")));
        frmInfo* e = f.openAdd();
        QCOMPARE(comBigClass(e)->currentText(), QStringLiteral("办公用品"));
        QCOMPARE(comSmallClass(e)->currentText(), QStringLiteral("文具"));
        QCOMPARE(e->windowTitle(), QStringLiteral("增加供应商 - 『办公用品』 - 『文具』"));
        e->close();

        f.window->TreeView_NodeClick(f.window->nodeByKey(QStringLiteral("A")));
        e = f.openAdd();
        QCOMPARE(comBigClass(e)->currentIndex(), -1);
        QCOMPARE(e->windowTitle(), QStringLiteral("供应商信息"));
        QCOMPARE(comMoneyType(e)->currentIndex(), 0);
        QCOMPARE(control<QComboBox>(e, QStringLiteral("comPro(1)"))->currentText(), QStringLiteral(" "));
        QCOMPARE(control<QLabel>(e, QStringLiteral("lblPro(1)"))->text(), QStringLiteral("企业规模(&1)"));
        QCOMPARE(control<QLabel>(e, QStringLiteral("lblU(2)"))->text(), QStringLiteral("资质等级"));
    }

    // Basic keeps at most 500 remembered natures and drops the least recently used one.
    void rememberedListsHoldAtMost500() {
        RecordsFixture f;
        // A fixed clock makes lastUsed predictable; it advances one second between saves so that
        // their order is distinct.
        FixedClock clock(QDateTime(QDate(2026, 6, 1), QTime(8, 0)));
        Clock::setInstance(&clock);
        TestDataFile::current().db().execute(QStringLiteral("DELETE FROM Basic WHERE Field = 'CopProperty'"));
        // The times rise one second with each i, so 性质1 is the oldest.
        for (int i = 1; i <= 500; ++i)
            TestDataFile::current().db().execute(
                QStringLiteral("INSERT INTO Basic (Field, Name, lastUsed) VALUES ('CopProperty', ?, ?)"),
                {QStringLiteral("性质%1").arg(i),
                 QDateTime(QDate(2020, 1, 1), QTime(0, 0)).addSecs(i).toString("yyyy-MM-dd HH:mm:ss")});
        auto names = [] {
            const RecordSet rows = TestDataFile::current().db().query(QStringLiteral(
                "SELECT Name FROM Basic WHERE Field = 'CopProperty' ORDER BY lastUsed DESC, ID DESC"));
            QStringList result;
            for (qint64 row = 0; row < rows.rowCount(); ++row)
                result << rows.text(row, "Name");
            return result;
        };
        // Saving ' 新性质 ' trims it and adds a 501st name, which drops 性质1. Saving 性质2 again
        // refreshes its time without adding a row, so 500 remain, with 性质2 the newest.
        for (const QString& nature : {QStringLiteral(" 新性质 "), QStringLiteral("性质2")}) {
            frmInfo* e = f.openModify(1);
            // The editor offers all 500 remembered natures before each save.
            QCOMPARE(comCopProperty(e)->count(), 500);
            comCopProperty(e)->setEditText(nature);
            e->cmdOk_Click();
            QVERIFY(!frmInfo::instance());
            clock.advanceSeconds(1);
        }
        // Restores the default clock before the checks, since a failed QCOMPARE returns at once
        // and would leave the fixed clock installed.
        Clock::setInstance(nullptr);
        const QStringList remembered = names();
        QCOMPARE(remembered.size(), 500);
        QCOMPARE(remembered.mid(0, 2), (QStringList{QStringLiteral("性质2"), QStringLiteral("新性质")}));
        QVERIFY(!remembered.contains(QStringLiteral("性质1")));
    }

    // In view mode OK prints, with the fixture recording the ID, and the editor stays open. Locked
    // lists ignore Down and Delete, and a memo change is discarded on Cancel with no question.
    void viewPrintsAndChangesNothing() {
        RecordsFixture f;
        RecordsFixture::printed().clear();
        frmInfo* e = f.openView(4);
        QCOMPARE(control<QPushButton>(e, QStringLiteral("cmdOk"))->text(), QStringLiteral(" 打 印(&P)"));
        QVERIFY(txtName(e)->isReadOnly());
        QVERIFY(!control<OptionalDateEdit>(e, QStringLiteral("foundDate"))->isEnabled());
        QCOMPARE(comCopProperty(e)->count(),
                 0); // no remembered values while viewing
        QTest::keyClick(comStar(e), Qt::Key_Down);
        QTest::keyClick(comProvince(e), Qt::Key_Delete);
        QCOMPARE(comStar(e)->currentIndex(), 0);
        e->cmdOk_Click();
        QCOMPARE(RecordsFixture::printed(), QList<qint64>{4});
        QCOMPARE(frmInfo::instance(), e);
        txtMemo(e)->setPlainText(QStringLiteral("改动"));
        e->cmdCancel_Click();
        QVERIFY(f.boxes.shown().isEmpty());
        QVERIFY(!frmInfo::instance());
        QVERIFY(f.window->isEnabled());
        QCOMPARE(RecordsFixture::supplier(4).text(0, "Memo"), QString());
    }

    // Esc closes the editor in view mode too, from a locked list, a locked box or a button.
    void escClosesAViewedSupplier_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<int>("tab");
        QTest::newRow("locked list") << "comBigClass" << 2;
        QTest::newRow("locked editable list") << "comCopProperty" << 1;
        QTest::newRow("locked text box") << "txtName" << 1;
        QTest::newRow("locked text area") << "txtMemo" << 3;
        QTest::newRow("button") << "cmdOk" << 1;
    }
    // The tab holding the control is selected first so that the control can take focus. The key
    // goes to the focus proxy when there is one, the widget that really holds focus.
    void escClosesAViewedSupplier() {
        QFETCH(QString, control);
        QFETCH(int, tab);
        RecordsFixture f;
        frmInfo* e = f.openView(4);
        e->selectTab(tab);
        QWidget* focused = ::control<QWidget>(e, control);
        focused->setFocus();
        QTest::keyClick(focused->focusProxy() ? focused->focusProxy() : focused, Qt::Key_Escape);
        QTRY_VERIFY(!frmInfo::instance());
        QVERIFY(f.boxes.shown().isEmpty());
        QVERIFY(f.window->isEnabled());
    }

    // Command 0 opens view mode and command 3 modify mode. Only an http or https address with a
    // host opens, whatever the case of its scheme, and only while viewing.
    void webAddressOpensOnlyWhileViewing_data() {
        QTest::addColumn<QString>("address");
        QTest::addColumn<int>("command");
        QTest::addColumn<bool>("opened");
        QTest::newRow("viewed web address") << "http://www.example.com/a" << 0 << true;
        QTest::newRow("upper-case scheme") << "HTTPS://EXAMPLE.ORG" << 0 << true;
        QTest::newRow("not a web address") << "www.example.com" << 0 << false;
        QTest::newRow("scheme without a host") << "http:foo" << 0 << false;
        QTest::newRow("begins with http only") << "httpd.example.com" << 0 << false;
        QTest::newRow("while modifying") << "http://www.example.com" << 3 << false;
    }
    void webAddressOpensOnlyWhileViewing() {
        QFETCH(QString, address);
        QFETCH(int, command);
        QFETCH(bool, opened);
        RecordsFixture f;
        // RecordingDesktop records the URLs asked to open, for as long as it exists.
        RecordingDesktop desktop;
        TestDataFile::current().db().execute(QStringLiteral("UPDATE Supplier SET Http = ? WHERE ID = 4"),
                                             {address});
        frmInfo* e = f.openEditor(command, 4);
        QTest::mouseDClick(txtHttp(e), Qt::LeftButton);
        QCOMPARE(desktop.openedUrls().size(), opened ? 1 : 0);
        if (opened)
            QCOMPARE(desktop.openedUrls().first(), QUrl(address));
    }

    // Grid lines are turned on in the main window first, because the projects list follows that
    // setting.
    void projectsTab() {
        RecordsFixture f;
        if (!f.window->command(frmMain::Command::GridLines)->isChecked())
            f.window->m_GridLines_Click();
        // One project number has a trailing blank, one link is duplicated, and supplier 3's
        // project must not appear in supplier 2's list.
        TestDataFile::current().db().executeScript(QStringLiteral(
            "INSERT INTO Project (prjNo, Name, Confirm, Address, pbTime, userName, rndTime) VALUES "
            "('P1 ', '项目一', 1, '会议室', '2026-03-04 09:05:00', 'admin', '2026-03-01 08:00:00'),"
            "('P2', '项目二', 0, ' ', NULL, '张三', '2026-04-01 10:20:30'),"
            "('P3', '项目三', 0, ' ', NULL, 'admin', '2026-05-01 00:00:00');"
            "INSERT INTO P_S (Project, Supplier) VALUES ('P1 ', 2), ('P2', 2), ('P2', 2), ('P3', 3);"));
        frmInfo* e = f.openModify(2);
        QTreeWidget* list = control<QTreeWidget>(e, QStringLiteral("lstView"));
        // Two rows: the duplicated link shows only once.
        QCOMPARE(list->topLevelItemCount(), 2);
        // The unconfirmed project comes first. Numbers are trimmed, confirmation shows as √, and
        // an empty publish time shows blank. Times drop the leading zeros of month and day, and
        // the publish time also drops its seconds.
        const QStringList open = {"P2", "项目二", " ", " ", "", "张三", "2026-4-1 10:20:30"};
        const QStringList archived = {"P1",    "项目一",           "√", "会议室", "2026-3-4 09:05",
                                      "admin", "2026-3-1 08:00:00"};
        for (int column = 0; column < 7; ++column) {
            QCOMPARE(list->topLevelItem(0)->text(column), open.at(column));
            QCOMPARE(list->topLevelItem(1)->text(column), archived.at(column));
        }
        // The UserRole marks each row's group: HISTORY2 for the unconfirmed project and HISTORY
        // for the confirmed one.
        QCOMPARE(list->topLevelItem(0)->data(0, Qt::UserRole).toString(), QStringLiteral("HISTORY2"));
        QCOMPARE(list->topLevelItem(1)->data(0, Qt::UserRole).toString(), QStringLiteral("HISTORY"));
        QVERIFY(list->property("gridLines").toBool());
        QCOMPARE(list->property("hotTracking").toBool(),
                 f.window->command(frmMain::Command::Hot)->isChecked());
        e->close();

        e = f.openModify(1); // never drawn
        QCOMPARE(control<QTreeWidget>(e, QStringLiteral("lstView"))->topLevelItemCount(), 0);
        // With no projects the list gets no grid lines, and a modify editor still shows four tabs.
        QVERIFY(!control<QTreeWidget>(e, QStringLiteral("lstView"))->property("gridLines").toBool());
        QCOMPARE(control<QTabBar>(e, QStringLiteral("TabStrip1"))->count(), 4);
    }
};

QTEST_MAIN(tst_SupplierEditor)
#include "tst_suppliereditor.moc"
