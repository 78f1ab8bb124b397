/*
 * Checks how the supplier editor steps to the previous or next row of the list that opened it, and
 * how it renames property and custom-field labels. The stepping list is either the main window's
 * list or a draw window's list, which DrawList stands in for. The editor asks a registered
 * SteppedList for its row count and current row to enable Next and Previous, and for the supplier
 * ID after moving the highlight; stepping then reloads the editor's fields and projects for that
 * ID. Renaming goes through InputDialogs, whose handler the tests replace to record the request
 * and supply the typed text; the resulting names land in publicSet.
 */
#include "Controls.h"
#include "InputDialogs.h"
#include "RecordsFixture.h"
#include "SteppedList.h"
#include "TestDataFile.h"
#include "frmShortCut.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>

// The window's controls by name.
namespace {

// Next and Previous are the editor's step actions; their enabled state shows where the stepping
// list ends.
QAction* Next(const QObject* window) {
    return control<QAction>(window, QStringLiteral("Next"));
}

QAction* Previous(const QObject* window) {
    return control<QAction>(window, QStringLiteral("Previous"));
}

QLineEdit* txtCode(const QObject* window) {
    return control<QLineEdit>(window, QStringLiteral("txtCode"));
}

QLineEdit* txtName(const QObject* window) {
    return control<QLineEdit>(window, QStringLiteral("txtName"));
}

} // namespace

// Stepping through the list that opened the editor, and renaming the property
// and custom-field labels from inside it.
class tst_EditorStepping : public QObject {
    Q_OBJECT

    // A draw window's list: rows carrying supplier IDs, with its current and
    // previous row; it moves its own highlight as the editor steps.
    struct DrawList : SteppedList {
        // Each row carries a supplier ID in column 0's UserRole data, which stepTo reads back.
        QTreeWidget list;
        // currItem is the 1-based current row and oldItem the row left by the last step;
        // stepHighlight updates both. Starting at row 2 of a two-row list, Previous leaves
        // currItem 1 and oldItem 2.
        qint64 currItem = 0;
        qint64 oldItem = 0;
        // Kept so that the destructor unregisters the same kind it registered.
        SteppedList::Kind kind;
        // The items are created with the tree widget as parent, which owns and deletes them.
        DrawList(SteppedList::Kind windowKind, const QList<qint64>& ids, qint64 current)
            : currItem(current)
            , kind(windowKind) {
            for (const qint64 id : ids) {
                auto* item = new QTreeWidgetItem(&list);
                item->setData(0, Qt::UserRole, id);
            }
            // Registers a getter that returns this object, so an editor opened for this kind steps
            // through this list; the object must outlive that use.
            frmInfo::registerSteppedList(kind, [this]() -> SteppedList* { return this; });
        }
        ~DrawList() override {
            // Replacing the getter with one that returns null stops the editor from reaching the
            // list once it is destroyed.
            frmInfo::registerSteppedList(kind, []() -> SteppedList* { return nullptr; });
        }
        // The editor compares the current row with this count: at row 2 of 2, Next is disabled.
        qint64 stepRowCount() const override { return list.topLevelItemCount(); }
        qint64 stepCurrentRow() const override { return currItem; }
        // Moves the highlight one row back or forward and returns that row's supplier ID; nullopt,
        // when stepHighlight finds no row, means no step.
        std::optional<qint64> stepTo(bool previous) override {
            QTreeWidgetItem* item = stepHighlight(&list, currItem, oldItem, previous);
            if (!item)
                return std::nullopt;
            return item->data(0, Qt::UserRole).toLongLong();
        }
    };

    // Returns the selected rows 1-based to match currItem, so the fourth row reads as 4.
    static QList<int> selectedRows(const QAbstractItemView* list) {
        QList<int> rows;
        for (int i = 0; i < list->model()->rowCount(); ++i) {
            if (list->selectionModel()->isRowSelected(i))
                rows << i + 1;
        }
        return rows;
    }

private slots:
    void initTestCase() { RecordsFixture::registerWindows(); }

