// Enter presses the button that has the keys, in every window with a default
// button and on the import wizard's pages: the default button takes Enter only
// where no other button has the keys. A held key acts once, a button pressed by
// keys keeps them, and a window that sees its keys first gets Enter first.
#include "../exchange/ImportTemplate.h"
#include "../records/RecordsFixture.h"
#include "ApplicationSetup.h"
#include "Controls.h"
#include "DrawWindows.h"
#include "FileDialogs.h"
#include "Help.h"
#include "SettingsPages.h"
#include "frmAbout.h"
#include "frmBackupData.h"
#include "frmInData.h"
#include "frmModiPwd.h"
#include "frmOutData.h"
#include "frmRand2.h"
#include "frmResult.h"
#include "frmSelCol.h"
#include "frmSet.h"
#include "frmUsers.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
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

// Where a held key lands: a list row in a dialog with a default button, the
// wizard's 下步 on its first page, a message box's default button.
enum class HeldPlace { ListRow, WizardNext, Box };

// A dialog whose list has the keys: Enter there runs the default button, Esc closes.
QDialog* listWithDefaultButton(QWidget* owner) {
    auto* dialog = new QDialog(owner);
    auto* layout = new QVBoxLayout(dialog);
    auto* list = new QListWidget;
    list->addItems({QStringLiteral("华信纸业"), QStringLiteral("得力文具")});
    list->setCurrentRow(0);
    layout->addWidget(list);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    layout->addWidget(buttons);
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    list->setFocus();
    return dialog;
}

QDialog* heldPlace(HeldPlace place, RecordsFixture& f) {
    switch (place) {
    case HeldPlace::ListRow:
        return listWithDefaultButton(f.window);
    case HeldPlace::WizardNext: {
        auto* wizard = new frmInData(f.data.session(), f.window);
        control<QPushButton>(wizard, QStringLiteral("cmdNext"))->setFocus();
        return wizard;
    }
    case HeldPlace::Box:
        return MessageBox::makeBox({QStringLiteral("确实要退出导入数据向导吗？"),
                                    QMessageBox::Yes | QMessageBox::No, MessageBox::Icon::Question,
                                    QStringLiteral("退出"), QMessageBox::Yes},
                                   f.window)
            .release();
    }
    return nullptr;
}

QString keyText(Qt::Key key) {
    switch (key) {
    case Qt::Key_Space:
        return QStringLiteral(" ");
    case Qt::Key_Escape:
        return QStringLiteral("\x1b");
    default:
        return QStringLiteral("\r");
    }
}

// The repeats of a key held down, as the window system sends them.
void sendRepeats(QWidget* receiver, Qt::Key key, int repeats) {
    for (int i = 0; i < repeats; ++i) {
        QTest::simulateEvent(receiver, true, key, Qt::NoModifier, keyText(key), true);
        QTest::simulateEvent(receiver, false, key, Qt::NoModifier, keyText(key), true);
    }
}

// A key held down as an X server repeats it when the platform cannot tell: a press,
// then pairs of a release and a press of one timestamp, none marked as a repeat.
void sendUnmarkedHold(QWidget* receiver, Qt::Key key, int repeats) {
    quint64 time = 1000;
    const auto send = [&](QEvent::Type type) {
        QKeyEvent event(type, key, Qt::NoModifier, keyText(key));
        event.setTimestamp(time);
        QApplication::sendEvent(receiver, &event);
    };
    send(QEvent::KeyPress);
    for (int i = 0; i < repeats; ++i) {
        time += 40;
        send(QEvent::KeyRelease);
        send(QEvent::KeyPress);
    }
    time += 25;
    send(QEvent::KeyRelease);
}

