/*
 * Exercises the history window's project commands (edit, supplementary draw and advanced search)
 * end to end against the test database, and also calls ProjectStore::save directly. The windows
 * these commands open may be modal, so a test arms whenResultShown or whenDrawShown before running
 * the command. The timer callback then acts from inside the window's own event loop, and the
 * command returns once that window has closed. Small helpers read the Project and P_S rows
 * directly to check what was stored, and cleanup waits until no history window remains, so each
 * test starts without one.
 */
#include "AppState.h"
#include "Controls.h"
#include "HistoryFixture.h"
#include "ListView.h"
#include "OptionalDateEdit.h"
#include "ProjectRows.h"
#include "ProjectStore.h"
#include "RandomSource.h"
#include "Session.h"
#include "TestDataFile.h"
#include "frmHistorySearch.h"
#include "frmRand2.h"
#include "frmResult.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QTimeEdit>
#include <QTimer>
#include <QtTest>
#include <functional>

// The project edit, the supplementary draw and the advanced project search,
// run from the history window over the test register (suppliers 1 to 4 enabled).
class tst_ProjectEdit : public QObject {
    Q_OBJECT

    SeededRandomSource m_random{20261214};

    // Runs `act` on the window `find` returns once it is shown; the window may be modal.
    template <typename Window>
    static void whenShown(std::function<Window*()> find, std::function<void(Window*)> act) {
        // The timer is heap-allocated with no parent because it must outlive this call: a modal
        // window is shown inside its own event loop, after whenShown has already returned.
        auto* poll = new QTimer;
        QObject::connect(poll, &QTimer::timeout, [poll, find, act] {
            Window* window = find();
            // The timer polls every 10 ms until the window exists and is visible.
            if (!window || !window->isVisible())
                return;
            // Stopping the timer and scheduling its deletion before act runs means that a nested
            // event loop started by act cannot fire this callback a second time.
            poll->stop();
            poll->deleteLater();
            act(window);
        });
        poll->start(10);
    }
    // Each call arms a one-shot watcher; a callback may arm another one, as the supplementary draw
    // does for its result window.
    static void whenResultShown(std::function<void(frmResult*)> act) {
        whenShown<frmResult>([] { return frmResult::instance(); }, std::move(act));
    }
    static void whenDrawShown(std::function<void(frmRand2*)> act) {
        whenShown<frmRand2>([] { return frmRand2::instance(); }, std::move(act));
    }

    // Inserts a P_S row with only the project and supplier set, which the tests use to mark a
    // supplier as already drawn.
    static void addDrawn(const QString& prjNo, qint64 supplier) {
        TestDataFile::current().db().execute(
            QStringLiteral("INSERT INTO P_S (Project, Supplier) VALUES (?, ?)"), {prjNo, supplier});
    }
    // Selects every column of the project and returns the named one from the first row.
    static QString column(const QString& prjNo, const QString& name) {
        return TestDataFile::current()
            .db()
            .query(QStringLiteral("SELECT * FROM Project WHERE prjNo = ?"), {prjNo})
            .text(0, name);
    }
    // The ORDER BY makes the returned list comparable with sorted expected lists.
    static QList<qint64> drawnSuppliers(const QString& prjNo) {
        QList<qint64> ids;
        TestDataFile::current().db().forEachRow(
            QStringLiteral("SELECT Supplier FROM P_S WHERE Project = ? ORDER BY Supplier"), {prjNo},
            [&ids](const QVariantList& row) { ids << row.at(0).toLongLong(); });
        return ids;
    }
    // Setting Confirm to 1 is how these tests archive a project.
    static void archive(const QString& prjNo) {
        TestDataFile::current().db().execute(QStringLiteral("UPDATE Project SET Confirm = 1 WHERE prjNo = ?"),
                                             {prjNo});
    }

private slots:
    void initTestCase() {
        MainWindowFixture::registerAllWindows();
        registerHistoryWindows();
    }
    // Installs the member's seeded source for every test, so draws use it instead of the default
    // source.
    void init() { RandomSource::setInstance(&m_random); }
    void cleanup() {
        // The source is uninstalled before the window closes, so no later code draws from a source
        // the test no longer vouches for.
        RandomSource::setInstance(nullptr);
        if (frmHistory* window = frmHistory::instance())
            window->close();
        QTRY_VERIFY(!frmHistory::instance());
    }

