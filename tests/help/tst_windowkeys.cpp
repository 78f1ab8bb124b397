// Enter presses the button that has the keys, in every window with a default
// button and on the import wizard's pages: the default button takes Enter only
// where no other button has the keys.
#include "../exchange/ImportTemplate.h"
#include "../records/RecordsFixture.h"
#include "ApplicationSetup.h"
#include "Controls.h"
#include "DrawWindows.h"
#include "FileDialogs.h"
#include "Help.h"
#include "frmAbout.h"
#include "frmBackupData.h"
#include "frmInData.h"
#include "frmModiPwd.h"
#include "frmOutData.h"
#include "frmRand2.h"
#include "frmSelCol.h"
#include "frmSet.h"
#include "frmUsers.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

using Opener = std::function<QWidget*(RecordsFixture&)>;

struct WindowButtons {
    const char* name;
    Opener open;
    QString focused;    // the button given the keys
    QString defaultOne; // the window's default button, or none
};

QWidget* importWizardAtStep(RecordsFixture& f, int step) {
    auto* wizard = new frmInData(f.data.session(), f.window);
    for (int i = 1; i < step; ++i)
        control<QPushButton>(wizard, QStringLiteral("cmdNext"))->click();
    return wizard;
}

// The wizard on its last page after importing a workbook of one supplier: of a
// class the register holds (imported) or of none (failed).
QWidget* importWizardAfterImport(RecordsFixture& f, bool imported) {
    static QTemporaryDir folder;
    const QString path =
        fillTemplate(folder.path(), {imported ? QStringLiteral("供应商名称=新来的|大类=办公用品")
                                              : QStringLiteral("供应商名称=新来的|大类=家具")});
    auto* wizard = importWizardAtStep(f, 2);
    FileDialogs::setHandler([path](const FileDialogs::Request&) { return path; });
    control<QToolButton>(wizard, QStringLiteral("cmdInPath"))->click();
    FileDialogs::setHandler([](const FileDialogs::Request&) { return QString(); });
    control<QPushButton>(wizard, QStringLiteral("cmdNext"))->click();
    return wizard;
}

const QList<WindowButtons>& table() {
    static const QList<WindowButtons> rows = {
        {"backup: manual backup",
         [](RecordsFixture& f) -> QWidget* { return new frmBackupData(f.data.session(), f.window); },
         QStringLiteral("马上手动备份数据..."), QStringLiteral(" 保存(&O)")},
        {"backup: cancel",
         [](RecordsFixture& f) -> QWidget* { return new frmBackupData(f.data.session(), f.window); },
         QStringLiteral(" 取消(&C)"), QStringLiteral(" 保存(&O)")},
        {"settings: cancel",
         [](RecordsFixture& f) -> QWidget* { return new frmSet(f.data.session(), f.window, 0); },
         QStringLiteral(" 取 消(&C)"), QStringLiteral(" 确 定(&O)")},
        {"users: cancel an added account",
         [](RecordsFixture& f) -> QWidget* {
             auto* window = new frmUsers(f.data.session(), f.window);
             window->Add();
             return window;
         },
         QStringLiteral(" 取消(&C)"), QStringLiteral(" 确定(&O)")},
        {"password: cancel",
         [](RecordsFixture& f) -> QWidget* { return new frmModiPwd(f.data.session(), f.window); },
         QStringLiteral(" 取 消(&C)"), QStringLiteral(" 确 定(&O)")},
        {"export: cancel",
         [](RecordsFixture& f) -> QWidget* { return new frmOutData(f.data.session(), f.window); },
         QStringLiteral(" 取消(&C)"), QStringLiteral(" 确定(&O)")},
        {"columns: the defaults",
         [](RecordsFixture& f) -> QWidget* {
             return new frmSelCol(f.data.db(), QStringLiteral("admin"), f.window);
         },
         QStringLiteral(" 系统默认..."), QStringLiteral(" 确定(&O)")},
        {"about: licence", [](RecordsFixture& f) -> QWidget* { return new frmAbout({}, f.window); },
         QStringLiteral(" 使用协议(&C)"), QStringLiteral(" 确定(&O)")},
        {"draw: cancel",
         [](RecordsFixture& f) -> QWidget* {
             return new frmRand2(f.window, f.window->session(), drawHostOf(*f.window));
         },
         QStringLiteral(" 取 消(&C)"), QStringLiteral(" 确 定(&O)")},
        {"editor: cancel", [](RecordsFixture& f) -> QWidget* { return f.openModify(2); },
         QStringLiteral(" 取 消(&C)"), QStringLiteral(" 确 定(&O)")},
        {"import step 1: next", [](RecordsFixture& f) { return importWizardAtStep(f, 1); },
         QStringLiteral("下步(&N)"), QString()},
        {"import step 1: help", [](RecordsFixture& f) { return importWizardAtStep(f, 1); },
         QStringLiteral("帮助(&H)"), QString()},
        {"import step 1: cancel", [](RecordsFixture& f) { return importWizardAtStep(f, 1); },
         QStringLiteral("取消(&C)"), QString()},
        {"import step 2: next", [](RecordsFixture& f) { return importWizardAtStep(f, 2); },
         QStringLiteral("下步(&N)"), QString()},
        {"import step 2: previous", [](RecordsFixture& f) { return importWizardAtStep(f, 2); },
         QStringLiteral("上步(&P)"), QString()},
        {"import step 2: cancel", [](RecordsFixture& f) { return importWizardAtStep(f, 2); },
         QStringLiteral("取消(&C)"), QString()},
        {"import step 3, imported: finish",
         [](RecordsFixture& f) { return importWizardAfterImport(f, true); }, QStringLiteral("完成(&F)"),
         QString()},
        {"import step 3, failed: previous",
         [](RecordsFixture& f) { return importWizardAfterImport(f, false); }, QStringLiteral("上步(&P)"),
         QString()},
        {"import step 3, failed: cancel", [](RecordsFixture& f) { return importWizardAfterImport(f, false); },
         QStringLiteral("取消(&C)"), QString()},
    };
    return rows;
}

