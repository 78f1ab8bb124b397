/*
 * Drives the history window's memo editor for project A1 and checks three things: what the editor
 * shows, what it writes to the Project table's Memo column, and which message boxes it raises.
 * Each test builds a fresh HistoryFixture and opens the editor through the history window's
 * m_Memo_Click. It then acts on the txtMemo, cmdOK and cmdCancel controls and reads the result
 * back from the database. Message boxes go through the fixture's boxes recorder, so any answer
 * must be queued before the action that asks the question.
 */
#include "Clock.h"
#include "Controls.h"
#include "HistoryFixture.h"
#include "TestDataFile.h"
#include "frmHistoryMemo.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

class tst_Memo : public QObject {
    Q_OBJECT

    static QString storedMemo(const QString& prjNo = QStringLiteral("A1")) {
        // Reads the memo straight from the current test database rather than from the editor, so
        // only a committed write is seen; the default number is the project openEditor adds.
        return TestDataFile::current()
            .db()
            .query("SELECT Memo FROM Project WHERE prjNo = ?", {prjNo})
            .text(0, "Memo");
    }
    // Opens the editor for project A1 through the history window.
    static frmHistoryMemo* openEditor(HistoryFixture& f) {
        f.addProject("A1", "办公楼维修");
        frmHistory* window = f.open();
        window->m_Memo_Click();
        // The editor is reached through its static instance accessor, and later checks treat a
        // null instance as the editor having closed.
        frmHistoryMemo* editor = frmHistoryMemo::instance();
        return editor;
    }

private slots:
    // Runs once before all tests, so the window registrations are in place for every fixture the
    // tests build.
    void initTestCase() {
        MainWindowFixture::registerAllWindows();
        registerHistoryWindows();
    }

    void opensWithTheStoredMemoAndTheProject() {
        HistoryFixture f;
        f.addProject("A1", "办公楼维修");
        // The memo is written to the row before the window opens, so the editor's starting text
        // can only come from the stored row.
        f.main.data.db().execute("UPDATE Project SET Memo = '已通知' WHERE prjNo = 'A1'");
        frmHistory* window = f.open();
        window->m_Memo_Click();
        frmHistoryMemo* editor = frmHistoryMemo::instance();
        QVERIFY(editor);
        QVERIFY(editor->isVisible());
        QCOMPARE(editor->windowTitle(), QStringLiteral("备注信息"));
        QCOMPARE(control<QPlainTextEdit>(editor, "txtMemo")->toPlainText(), QStringLiteral("已通知"));
        // Filling the text box when the editor opens does not count as a change.
        QVERIFY(!editor->Flag_It);
        QCOMPARE(editor->statusText(1), QStringLiteral("办公楼维修"));
        QCOMPARE(editor->statusText(2), QStringLiteral("A1"));
        QCOMPARE(editor->statusText(3), QStringLiteral("2024-05-01 09:30:00"));
        // Without a change OK stores nothing.
        f.main.data.db().execute("UPDATE Project SET Memo = '别处改过' WHERE prjNo = 'A1'");
        // The row was just changed outside the editor, so a write from OK would replace that
        // value; the comparison below therefore proves that nothing was written.
        control<QPushButton>(editor, "cmdOK")->click();
        QTRY_VERIFY(!frmHistoryMemo::instance());
        QCOMPARE(storedMemo(), QStringLiteral("别处改过"));
        QVERIFY(f.main.boxes.shown().isEmpty());
    }