    void editShowsTheStoredProjectAndTheHistoryShowsTheChange() {
        HistoryFixture f;
        // P1 has a blank place, a null time and custom fields 3 and 7, which is why its edit
        // window opens with both ticks cleared.
        ProjectRows::addProject("P1", "旧名称", false, " ", QVariant(), "admin", "2024-01-01 08:00:00",
                                {"3=三", "7=七"});
        ProjectRows::addProject("P2", "第二个", false, "会议室", "2024-05-01 09:30:00", "admin",
                                "2024-01-01 09:00:00");
        addDrawn("P1", 2);
        frmHistory* window = f.open();
        window->highlightRow(2); // P1, the older project
        QCOMPARE(window->currentProjectNumber(), QStringLiteral("P1"));

        // The flag shows that the callback ran; because runCommand blocks while the result window
        // is open, it is checked only after the command returns.
        bool shown = false;
        whenResultShown([&](frmResult* result) {
            shown = true;
            QCOMPARE(result->mode(), DrawMode::ModifyProject);
            QCOMPARE(result->windowTitle(), QStringLiteral("修改项目信息"));
            QVERIFY(result->alreadySave);
            QVERIFY(!control<ListView>(result, "lstView")->isVisible());
            QCOMPARE(result->prjNO, QStringLiteral("P1"));
            QVERIFY(control<QLineEdit>(result, "txtPrjNo")->isEnabled());
            QCOMPARE(control<QLineEdit>(result, "txtTitle")->text(), QStringLiteral("旧名称"));
            QVERIFY(!control<QCheckBox>(result, "chkAddr")->isChecked());
            QCOMPARE(control<QComboBox>(result, "comAddr")->currentText(), QString());
            QVERIFY(!control<QCheckBox>(result, "chkTime")->isChecked());
            // Of fields 1 to 12, only 3 and 7 carry text, which matches the "3=三" and "7=七"
            // entries given to addProject.
            for (int i = 1; i <= 12; ++i) {
                const QString expected = i == 3 ? "三" : i == 7 ? "七" : "";
                QCOMPARE(control<QLineEdit>(result, "txtF", i)->text(), expected);
            }
            control<QLineEdit>(result, "txtTitle")->setText(QStringLiteral("新名称"));
            // The number is typed in lower case, and the list later shows P1-NEW, so the saved
            // number ends up in upper case.
            control<QLineEdit>(result, "txtPrjNo")->setText(QStringLiteral("p1-new"));
            control<QCheckBox>(result, "chkTime")->setChecked(true);
            control<QDateEdit>(result, "DTDate")->setDate(QDate(2024, 6, 1));
            control<QTimeEdit>(result, "DTTime")->setTime(QTime(14, 30));
            result->Save();
        });
        window->runCommand(frmHistory::ProjectCommand::Modify);
        QVERIFY(shown);
        QVERIFY(!frmResult::instance());
        // The re-read list shows P1-NEW as row 2 with its new name in column 1. The date and time
        // are combined into pbTime, field 7 is kept, and the drawn supplier follows the new
        // number.
        QCOMPARE(HistoryFixture::listed(window), (QStringList{"P2", "P1-NEW"}));
        QCOMPARE(ListSteps::cellText(HistoryFixture::list(window), 2, 1), QStringLiteral("新名称"));
        QCOMPARE(column("P1-NEW", "pbTime"), QStringLiteral("2024-06-01 14:30:00"));
        QCOMPARE(column("P1-NEW", "P_Field7"), QStringLiteral("七"));
        QCOMPARE(drawnSuppliers("P1-NEW"), QList<qint64>{2});

        // A project with a place and a time opens with both ticked.
        window->highlightRow(1);
        whenResultShown([](frmResult* result) {
            QVERIFY(control<QCheckBox>(result, "chkAddr")->isChecked());
            QCOMPARE(control<QComboBox>(result, "comAddr")->currentText(), QStringLiteral("会议室"));
            QVERIFY(control<QCheckBox>(result, "chkTime")->isChecked());
            QCOMPARE(control<QDateEdit>(result, "DTDate")->date(), QDate(2024, 5, 1));
            QCOMPARE(control<QTimeEdit>(result, "DTTime")->time(), QTime(9, 30));
            result->reject(); // a project edit closes without asking
        });
        // Clearing the recorder lets the empty comparison below prove that rejecting the edit
        // raised no message.
        f.main.boxes.clear();
        window->runCommand(frmHistory::ProjectCommand::Modify);
        QVERIFY(!frmResult::instance());
        QCOMPARE(f.main.boxes.texts(), QStringList());
        // The reject left the stored name untouched.
        QCOMPARE(column("P2", "Name"), QStringLiteral("第二个"));
    }