QPushButton* buttonWithText(const QWidget* window, const QString& text) {
    const QList<QPushButton*> buttons = window->findChildren<QPushButton*>();
    for (QPushButton* button : buttons) {
        if (button->text() == text && button->window() == window)
            return button;
    }
    return nullptr;
}

} // namespace

class tst_WindowKeys : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        setUpApplication(*qApp);
        RecordsFixture::registerWindows();
    }
    void cleanup() {
        FileDialogs::setHandler({});
        Help::setViewer({});
    }

    void enterPressesTheButtonWithTheKeys_data() {
        QTest::addColumn<int>("row");
        for (int row = 0; row < table().size(); ++row)
            QTest::newRow(table().at(row).name) << row;
    }
    void enterPressesTheButtonWithTheKeys() {
        QFETCH(int, row);
        const WindowButtons& rule = table().at(row);
        RecordsFixture f;
        // What the buttons open is answered at once: no dialog, no help page.
        FileDialogs::setHandler([](const FileDialogs::Request&) { return QString(); });
        Help::setViewer([](int, QWidget*) {});
        const QPointer<QWidget> window = rule.open(f);
        QVERIFY(window);
        window->show();
        QVERIFY(QTest::qWaitForWindowActive(window));
        QPushButton* button = buttonWithText(window, rule.focused);
        QVERIFY2(button && button->isEnabled(), qPrintable(rule.focused));
        QSignalSpy pressed(button, &QAbstractButton::clicked);
        std::unique_ptr<QSignalSpy> defaultPressed;
        if (!rule.defaultOne.isEmpty()) {
            QPushButton* defaultButton = buttonWithText(window, rule.defaultOne);
            QVERIFY2(defaultButton && defaultButton->isDefault(), qPrintable(rule.defaultOne));
            defaultPressed = std::make_unique<QSignalSpy>(defaultButton, &QAbstractButton::clicked);
        }
        button->setFocus(Qt::TabFocusReason);
        QCOMPARE(QApplication::focusWidget(), button);

        QTest::keyClick(button, Qt::Key_Return);
        QCOMPARE(pressed.count(), 1);
        if (defaultPressed)
            QCOMPARE(defaultPressed->count(), 0);
        if (window)
            window->close();
    }

    // While an import runs the keys are on 取消, and Enter there asks as a click
    // does: 是 stops the import and closes the wizard, 否 lets it go on. No other
    // button is pressed.
    void enterOnCancelWhileImporting_data() {
        QTest::addColumn<bool>("quit");
        QTest::newRow("是") << true;
        QTest::newRow("否") << false;
    }
    void enterOnCancelWhileImporting() {
        QFETCH(bool, quit);
        RecordsFixture f;
        const qint64 before = supplierCount();
        QStringList rows;
        for (int i = 1; i <= 600; ++i)
            rows << QStringLiteral("供应商名称=第%1家|大类=办公用品").arg(i);
        QTemporaryDir folder;
        const QString path = fillTemplate(folder.path(), rows);
        frmInData wizard(f.data.session(), f.window);
        wizard.show();
        QVERIFY(QTest::qWaitForWindowActive(&wizard));
        auto* next = control<QPushButton>(&wizard, QStringLiteral("cmdNext"));
        auto* cancel = control<QPushButton>(&wizard, QStringLiteral("cmdCancel"));
        next->click();
        FileDialogs::setHandler([&path](const FileDialogs::Request&) { return path; });
        control<QToolButton>(&wizard, QStringLiteral("cmdInPath"))->click();
        next->setFocus(Qt::TabFocusReason);
        QSignalSpy nextPressed(next, &QAbstractButton::clicked);
        QSignalSpy cancelPressed(cancel, &QAbstractButton::clicked);
        QSignalSpy previousPressed(control<QPushButton>(&wizard, QStringLiteral("cmdPrevious")),
                                   &QAbstractButton::clicked);
        QSignalSpy helpPressed(control<QPushButton>(&wizard, QStringLiteral("cmdHelp")),
                               &QAbstractButton::clicked);
        QWidget* keysWhileRunning = nullptr;
        connect(control<QProgressBar>(&wizard, QStringLiteral("ProgressBar")), &QProgressBar::valueChanged,
                &wizard, [&](int percent) {
                    if (percent == 0 || keysWhileRunning)
                        return;
                    keysWhileRunning = QApplication::focusWidget();
                    if (!keysWhileRunning)
                        return;
                    f.boxes.queueAnswer(quit ? QMessageBox::Yes : QMessageBox::No);
                    QTest::keyClick(keysWhileRunning, Qt::Key_Return);
                });
        next->click(); // the import runs until it ends or stops
        QCOMPARE(keysWhileRunning, cancel);
        QCOMPARE(cancelPressed.count(), 1);
        QCOMPARE(nextPressed.count(), 1); // the click that started the import
        QCOMPARE(previousPressed.count(), 0);
        QCOMPARE(helpPressed.count(), 0);
        QCOMPARE(f.boxes.texts(), QStringList{QStringLiteral("确实要退出导入数据向导吗？")});
        QCOMPARE(wizard.isVisible(), !quit);
        QCOMPARE(supplierCount(), before + (quit ? 0 : rows.size()));
    }

    // Enter on the manual backup with a backup folder filled in asks where to
    // save the backup; the folder setting is not stored and the window stays.
    void enterOnTheManualBackupStoresNothing() {
        RecordsFixture f;
        QTemporaryDir folder;
        const auto storedPath = [&f] {
            return f.data.db()
                .query(QStringLiteral("SELECT BackupPath FROM publicSet"))
                .text(0, "BackupPath");
        };
        const QString before = storedPath();
        frmBackupData window(f.data.session(), f.window);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        control<QLineEdit>(&window, QStringLiteral("txtPath"))->setText(folder.path());
        QList<FileDialogs::Kind> asked;
        FileDialogs::setHandler([&asked](const FileDialogs::Request& request) {
            asked << request.kind;
            return QString(); // the user cancels the save dialog
        });
        QPushButton* backup = buttonWithText(&window, QStringLiteral("马上手动备份数据..."));
        backup->setFocus(Qt::TabFocusReason);
        QTest::keyClick(backup, Qt::Key_Return);
        QCOMPARE(asked, QList<FileDialogs::Kind>{FileDialogs::Kind::SaveFile});
        QVERIFY(f.boxes.shown().isEmpty());
        QVERIFY(window.isVisible());
        QCOMPARE(window.result(), 0);
        QCOMPARE(storedPath(), before);
    }
};

QTEST_MAIN(tst_WindowKeys)
#include "tst_windowkeys.moc"