    // Linking supplier 5 to one project fills its projects tab, so the step to supplier 4, which
    // has none, must reload that tab.
    void stepsThroughTheMainList() {
        RecordsFixture f;
        TestDataFile::current().db().execute(
            QStringLiteral("INSERT INTO Project (prjNo, Name, rndTime) VALUES ('P1', '项目', "
                           "'2026-01-01 00:00:00')"));
        TestDataFile::current().db().execute(
            QStringLiteral("INSERT INTO P_S (Project, Supplier) VALUES ('P1', 5)"));
        frmInfo* e = f.openModify(5);
        // Supplier 5 is the main list's last row, so Next is off and Previous is on.
        QVERIFY(!Next(e)->isEnabled());
        QVERIFY(Previous(e)->isEnabled());
        QCOMPARE(control<QTreeWidget>(e, QStringLiteral("lstView"))->topLevelItemCount(), 1);

        // The step reuses the same editor, moves the main window's highlight from row 5 to row 4,
        // and loads supplier 4 with no change flag set.
        Previous(e)->trigger();
        QCOMPARE(frmInfo::instance(), e);
        QCOMPARE(f.window->currItem, 4);
        QCOMPARE(f.window->oldItem, 5);
        QCOMPARE(selectedRows(control<QAbstractItemView>(f.window, QStringLiteral("lstView"))),
                 QList<int>{4});
        QCOMPARE(txtName(e)->text(), QStringLiteral("联想电脑"));
        QCOMPARE(e->supplierID, 4);
        QCOMPARE(e->Add_Modify_Flag, 2);
        QCOMPARE(control<QTreeWidget>(e, QStringLiteral("lstView"))->topLevelItemCount(),
                 0); // the projects follow the step
        QVERIFY(Next(e)->isEnabled());
        QVERIFY(!e->modifyFlag);
        e->close();

        // In view mode the first row has no Previous; Next loads supplier 2, still read-only and
        // with the print caption, and asks no question because nothing can change.
        e = f.openView(1);
        QVERIFY(!Previous(e)->isEnabled());
        Next(e)->trigger();
        QCOMPARE(txtName(e)->text(), QStringLiteral("晨光文具"));
        QVERIFY(txtName(e)->isReadOnly());
        QCOMPARE(control<QPushButton>(e, QStringLiteral("cmdOk"))->text(), QStringLiteral(" 打 印(&P)"));
        QVERIFY(f.boxes.shown().isEmpty());
    }

    // Alt with Down or Right steps forward, and Alt with Up or Left steps back, from any box. An
    // extra Ctrl, being on the last row, or being in an add editor gives no step.
    void altArrowsStep() {
        RecordsFixture f;
        frmInfo* e = f.openView(2);
        // The main list's current row follows the editor to supplier 3.
        QTest::keyClick(txtCode(e), Qt::Key_Down, Qt::AltModifier);
        QCOMPARE(f.window->currItem, 3);
        QCOMPARE(e->supplierID, 3);
        QTest::keyClick(control<QComboBox>(e, QStringLiteral("comStar")), Qt::Key_Up, Qt::AltModifier);
        QCOMPARE(e->supplierID, 2);
        QTest::keyClick(txtCode(e), Qt::Key_Down, Qt::AltModifier | Qt::ControlModifier);
        QCOMPARE(e->supplierID, 2);
        e->close();

        e = f.openView(5);
        QTest::keyClick(txtCode(e), Qt::Key_Right,
                        Qt::AltModifier); // on the last row
        QCOMPARE(e->supplierID, 5);
        e->close();

        // An add editor has no supplier to step from: supplierID stays 0 and the main list keeps
        // row 5.
        e = f.openAdd();
        QTest::keyClick(txtName(e), Qt::Key_Left, Qt::AltModifier);
        QCOMPARE(f.window->currItem, 5);
        QCOMPARE(e->supplierID, 0);
    }