    // With no row listed, both commands do nothing, not even show a message. With a listed row
    // whose project has since been deleted, each command gives the same not-found message, two in
    // total.
    void noRowOrAGoneProjectOpensNothing() {
        HistoryFixture f;
        frmHistory* window = f.open();
        for (frmHistory::ProjectCommand command :
             {frmHistory::ProjectCommand::Modify, frmHistory::ProjectCommand::ReSupplier})
            window->runCommand(command);
        QCOMPARE(f.main.boxes.texts(), QStringList());

        f.addProject(QStringLiteral("P1"), QStringLiteral("项目"));
        qint64 page = 1;
        // Reads the first page again so that the newly added P1 becomes row 1.
        window->showList(page);
        window->highlightRow(1);
        f.main.data.db().execute(QStringLiteral("DELETE FROM Project"));
        for (frmHistory::ProjectCommand command :
             {frmHistory::ProjectCommand::Modify, frmHistory::ProjectCommand::ReSupplier})
            window->runCommand(command);
        QCOMPARE(f.main.boxes.texts(), QStringList(2, QStringLiteral("没有找到相关的项目信息！")));
        QVERIFY(!frmResult::instance() && !frmRand2::instance());
    }

    // The stored row decides: a project archived after the list was read is refused too.
    void archivedProjectIsRefusedByBothCommands_data() {
        // Produces four rows: each command once with a project that is archived when listed, and
        // once with one archived only after the list was read.
        QTest::addColumn<frmHistory::ProjectCommand>("command");
        QTest::addColumn<bool>("archivedAfterListing");
        const std::pair<const char*, frmHistory::ProjectCommand> commands[] = {
            {"modify", frmHistory::ProjectCommand::Modify},
            {"supplement", frmHistory::ProjectCommand::ReSupplier}};
        for (const auto& [name, command] : commands) {
            QTest::addRow("%s, listed archived", name) << command << false;
            QTest::addRow("%s, archived meanwhile", name) << command << true;
        }
    }
    void archivedProjectIsRefusedByBothCommands() {
        QFETCH(frmHistory::ProjectCommand, command);
        QFETCH(bool, archivedAfterListing);
        HistoryFixture f;
        // The third argument is !archivedAfterListing; in the other case the row is archived only
        // after the window has read the list, so only the stored row can reveal it.
        f.addProject(QStringLiteral("P1"), QStringLiteral("项目"), !archivedAfterListing);
        frmHistory* window = f.open();
        window->highlightRow(1);
        if (archivedAfterListing)
            archive(QStringLiteral("P1"));
        window->runCommand(command);
        QCOMPARE(f.main.boxes.texts(), QStringList{"项目已经归档，不允许再修改项目的任何信息！"});
        QCOMPARE(f.main.boxes.shown().first().icon, MessageBox::Icon::Information);
        QVERIFY(!frmResult::instance() && !frmRand2::instance());
    }