// Counts what a window does: every button of it pressed, and its closing.
class WindowActions {
public:
    explicit WindowActions(QDialog* window) {
        const QList<QAbstractButton*> buttons = window->findChildren<QAbstractButton*>();
        for (QAbstractButton* button : buttons)
            QObject::connect(button, &QAbstractButton::clicked, &m_context, [this] { ++m_count; });
        QObject::connect(window, &QDialog::finished, &m_context, [this] { ++m_count; });
    }
    int count() const { return m_count; }

private:
    QObject m_context;
    int m_count = 0;
};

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

    // A held Enter, Space or Esc acts once: its repeats press no button, run no
    // default and close nothing, and a press of its own afterwards acts as ever.
    void heldKeyActsOnce_data() {
        QTest::addColumn<HeldPlace>("place");
        QTest::addColumn<Qt::Key>("key");
        QTest::addColumn<bool>("pressActs");
        const struct {
            const char* name;
            HeldPlace place;
        } places[] = {{"list row", HeldPlace::ListRow},
                      {"wizard's next", HeldPlace::WizardNext},
                      {"box", HeldPlace::Box}};
        const struct {
            const char* name;
            Qt::Key key;
        } keys[] = {{"Enter", Qt::Key_Return}, {"Space", Qt::Key_Space}, {"Esc", Qt::Key_Escape}};
        for (const auto& place : places) {
            for (const auto& key : keys) {
                // Space on a list row selects; it presses nothing even once.
                const bool acts = !(place.place == HeldPlace::ListRow && key.key == Qt::Key_Space);
                QTest::addRow("%s: %s", place.name, key.name) << place.place << key.key << acts;
            }
        }
    }
    void heldKeyActsOnce() {
        QFETCH(HeldPlace, place);
        QFETCH(Qt::Key, key);
        QFETCH(bool, pressActs);
        RecordsFixture f;
        const std::unique_ptr<QDialog> window(heldPlace(place, f));
        window->show();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        QWidget* keys = QApplication::focusWidget();
        QVERIFY(keys && keys->window() == window.get());
        WindowActions actions(window.get());

        sendRepeats(keys, key, 12);
        QCOMPARE(actions.count(), 0);
        QVERIFY(window->isVisible());

        QTest::keyClick(keys, key);
        QCOMPARE(actions.count() > 0, pressActs);
        QVERIFY(f.boxes.shown().isEmpty());
    }

    // The same when the repeats come unmarked, as releases and presses of one
    // timestamp: the held key does what one press does.
    void unmarkedRepeatsActOnce_data() { heldKeyActsOnce_data(); }
    void unmarkedRepeatsActOnce() {
        QFETCH(HeldPlace, place);
        QFETCH(Qt::Key, key);
        const auto actionsOf = [&](const std::function<void(QWidget*)>& press) {
            RecordsFixture f;
            const std::unique_ptr<QDialog> window(heldPlace(place, f));
            window->show();
            if (!QTest::qWaitForWindowActive(window.get()))
                return -1;
            WindowActions actions(window.get());
            press(QApplication::focusWidget());
            return actions.count();
        };
        const int once = actionsOf([&](QWidget* keys) { QTest::keyClick(keys, key); });
        const int held = actionsOf([&](QWidget* keys) { sendUnmarkedHold(keys, key, 12); });
        QVERIFY(once >= 0);
        QCOMPARE(held, once);
    }

    // Enter on 下步 with no file chosen opens the warning; the key still held
    // (its repeats, then its release) leaves the box open for the user to read.
    void aKeyThatOpenedABoxNeverClosesIt() {
        RecordsFixture f;
        frmInData wizard(f.data.session(), f.window);
        wizard.show();
        QVERIFY(QTest::qWaitForWindowActive(&wizard));
        auto* next = control<QPushButton>(&wizard, QStringLiteral("cmdNext"));
        next->click();
        next->setFocus(Qt::TabFocusReason);
        QStringList shown;
        bool openThroughTheKey = false;
        MessageBox::setHandler([&](const MessageBox::Request& request) {
            shown << request.text;
            const std::unique_ptr<QMessageBox> box = MessageBox::makeBox(request, &wizard);
            QTimer::singleShot(0, box.get(), [&, box = box.get()] {
                // On its button and on the box itself, whose default button takes Enter.
                QWidget* keys = box->focusWidget() ? box->focusWidget() : box;
                sendRepeats(keys, Qt::Key_Return, 12);
                sendRepeats(box, Qt::Key_Return, 12);
                QTest::simulateEvent(keys, false, Qt::Key_Return, Qt::NoModifier, keyText(Qt::Key_Return),
                                     false);
                openThroughTheKey = box->isVisible();
                box->done(QMessageBox::Ok); // read, then closed
            });
            return QMessageBox::StandardButton(box->exec());
        });
        QTest::simulateEvent(next, true, Qt::Key_Return, Qt::NoModifier, keyText(Qt::Key_Return), false);
        QCOMPARE(shown, QStringList{QStringLiteral("请先浏览要导入的模版文件的路径！")});
        QVERIFY(openThroughTheKey);
        QCOMPARE(wizard.currStep, 2);
    }

    // 下步 pressed by keys keeps them, also once 上步 had them and was disabled
    // under them: Enter after Enter moves the wizard on, from page 1 to the import.
    void theWizardByKeysFromPageOneToTheImport() {
        RecordsFixture f;
        const qint64 before = supplierCount();
        QTemporaryDir folder;
        const QString path = fillTemplate(folder.path(), {QStringLiteral("供应商名称=新来的|大类=办公用品")});
        frmInData wizard(f.data.session(), f.window);
        wizard.show();
        QVERIFY(QTest::qWaitForWindowActive(&wizard));
        auto* next = control<QPushButton>(&wizard, QStringLiteral("cmdNext"));
        auto* previous = control<QPushButton>(&wizard, QStringLiteral("cmdPrevious"));
        next->setFocus(Qt::TabFocusReason);
        QTest::keyClick(next, Qt::Key_Return);
        QCOMPARE(wizard.currStep, 2);
        QCOMPARE(QApplication::focusWidget(), next);

        // Back by keys: 上步 is disabled under them on page 1.
        previous->setFocus(Qt::TabFocusReason);
        QTest::keyClick(previous, Qt::Key_Space);
        QCOMPARE(wizard.currStep, 1);
        QTRY_VERIFY(QApplication::focusWidget() && QApplication::focusWidget() != previous);
        QWidget* keys = QApplication::focusWidget();
        QCOMPARE(keys, next);

        QTest::keyClick(keys, Qt::Key_Return);
        QCOMPARE(wizard.currStep, 2);
        // The rules place the keys one turn later.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        QCOMPARE(QApplication::focusWidget(), next);

        // The file chosen, cancelled once: the keys are back on the browse button, the path kept.
        auto* browse = control<QToolButton>(&wizard, QStringLiteral("cmdInPath"));
        FileDialogs::setHandler([&path](const FileDialogs::Request&) { return path; });
        browse->click();
        FileDialogs::setHandler([](const FileDialogs::Request&) { return QString(); });
        browse->setFocus(Qt::TabFocusReason);
        QTest::keyClick(browse, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), browse);
        QCOMPARE(control<QLineEdit>(&wizard, QStringLiteral("txtInPath"))->text(), path);

        next->setFocus(Qt::TabFocusReason);
        QTest::keyClick(next, Qt::Key_Return);
        QCOMPARE(wizard.currStep, 3);
        QCOMPARE(supplierCount(), before + 1);
        QVERIFY(f.boxes.shown().isEmpty());
    }

    // The result window sees its keys before the rule for focused buttons: Enter
    // with the keys on the small settings button saves the draw.
    void resultWindowSavesOnEnterFromTheSettingsButton() {
        RecordsFixture f;
        const auto projects = [&f] {
            return f.data.db().query(QStringLiteral("SELECT COUNT(*) AS n FROM Project")).integer(0, "n");
        };
        const qint64 before = projects();
        // The settings link is enabled once a settings window is there to open.
        SettingsPages::registerOpener([](QWidget*, const Session&, int) {});
        frmResult window(f.window, f.window->session(), QString(), DrawMode::New);
        const RecordSet supplier = f.data.db().query(QStringLiteral("SELECT * FROM Supplier WHERE ID = 1"));
        window.addSupplierRow(supplier, 0);
        window.finishFill();
        window.setDrawnSuppliers({1});
        window.setDrawConditions({});
        control<QLineEdit>(&window, QStringLiteral("txtTitle"))->setText(QStringLiteral("办公椅"));
        control<QLineEdit>(&window, QStringLiteral("txtPrjNo"))->setText(QStringLiteral("ZB-12"));
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        auto* settings = control<QPushButton>(&window, QStringLiteral("cmdSet"));
        QVERIFY(settings->isEnabled());
        QSignalSpy settingsPressed(settings, &QAbstractButton::clicked);
        settings->setFocus(Qt::TabFocusReason);

        QTest::keyClick(settings, Qt::Key_Return);
        QCOMPARE(settingsPressed.count(), 0);
        QCOMPARE(projects(), before + 1);
        QTRY_VERIFY(!window.isVisible());
        QCOMPARE(window.result(), int(QDialog::Accepted));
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