    // shown is the supplier the editor shows afterwards, or 0 once it has closed; storedCode is
    // supplier 2's code in the database afterwards.
    void unsavedChangesWhenStepping_data() {
        QTest::addColumn<int>("answer");
        QTest::addColumn<qint64>("shown"); // 0: the editor has closed
        QTest::addColumn<QString>("storedCode");
        QTest::newRow("Cancel keeps the editor and the changes")
            << int(QMessageBox::Cancel) << qint64(2) << "A-002";
        QTest::newRow("No steps without saving") << int(QMessageBox::No) << qint64(3) << "A-002";
        QTest::newRow("Yes saves and closes") << int(QMessageBox::Yes) << qint64(0) << "X-2";
    }
    // Changing the code and then stepping asks the unsaved-changes question once. Cancel keeps
    // supplier 2 with X-2 and the change flag set. No steps to supplier 3, shows its code and
    // clears the flag, storing nothing. Yes stores X-2 and closes the editor, and the main list
    // stays on row 2.
    void unsavedChangesWhenStepping() {
        QFETCH(int, answer);
        QFETCH(qint64, shown);
        QFETCH(QString, storedCode);
        RecordsFixture f;
        frmInfo* e = f.openModify(2);
        txtCode(e)->setText(QStringLiteral("X-2"));
        // The queued answer is what the next message box returns, without being shown.
        f.boxes.queueAnswer(QMessageBox::StandardButton(answer));
        Next(e)->trigger();
        QCOMPARE(f.boxes.texts(), QStringList{QStringLiteral("供应商信息已改动，是否保存？ ")});
        QCOMPARE(RecordsFixture::supplier(2).text(0, "Code"), storedCode);
        if (shown == 0) {
            QVERIFY(!frmInfo::instance());
            QCOMPARE(f.window->currItem, 2);
            return;
        }
        QCOMPARE(e->supplierID, shown);
        QCOMPARE(f.window->currItem, shown);
        QCOMPARE(e->modifyFlag, shown == 2);
        QCOMPARE(txtCode(e)->text(), shown == 2 ? QStringLiteral("X-2") : QStringLiteral("A-003"));
    }

    // result lists suppliers 4 and 1 with row 2 current, so supplier 1 opens on the last row: Next
    // is off even though the main list has five rows. Previous moves result to row 1 and supplier
    // 4 and leaves the main list alone; the editor opened this way is read-only. result must stay
    // alive while the editor steps.
    void stepsThroughADrawList() {
        RecordsFixture f;
        DrawList result(SteppedList::Kind::DrawResult, {4, 1}, 2);
        frmInfo::viewSupplier(*f.window, 1, SteppedList::Kind::DrawResult);
        frmInfo* e = frmInfo::instance();
        QVERIFY(e);
        QVERIFY(!Next(e)->isEnabled()); // the result list's last row, though the main list has five
        QVERIFY(Previous(e)->isEnabled());
        Previous(e)->trigger();
        QCOMPARE(result.currItem, 1);
        QCOMPARE(result.oldItem, 2);
        QCOMPARE(selectedRows(&result.list), QList<int>{1});
        QCOMPARE(e->supplierID, 4);
        QCOMPARE(e->fatherFrm(), SteppedList::Kind::DrawResult);
        QVERIFY(txtName(e)->isReadOnly());
        QCOMPARE(f.window->currItem, 1); // the main list stays where it was
        e->close();

        // A one-row list offers no step in either direction.
        DrawList confirmation(SteppedList::Kind::SupplierConfirmation, {3}, 1);
        frmInfo::viewSupplier(*f.window, 3, SteppedList::Kind::SupplierConfirmation);
        e = frmInfo::instance();
        QVERIFY(!Previous(e)->isEnabled());
        QVERIFY(!Next(e)->isEnabled());
        e->close();
    }

