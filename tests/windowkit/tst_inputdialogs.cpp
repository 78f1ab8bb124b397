#include "Controls.h"
#include "InputDialog.h"
#include "MessageBox.h"
#include "MessageBoxRecorder.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

// The window's controls by name.
namespace {

QComboBox* imgCmbICON(const QObject* window) {
    return control<QComboBox>(window, QStringLiteral("imgCmbICON"));
}

QLineEdit* txtInfo(const QObject* window) {
    return control<QLineEdit>(window, QStringLiteral("txtInfo"));
}

QLineEdit* txtSort(const QObject* window) {
    return control<QLineEdit>(window, QStringLiteral("txtSort"));
}

} // namespace

class tst_InputDialogs : public QObject {
    Q_OBJECT

    // Runs `act` on the dialog once its modal loop is running.
    template <typename Act>
    static bool runDialog(InputDialog& dialog, InputDialogs::Request& request, Act act) {
        QTimer::singleShot(0, &dialog, [&dialog, act] { act(dialog); });
        return dialog.run(request);
    }

private slots:
    // A real message box is wide enough for its whole title, however short its text.
    void messageBoxShowsItsWholeTitle() {
        const QString title = QStringLiteral("抽签条件：一个比正文长得多的标题");
        const std::unique_ptr<QMessageBox> box = MessageBox::makeBox(
            {QStringLiteral("短"), QMessageBox::Ok, MessageBox::Icon::None, title, QMessageBox::Ok});
        box->show();
        QCOMPARE(box->windowTitle(), title);
        QCOMPARE(box->text(), QStringLiteral("短"));
        QFont bold = box->font();
        bold.setBold(true);
        QVERIFY(box->width() > QFontMetrics(bold).horizontalAdvance(title));
        box->close();
    }