    // Archived while the result window is open: its save is refused, writes
    // nothing, and the refusal holds when the window is opened again.
    void saveIntoAProjectArchivedMeanwhileIsRefused_data() {
        // The integer is cast to DrawMode; the row names pair 1 with the supplementary draw and 2
        // with the project edit.
        QTest::addColumn<int>("mode");
        QTest::newRow("supplementary draw") << 1;
        QTest::newRow("project edit") << 2;
    }
    void saveIntoAProjectArchivedMeanwhileIsRefused() {
        QFETCH(int, mode);
        HistoryFixture f;
        f.addProject(QStringLiteral("P1"), QStringLiteral("项目"));
        // The draft would rename P1 to P2 and link suppliers 1 and 2. Because P1 is archived
        // first, save must return ProjectArchived and leave Name, P_S and rndCondition unchanged.
        ProjectStore::Draft draft;
        draft.mode = DrawMode(mode);
        draft.number = QStringLiteral("P2");
        draft.oldNumber = QStringLiteral("P1");
        draft.title = QStringLiteral("改过的");
        draft.place = QStringLiteral(" ");
        draft.suppliers = {1, 2};
        archive(QStringLiteral("P1"));
        const QDateTime now(QDate(2024, 7, 1), QTime(8, 0));
        QCOMPARE(ProjectStore::save(f.main.data.db(), draft, now, QStringLiteral("admin")),
                 ProjectStore::Outcome::ProjectArchived);
        QCOMPARE(column("P1", "Name"), QStringLiteral("项目"));
        QCOMPARE(f.main.data.db().query(QStringLiteral("SELECT count(*) AS n FROM P_S")).integer(0, "n"), 0);
        QCOMPARE(
            f.main.data.db().query(QStringLiteral("SELECT count(*) AS n FROM rndCondition")).integer(0, "n"),
            0);

        // The same through the window: a clear refusal, the window stays open.
        f.main.data.db().execute(QStringLiteral("UPDATE Project SET Confirm = 0"));
        // The result window is built directly in the mode under test, against the fixture's
        // session, with no parent.
        frmResult result(nullptr, f.main.data.session(), QString(), DrawMode(mode));
        result.prjNO = QStringLiteral("P1");
        control<QLineEdit>(result, "txtPrjNo")->setText(QStringLiteral("P1"));
        control<QLineEdit>(result, "txtTitle")->setText(QStringLiteral("改过的"));
        // alreadySave is true only for the edit mode, and the check after the refused save shows
        // that the flag was left as it was.
        result.alreadySave = mode == 2;
        // The archive happens after the window has been filled, so only the save itself can notice
        // it.
        archive(QStringLiteral("P1"));
        result.Save();
        QCOMPARE(f.main.boxes.texts(), QStringList{"项目已经归档，不允许再修改项目的任何信息！"});
        QCOMPARE(column("P1", "Name"), QStringLiteral("项目"));
        QCOMPARE(result.alreadySave, mode == 2);
        f.main.boxes.clear();
        // The history list, read again, shows the project archived, and the command refuses it.
        frmHistory* window = f.open();
        window->highlightRow(1);
        // ArchivedRole on row 1 carries the archive state that the list read from the stored row.
        QVERIFY(ListSteps::rowData(HistoryFixture::list(window), 1, frmHistory::ArchivedRole).toBool());
        window->runCommand(mode == 1 ? frmHistory::ProjectCommand::ReSupplier
                                     : frmHistory::ProjectCommand::Modify);
        QCOMPARE(f.main.boxes.texts(), QStringList{"项目已经归档，不允许再修改项目的任何信息！"});
    }