    // level is the user level given to the fixture, and property chooses a lblPro label or a lblU
    // label. label and stored are the caption and the publicSet value afterwards. Property
    // captions carry a four-character '(&n)' suffix that the stored name lacks.
    void renamesLabels_data() {
        QTest::addColumn<int>("level");
        QTest::addColumn<bool>("property");
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("confirmed");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("label");  // expected caption afterwards
        QTest::addColumn<QString>("stored"); // expected publicSet value afterwards
        // Ten characters is the dialog's maximum length, and all ten are kept.
        QTest::newRow("property 3 to ten characters") << 3 << true << 3 << true << "一二三四五六七八九十"
                                                      << "一二三四五六七八九十(&3)"
                                                      << "一二三四五六七八九十";
        // The typed name is trimmed and its apostrophe dropped.
        QTest::newRow("custom text 2 with an apostrophe") << 3 << false << 2 << true << " ab'c "
                                                          << "abc"
                                                          << "abc";
        // A name made only of blanks keeps the existing name.
        QTest::newRow("custom text 2 to blanks") << 3 << false << 2 << true << "   "
                                                 << "资质等级"
                                                 << "资质等级";
        // A refused dialog changes neither the caption nor the stored name.
        QTest::newRow("cancelled") << 3 << true << 1 << false << "新名"
                                   << "企业规模(&1)"
                                   << "企业规模";
        // Below level 3 a permission message appears instead of the dialog.
        QTest::newRow("senior operator") << 2 << true << 1 << true << "新名"
                                         << "企业规模(&1)"
                                         << "企业规模";
    }
    void renamesLabels() {
        QFETCH(int, level);
        QFETCH(bool, property);
        QFETCH(int, index);
        QFETCH(bool, confirmed);
        QFETCH(QString, typed);
        QFETCH(QString, label);
        QFETCH(QString, stored);
        RecordsFixture f(level);
        QList<InputDialogs::Request> asked;
        // The handler stands in for the input dialog: it records each request, writes the typed
        // text into it and reports whether OK was pressed.
        InputDialogs::setHandler([&](InputDialogs::Request& request) {
            asked << request;
            request.text = typed;
            return confirmed;
        });
        frmInfo* e = f.openView(1); // renaming works in every mode
        QLabel* target = property ? control<QLabel>(e, QStringLiteral("lblPro(%1)").arg(index))
                                  : control<QLabel>(e, QStringLiteral("lblU(%1)").arg(index));
        // chopped(4) strips the '(&n)' suffix, which gives the name the dialog should be prefilled
        // with.
        const QString presentName = property ? target->text().chopped(4) : target->text();
        // Double-clicking the label starts the rename; the handler is cleared right after so that
        // later dialogs are unaffected.
        QTest::mouseDClick(target, Qt::LeftButton);
        InputDialogs::setHandler({});

        QCOMPARE(target->text(), label);
        const QString column =
            property ? QStringLiteral("Pro%1Name").arg(index) : QStringLiteral("SupplierU%1Name").arg(index);
        QCOMPARE(
            TestDataFile::current().db().query(QStringLiteral("SELECT * FROM publicSet")).text(0, column),
            stored);
        // Renaming a label is not an edit of the supplier, so the change flag stays clear.
        QVERIFY(!e->modifyFlag);
        if (level < 3) {
            QCOMPARE(f.boxes.texts(), QStringList{QStringLiteral("不具备的权限！")});
            QVERIFY(asked.isEmpty());
            return;
        }
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked.first().prompt,
                 property ? QStringLiteral("请输入供应商属性%1的名称(&I):").arg(index)
                          : QStringLiteral("请输入供应商自定义字段%1的名称(&I):").arg(index));
        QCOMPARE(asked.first().title, property ? QStringLiteral("属性名称") : QStringLiteral("字段名称"));
        QCOMPARE(asked.first().text, presentName);
        QCOMPARE(asked.first().maxLength, 10);
    }

    // A single click records a label as current, first custom field 5 and then property 4; the
    // shortcut actions rename the recorded label. A SeniorOperator is refused the property rename.
    // Raising the level in TestDataFile takes effect without reopening, and the custom-field
    // action then asks about field 5.
    void popupItemsRenameTheLabelLastClicked() {
        RecordsFixture f(SeniorOperator);
        frmInfo* e = f.openModify(1);
        QTest::mouseClick(control<QLabel>(e, QStringLiteral("lblU(5)")), Qt::LeftButton);
        QTest::mouseClick(control<QLabel>(e, QStringLiteral("lblPro(4)")), Qt::LeftButton);
        QCOMPARE(e->currU, 5);
        QCOMPARE(e->currPro, 4);
        frmShortCut::instance().trigger(QStringLiteral("m_editProName"));
        QCOMPARE(f.boxes.texts(), QStringList{QStringLiteral("不具备的权限！")});

        TestDataFile::current().userLevel = SuperAdministrator;
        QList<InputDialogs::Request> asked;
        InputDialogs::setHandler([&](InputDialogs::Request& request) {
            asked << request;
            // Returning false cancels, so nothing is renamed.
            return false;
        });
        frmShortCut::instance().trigger(QStringLiteral("m_editUName"));
        InputDialogs::setHandler({});
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked.first().prompt, QStringLiteral("请输入供应商自定义字段5的名称(&I):"));
    }
};

QTEST_MAIN(tst_EditorStepping)
#include "tst_editorstepping.moc"