    // The limit counts bytes, with each Chinese character as two and each ASCII letter as one.
    // 30000 × 2 = 60000 and 29999 × 2 + 2 = 60000 are both accepted, while 30000 × 2 + 1 = 60001
    // is refused.
    void limit_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("stored");
        QTest::newRow("30000 Chinese characters") << QString(30000, QChar(0x5907)) << true;
        QTest::newRow("60000 bytes mixed") << QString(29999, QChar(0x5907)) + "ab" << true;
        QTest::newRow("one byte more") << QString(30000, QChar(0x5907)) + "a" << false;
    }
    // A refused text raises one warning and writes nothing; the memo stays empty because
    // openEditor adds A1 without one.
    void limit() {
        QFETCH(QString, text);
        QFETCH(bool, stored);
        HistoryFixture f;
        frmHistoryMemo* editor = openEditor(f);
        control<QPlainTextEdit>(editor, "txtMemo")->setPlainText(text);
        control<QPushButton>(editor, "cmdOK")->click();
        if (stored) {
            // QTRY_VERIFY polls, which allows the editor to disappear after the click has
            // returned.
            QTRY_VERIFY(!frmHistoryMemo::instance());
            QCOMPARE(storedMemo(), text);
            return;
        }
        QCOMPARE(f.main.boxes.texts(),
                 QStringList{QStringLiteral("备注信息不能超过30000个汉字(60000个字节)，请删除部分信息！")});
        QCOMPARE(f.main.boxes.shown().first().icon, MessageBox::Icon::Warning);
        QCOMPARE(storedMemo(), QString());
        // Yes to the closing question refuses the same way and keeps the editor open with the text.
        f.main.boxes.queueAnswer(QMessageBox::Yes);
        control<QPushButton>(editor, "cmdCancel")->click();
        // Letting pending events run gives a deferred close its chance to happen, so the checks
        // below would catch it.
        QCoreApplication::processEvents();
        QCOMPARE(frmHistoryMemo::instance(), editor);
        QVERIFY(editor->isVisible());
        QCOMPARE(control<QPlainTextEdit>(editor, "txtMemo")->toPlainText(), text);
        QCOMPARE(storedMemo(), QString());
    }

    // Each row gives the answer queued for the save question, whether the editor stays open and
    // the memo expected afterwards. Only Yes writes the edit, and only Cancel keeps the editor.
    void closingQuestion_data() {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("stillOpen");
        QTest::addColumn<QString>("stored");
        QTest::newRow("yes stores") << int(QMessageBox::Yes) << false << "改动";
        QTest::newRow("no drops") << int(QMessageBox::No) << false << "";
        QTest::newRow("cancel keeps the editor") << int(QMessageBox::Cancel) << true << "";
    }
    void closingQuestion() {
        QFETCH(int, answer);
        QFETCH(bool, stillOpen);
        QFETCH(QString, stored);
        HistoryFixture f;
        frmHistoryMemo* editor = openEditor(f);
        control<QPlainTextEdit>(editor, "txtMemo")->setPlainText(QStringLiteral("改动"));
        f.main.boxes.queueAnswer(QMessageBox::StandardButton(answer));
        // Escape on the edited text box starts the close, and the edit makes the editor ask before
        // closing.
        QTest::keyClick(control<QPlainTextEdit>(editor, "txtMemo"), Qt::Key_Escape);
        QCOMPARE(f.main.boxes.texts(), QStringList{QStringLiteral("备注信息已改动，是否保存？")});
        const MessageBox::Request asked = f.main.boxes.shown().first();
        QCOMPARE(asked.title, QStringLiteral("保存"));
        QCOMPARE(asked.buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        QCOMPARE(asked.defaultButton, QMessageBox::Yes);
        QCOMPARE(asked.icon, MessageBox::Icon::Question);
        if (stillOpen) {
            QCoreApplication::processEvents();
            QVERIFY(editor->isVisible());
            QCOMPARE(control<QPlainTextEdit>(editor, "txtMemo")->toPlainText(), QStringLiteral("改动"));
        } else {
            QTRY_VERIFY(!frmHistoryMemo::instance());
        }
        QCOMPARE(storedMemo(), stored);
    }

    // Whitespace-only text is stored as one space, and reopening the editor shows that single
    // space rather than the three typed.
    void blankMemoIsStoredAsOneBlank() {
        HistoryFixture f;
        frmHistoryMemo* editor = openEditor(f);
        control<QPlainTextEdit>(editor, "txtMemo")->setPlainText(QStringLiteral("   "));
        control<QPushButton>(editor, "cmdOK")->click();
        QTRY_VERIFY(!frmHistoryMemo::instance());
        QCOMPARE(storedMemo(), QStringLiteral(" "));
        // The history window is still open, so the editor is reopened through its instance.
        frmHistory::instance()->m_Memo_Click();
        QCOMPARE(control<QPlainTextEdit>(frmHistoryMemo::instance(), "txtMemo")->toPlainText(),
                 QStringLiteral(" "));
    }

    void f5InsertsThePresentTime() {
        // The fixed clock makes the inserted stamp predictable; it is uninstalled at the end
        // because it lives on this function's stack.
        FixedClock clock(QDateTime(QDate(2024, 3, 8), QTime(14, 5, 9)));
        Clock::setInstance(&clock);
        HistoryFixture f;
        frmHistoryMemo* editor = openEditor(f);
        control<QPlainTextEdit>(editor, "txtMemo")->setPlainText(QStringLiteral("开标 时间 已定"));
        QTextCursor cursor = control<QPlainTextEdit>(editor, "txtMemo")->textCursor();
        // In "开标 时间 已定" the positions are 开0 标1 space2 时3 间4 space5, so the range 3 to 5 selects
        // the two middle characters, and F5 replaces them with the bracketed stamp.
        cursor.setPosition(3);
        cursor.setPosition(5, QTextCursor::KeepAnchor); // "时间"
        control<QPlainTextEdit>(editor, "txtMemo")->setTextCursor(cursor);
        // Clearing the flag first lets the check below prove that F5 itself marks the memo as
        // changed.
        editor->Flag_It = false;
        QTest::keyClick(control<QPlainTextEdit>(editor, "txtMemo"), Qt::Key_F5);
        QCOMPARE(control<QPlainTextEdit>(editor, "txtMemo")->toPlainText(),
                 QStringLiteral("开标 [2024-03-08 14:05:09] 已定"));
        QVERIFY(editor->Flag_It);
        QTest::keyClick(control<QPushButton>(editor, "cmdOK"), Qt::Key_F5,
                        Qt::ControlModifier); // anywhere in the window
        // A count of two shows that the second press added a stamp rather than replacing the
        // first; where that stamp lands is not checked.
        QCOMPARE(control<QPlainTextEdit>(editor, "txtMemo")
                     ->toPlainText()
                     .count(QStringLiteral("[2024-03-08 14:05:09]")),
                 2);
        Clock::setInstance(nullptr);
    }

    // Deleting A1 while the editor is open makes OK report the deletion, keep the editor open and
    // leave the Project table empty.
    void projectGoneStoresNothing() {
        HistoryFixture f;
        frmHistoryMemo* editor = openEditor(f);
        f.main.data.db().execute("DELETE FROM Project WHERE prjNo = 'A1'");
        control<QPlainTextEdit>(editor, "txtMemo")->setPlainText(QStringLiteral("要记下的"));
        control<QPushButton>(editor, "cmdOK")->click();
        QCOMPARE(f.main.boxes.texts().size(), 1);
        QVERIFY(f.main.boxes.texts().first().contains(QStringLiteral("已被删除")));
        QVERIFY(editor->isVisible());
        QCOMPARE(f.main.data.db().query("SELECT count(*) AS n FROM Project").integer(0, "n"), 0);
        // Opening the editor for a vanished project says so and opens nothing.
        editor->Flag_It = false;
        control<QPushButton>(editor, "cmdCancel")->click();
        QTRY_VERIFY(!frmHistoryMemo::instance());
        // The recorder is cleared so that the count below covers only the message from the
        // reopening attempt.
        f.main.boxes.clear();
        frmHistory::instance()->m_Memo_Click();
        QVERIFY(!frmHistoryMemo::instance());
        QCOMPARE(f.main.boxes.texts().size(), 1);
    }
};

QTEST_MAIN(tst_Memo)
#include "tst_memo.moc"