    // Three suppliers added to a project that holds supplier 1; a further draw finds none left.
    void supplementaryDrawAddsSuppliersAndExcludesThemNextTime() {
        // Supplier 1 is already drawn for ZB-9 and suppliers 1 to 4 are enabled. Drawing three
        // must therefore pick exactly 2, 3 and 4, and a later draw of one finds zero candidates.
        HistoryFixture f;
        ProjectRows::addProject("ZB-9", "食堂设备采购", false, "三楼会议室", "2024-05-01 09:30:00", "admin",
                                "2024-01-01 08:00:00", {"2=公开招标"});
        addDrawn("ZB-9", 1);
        frmHistory* window = f.open();
        window->highlightRow(1);

        QStringList captions;
        QList<qint64> picked;
        // Inside the draw window the count is set to 3 and cmdOK starts the rolling. A result
        // watcher is armed, and cmdStop opens the result window, whose callback collects the picks
        // and saves.
        whenDrawShown([&](frmRand2* draw) {
            captions << draw->windowTitle();
            QCOMPARE(draw->mode(), DrawMode::Supplementary);
            QCOMPARE(draw->supplementedProject(), QStringLiteral("ZB-9"));
            control<QLineEdit>(draw, "txtNum")->setText(QStringLiteral("3"));
            draw->cmdOK_Click();
            QVERIFY(draw->isRolling());
            // The watcher is armed before cmdStop_Click because the result window may open,
            // modally, inside that call.
            whenResultShown([&](frmResult* result) {
                captions << result->windowTitle();
                QCOMPARE(result->prjNO, QStringLiteral("ZB-9"));
                QCOMPARE(control<QLineEdit>(result, "txtPrjNo")->text(), QStringLiteral("ZB-9"));
                // The number box is disabled for a supplementary draw, which keeps the saved picks
                // attached to ZB-9.
                QVERIFY(!control<QLineEdit>(result, "txtPrjNo")->isEnabled());
                QCOMPARE(control<QLineEdit>(result, "txtTitle")->text(), QStringLiteral("食堂设备采购"));
                QCOMPARE(control<QComboBox>(result, "comAddr")->currentText(), QStringLiteral("三楼会议室"));
                QCOMPARE(control<QTimeEdit>(result, "DTTime")->time(), QTime(9, 30));
                QCOMPARE(control<QLineEdit>(result, "txtF", 2)->text(), QStringLiteral("公开招标"));
                // Each listed supplier's id is held in Qt::UserRole of column 0.
                for (int row = 0; row < control<ListView>(result, "lstView")->topLevelItemCount(); ++row)
                    picked << control<ListView>(result, "lstView")
                                  ->topLevelItem(row)
                                  ->data(0, Qt::UserRole)
                                  .toLongLong();
                result->Save();
            });
            draw->cmdStop_Click();
        });
        window->runCommand(frmHistory::ProjectCommand::ReSupplier);
        // The second caption carries the count of suppliers picked, here 3.
        QCOMPARE(captions, (QStringList{"随机抽签 - 补抽 ZB-9", "补抽供应商『共选出:3个』"}));
        // The order of the list is not part of the check, so the picks are sorted first.
        std::sort(picked.begin(), picked.end());
        QCOMPARE(picked, (QList<qint64>{2, 3, 4}));
        QCOMPARE(drawnSuppliers("ZB-9"), (QList<qint64>{1, 2, 3, 4}));
        QCOMPARE(f.main.boxes.texts(), QStringList{"补抽完成，信息已保存。"});
        QVERIFY(!frmRand2::instance());
        // Saving the supplementary draw kept the existing custom field 2.
        QCOMPARE(column("ZB-9", "P_Field2"), QStringLiteral("公开招标"));

        f.main.boxes.clear();
        // With no candidates left, cmdOK does not start rolling and shows the shortfall message
        // instead; reject then closes the draw.
        whenDrawShown([](frmRand2* draw) {
            control<QLineEdit>(draw, "txtNum")->setText(QStringLiteral("1"));
            draw->cmdOK_Click();
            QVERIFY(!draw->isRolling());
            draw->reject();
        });
        window->runCommand(frmHistory::ProjectCommand::ReSupplier);
        QCOMPARE(f.main.boxes.texts(),
                 QStringList{"符合条件的供应商数 0 小于您想抽取的供应商数 1，请重新选择抽取条件。"});
        QCOMPARE(drawnSuppliers("ZB-9").size(), 4);
    }