    void sortOrder_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<int>("sort");
        QTest::newRow("blanks around") << " 12 " << true << 12;
        QTest::newRow("half to even, down") << "2.5" << true << 2;
        QTest::newRow("half to even, up") << "3.5" << true << 4;
        QTest::newRow("negative") << "-7" << true << -7;
        QTest::newRow("sign and blank") << "- 7" << true << -7;
        QTest::newRow("exponent") << "1e3" << true << 1000;
        QTest::newRow("letters") << "abc" << false << 0;
        QTest::newRow("empty") << "" << false << 0;
        QTest::newRow("beyond 32 bits") << "1e10" << false << 0;
    }
    void sortOrder() {
        QFETCH(QString, typed);
        QFETCH(bool, accepted);
        QFETCH(int, sort);
        int parsed = 0;
        QCOMPARE(InputDialogs::parseSortOrder(typed, &parsed), accepted);
        if (accepted)
            QCOMPARE(parsed, sort);
    }

    void sortRefusedThenAccepted() {
        MessageBoxRecorder boxes;
        InputDialog dialog(InputDialogs::Kind::TextAndSort, {});
        InputDialogs::Request request{InputDialogs::Kind::TextAndSort,
                                      QStringLiteral("大类名称："),
                                      QStringLiteral("增加大类"),
                                      501,
                                      1,
                                      100,
                                      QStringLiteral("办公用品"),
                                      8,
                                      1};
        QString shownAfterRefusal;
        const bool confirmed = runDialog(dialog, request, [&](InputDialog& d) {
            txtInfo(&d)->setText(QStringLiteral(" 电子产品 "));
            txtSort(&d)->setText(QStringLiteral("abc"));
            d.cmdOK_Click();
            shownAfterRefusal = txtSort(&d)->text();
            txtSort(&d)->setText(QStringLiteral("3.5"));
            d.cmdOK_Click();
        });
        QVERIFY(confirmed);
        QCOMPARE(boxes.texts(), QStringList{QStringLiteral("排序必须为数字！")});
        QCOMPARE(shownAfterRefusal, QStringLiteral("8"));
        QCOMPARE(request.text, QStringLiteral(" 电子产品 ")); // as typed, not trimmed
        QCOMPARE(request.sort, 4);
    }

    void cancelLeavesTheValues() {
        QString text = QStringLiteral("原值");
        int sort = 5;
        int icon = 3;
        InputDialogs::setHandler([](InputDialogs::Request& request) {
            request.text = QStringLiteral("changed");
            return false;
        });
        QVERIFY(
            !frmInputICON::InputData(QStringLiteral("名称"), QStringLiteral("标题"), text, sort, icon, {}));
        QCOMPARE(text, QStringLiteral("原值"));
        QCOMPARE(sort, 5);
        QCOMPARE(icon, 3);
        InputDialogs::setHandler({});

        InputDialog dialog(InputDialogs::Kind::Text, {});
        InputDialogs::Request request{InputDialogs::Kind::Text,
                                      QStringLiteral("页码"),
                                      QStringLiteral("输入页码"),
                                      1,
                                      2,
                                      100,
                                      QStringLiteral("3"),
                                      0,
                                      1};
        QVERIFY(!runDialog(dialog, request, [](InputDialog& d) {
            control<QPushButton>(&d, QStringLiteral("cmdCancel"))->click();
        }));
        QCOMPARE(request.text, QStringLiteral("3"));
    }

    // The prompt's "(&P)" is an access key to the text box, not a literal "&".
    void promptAccessKeyReachesTheTextBox() {
        InputDialog dialog(InputDialogs::Kind::Text, {});
        InputDialogs::Request request{InputDialogs::Kind::Text,
                                      QStringLiteral("请输入页码(&P):"),
                                      QStringLiteral("输入页码"),
                                      1,
                                      2,
                                      100,
                                      QStringLiteral("3"),
                                      0,
                                      1};
        bool buddied = false;
        bool reached = false;
        runDialog(dialog, request, [&](InputDialog& d) {
            buddied = control<QLabel>(&d, QStringLiteral("lblInfo"))->buddy() == txtInfo(&d);
            if (QTest::qWaitForWindowActive(&d)) {
                control<QPushButton>(&d, QStringLiteral("cmdOK"))->setFocus();
                QTest::keyClick(&d, Qt::Key_P, Qt::AltModifier);
                reached = txtInfo(&d)->hasFocus();
            }
            control<QPushButton>(&d, QStringLiteral("cmdCancel"))->click();
        });
        QVERIFY(buddied);
        QVERIFY(reached);
    }

    void unchangedProposalIsConfirmed() {
        InputDialog dialog(InputDialogs::Kind::Text, {});
        InputDialogs::Request request{InputDialogs::Kind::Text,
                                      QStringLiteral("第一行\n第二行"),
                                      QStringLiteral("修改名称"),
                                      0,
                                      2,
                                      5,
                                      QStringLiteral("ABCDEFG"),
                                      0,
                                      1};
        QString shown;
        QVERIFY(runDialog(dialog, request, [&](InputDialog& d) {
            shown = txtInfo(&d)->text();
            d.cmdOK_Click();
        }));
        QCOMPARE(shown, QStringLiteral("ABCDE")); // the caller's length limit
        QCOMPARE(request.text, QStringLiteral("ABCDE"));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("修改名称"));
    }

    void iconChoice() {
        const QList<QIcon> icons(7, QIcon());
        InputDialog dialog(InputDialogs::Kind::TextSortAndIcon, icons);
        InputDialogs::Request request{InputDialogs::Kind::TextSortAndIcon,
                                      QStringLiteral("名称"),
                                      QStringLiteral("增加抽签"),
                                      905,
                                      1,
                                      100,
                                      QStringLiteral("签"),
                                      1,
                                      4};
        int proposed = 0;
        QString lastCaption;
        QVERIFY(runDialog(dialog, request, [&](InputDialog& d) {
            proposed = imgCmbICON(&d)->currentIndex() + 1;
            lastCaption = imgCmbICON(&d)->itemText(imgCmbICON(&d)->count() - 1);
            imgCmbICON(&d)->setCurrentIndex(6);
            d.cmdOK_Click();
        }));
        QCOMPARE(proposed, 4);
        QCOMPARE(lastCaption, QStringLiteral("图标7"));
        QCOMPARE(request.icon, 7);
    }
};

QTEST_MAIN(tst_InputDialogs)
#include "tst_inputdialogs.moc"