    void searchDialogHandsItsConditionsToTheList() {
        HistoryFixture f;
        ProjectRows::addSearchProjects();
        frmHistory* window = f.open();
        window->runCommand(frmHistory::ProjectCommand::SeniorSearch);
        frmHistorySearch* search = frmHistorySearch::instance();
        QVERIFY(search && search->isVisible());
        QVERIFY(window->seniorSearchOpened);
        QCOMPARE(search->windowTitle(), QStringLiteral("高级搜索"));

        // An evaluation-time range of one day (its end counts whole) and a custom field.
        control<OptionalDateEdit>(search, "D_3")->setDate(QDate(2024, 3, 10));
        control<OptionalDateEdit>(search, "D_3")->setChecked(true);
        control<OptionalDateEdit>(search, "D_4")->setDate(QDate(2024, 3, 10));
        control<OptionalDateEdit>(search, "D_4")->setChecked(true);
        // Both values carry outer spaces and a quote.
        control<QLineEdit>(search, "txtF", 1)->setText(QStringLiteral(" 询'价 "));
        control<QLineEdit>(search, "txtNo")->setText(QStringLiteral(" zb' "));
        search->cmdOk_Click();
        // Only ZB-002 matches the one-day evaluation range, the custom field and the number.
        QCOMPARE(HistoryFixture::listed(window), QStringList{"ZB-002"});
        QCOMPARE(window->statusText(1), QStringLiteral("高级搜索"));
        // The number box is rewritten to "zb", with spaces and quote removed, while the custom
        // field keeps its text exactly as typed.
        QCOMPARE(control<QLineEdit>(search, "txtNo")->text(), QStringLiteral("zb"));
        QCOMPARE(control<QLineEdit>(search, "txtF", 1)->text(), QStringLiteral(" 询'价 "));

        // A second opening keeps the conditions; clearing finds everything again.
        window->runCommand(frmHistory::ProjectCommand::SeniorSearch);
        // A second opening reuses the same dialog instance rather than building a new one.
        QCOMPARE(frmHistorySearch::instance(), search);
        QCOMPARE(control<QLineEdit>(search, "txtNo")->text(), QStringLiteral("zb"));
        search->cmdClear_Click();
        search->cmdOk_Click();
        // After clearing, all three projects from addSearchProjects are listed again.
        QCOMPARE(HistoryFixture::listed(window).size(), 3);

        // Closing the dialog with Escape clears seniorSearchOpened, yet the status field still
        // names the advanced search.
        QTest::keyClick(search, Qt::Key_Escape);
        QTRY_VERIFY(!frmHistorySearch::instance());
        QVERIFY(!window->seniorSearchOpened);
        QCOMPARE(window->statusText(1), QStringLiteral("高级搜索"));
    }

    // A junior operator's drawer box is locked to the own name, and the list
    // keeps to the own projects even where another drawer's name contains it.
    void juniorOperatorFindsOnlyOwnProjects() {
        HistoryFixture f;
        ProjectRows::addSearchProjects();
        // The user switch comes before f.open, so both the history window and the dialog see the
        // junior role.
        HistoryFixture::becomeUser(QStringLiteral("li"), JuniorOperator);
        frmHistory* window = f.open();
        window->runCommand(frmHistory::ProjectCommand::SeniorSearch);
        frmHistorySearch* search = frmHistorySearch::instance();
        QVERIFY(search);
        QCOMPARE(control<QLineEdit>(search, "txtUserName")->text(), QStringLiteral("li"));
        QVERIFY(control<QLineEdit>(search, "txtUserName")->isReadOnly());
        search->cmdOk_Click();
        // The list keeps to the own project ZB-001, even where another drawer's name contains
        // "li".
        QCOMPARE(HistoryFixture::listed(window), QStringList{"ZB-001"});
        search->close();
    }
};

QTEST_MAIN(tst_ProjectEdit)
#include "tst_projectedit.moc"
