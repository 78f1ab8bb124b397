#include "Controls.h"
#include "CopyBudget.h"
#include "DataFileKey.h"
#include "Database.h"
#include "FirstAnswer.h"
#include "ListView.h"
#include "LoadGate.h"
#include "MainWindowFixture.h"
#include "SupplierListFilter.h"
#include "SupplierListView.h"
#include "SupplierSearchIndex.h"
#include "TestDataFile.h"
#include "WaitNotice.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <QtTest>
#include <memory>
#include <semaphore>

// The supplier list's register in memory must answer exactly as the list's query
// does, and keep doing so while suppliers are added, changed, deleted and pasted,
// by this program or by another one.
class tst_SupplierSearchIndex : public QObject {
    Q_OBJECT

    using Case = SupplierListFilter;
    using Scope = SupplierListFilter::Scope;

    // Every class form of the tree, every state, both held columns and words with
    // mixed case, Chinese text and the LIKE wildcards and escape.
    static QList<Case> cases() {
        const QList<Scope> scopes = {Scope::allClasses(), Scope::ofBigClass(1), Scope::ofSmallClass(1, 2)};
        const QStringList words = {QString(),
                                   QStringLiteral("alpha"),
                                   QStringLiteral("ALP"),
                                   QStringLiteral("文具"),
                                   QStringLiteral("50%"),
                                   QStringLiteral("%"),
                                   QStringLiteral("_"),
                                   QStringLiteral("a_0"),
                                   QStringLiteral("\\"),
                                   QStringLiteral("ä"),
                                   QStringLiteral("Ä"),
                                   QStringLiteral("b-00"),
                                   QStringLiteral("不存在")};
        QList<Case> all;
        for (const Scope& scope : scopes) {
            for (int mode = 0; mode <= 2; ++mode) {
                for (const QString& field : {QStringLiteral("Name"), QStringLiteral("Code")}) {
                    for (const QString& word : words)
                        all << Case{scope, mode, field, word};
                }
            }
        }
        return all;
    }

    static QString describe(const Case& c) {
        return QStringLiteral("%1 %2 mode %3 %4 '%5'")
            .arg(c.scope.query().where)
            .arg(c.scope.query().params.isEmpty() ? QString() : c.scope.query().params.first().toString())
            .arg(c.listMode)
            .arg(c.field, c.word);
    }

    static std::vector<qint64> fromDatabase(const Case& c) {
        const SqlQuery query = c.query();
        std::vector<qint64> ids;
        const RecordSet rows = TestDataFile::current().db().query(
            QStringLiteral("SELECT ID ") + query.from() + QStringLiteral(" WHERE ") + query.where +
                QStringLiteral(" ORDER BY ID"),
            query.params);
        for (qint64 row = 0; row < rows.rowCount(); ++row)
            ids.push_back(rows.integer(row, QStringLiteral("ID")));
        return ids;
    }

    // Every case answered from memory equals the query's answer.
    static void verifyAgreement(SupplierSearchIndex& index) {
        QVERIFY(index.waitUntilReady());
        for (const Case& c : cases()) {
            const auto filter = c.indexFilter();
            QVERIFY2(filter, qPrintable(describe(c)));
            const auto held = index.matchingIds(*filter);
            QVERIFY2(held, qPrintable(describe(c)));
            QVERIFY2(*held == fromDatabase(c), qPrintable(describe(c)));
        }
    }

    static void addMixedSuppliers() {
        TestDataFile::current().db().executeScript(
            QStringLiteral("INSERT INTO Supplier (ID, Name, bigClass, smallClass, Enabled, Code) VALUES "
                           "(10, 'Alpha华信', 1, 2, 1, 'a_01'),"
                           "(11, 'ALPHA-文具', 1, 2, 0, 'AX01'),"
                           "(12, '百分之50%文具', 1, 1, 1, 'x%2'),"
                           "(13, '下划线_公司', 2, 3, 1, 'ab\\cd'),"
                           "(14, '反斜杠\\公司', 1, 2, 1, ''),"
                           "(15, 'Ärger GmbH', 1, 2, 1, 'ä-1'),"
                           "(16, 'ärmel ag', 2, 3, 0, 'Ä-2');"));
    }

    static void quickSearch(frmMain* window, const QString& caption, const QString& word) {
        for (QAction* item :
             control<QToolButton>(window, QStringLiteral("toolbarSearch"))->menu()->actions()) {
            if (item->text() == caption)
                item->trigger();
        }
        control<QLineEdit>(window, QStringLiteral("txtKeyWord"))->setText(word);
        control<QPushButton>(window, QStringLiteral("cmdSearch"))->click();
    }

    // Searches by name and by code, and the names each one lists.
    static QList<QStringList> searchByNameAndCode(MainWindowFixture& f) {
        QList<QStringList> listed;
        quickSearch(f.window, QStringLiteral("供应商名称"), QStringLiteral("文具"));
        listed << f.listedNames();
        quickSearch(f.window, QStringLiteral("编号"), QStringLiteral("B-00"));
        listed << f.listedNames();
        return listed;
    }

    static const QList<QStringList>& loadedAnswers() {
        static const QList<QStringList> answers = {{"晨光文具", "得力文具"}, {"联想电脑", "戴尔电脑"}};
        return answers;
    }

private slots:
    void initTestCase() { MainWindowFixture::registerAllWindows(); }

    // While the register loads, the database answers a search on a thread of its
    // own, the window handling its events meanwhile (the database reads only once a
    // timer posted as the wait began has run), and the rows are the loaded copy's.
    void searchesWhileTheLoadAreAnsweredByTheDatabase() {
        MainWindowFixture f(SuperAdministrator, false);
        LoadGate gate(LoadHold::Point::BeforeReading);
        std::counting_semaphore<> databaseMayRead(0);
        FirstAnswer::setDatabaseHoldForTesting([&databaseMayRead] { databaseMayRead.acquire(); });
        QStringList shown;
        WaitNotice::setShownHandlerForTesting([&](const QString& text) {
            shown << text;
            QTimer::singleShot(0, f.window, [&databaseMayRead] { databaseMayRead.release(); });
        });
        f.window = new frmMain(f.data.session());
        f.window->loadWindow(nullptr);
        const QList<QStringList> whileLoading = searchByNameAndCode(f);
        FirstAnswer::setDatabaseHoldForTesting({});
        WaitNotice::setShownHandlerForTesting({});
        QVERIFY(!f.data.session().copy<SupplierSearchIndex>().isReady());
        QVERIFY(shown.size() >= 2);
        QCOMPARE(shown.last(), QStringLiteral("正在载入供应商资料，请稍候..."));
        QVERIFY(!QApplication::overrideCursor());
        QVERIFY(f.window->isEnabled());

        gate.open();
        QVERIFY(f.data.session().copy<SupplierSearchIndex>().waitUntilReady());
        QCOMPARE(searchByNameAndCode(f), loadedAnswers());
        QCOMPARE(whileLoading, loadedAnswers());
    }

    // A load that ends while the database is still answering answers at once, with
    // the busy pointer and the status text on show while it is awaited.
    void aLoadEndingFirstAnswers() {
        MainWindowFixture f(SuperAdministrator, false);
        LoadGate gate(LoadHold::Point::AfterReading);
        // The database's threads read only once the test is over.
        const auto databaseMayRead = std::make_shared<std::counting_semaphore<>>(0);
        FirstAnswer::setDatabaseHoldForTesting([databaseMayRead] { databaseMayRead->acquire(); });
        QStringList shown;
        WaitNotice::setShownHandlerForTesting([&](const QString& text) {
            const QCursor* cursor = QApplication::overrideCursor();
            shown << text << f.window->statusBar()->currentMessage()
                  << QString::number(cursor ? cursor->shape() : -1);
            gate.open();
        });
        f.window = new frmMain(f.data.session());
        f.window->loadWindow(nullptr);
        quickSearch(f.window, QStringLiteral("供应商名称"), QStringLiteral("文具"));
        FirstAnswer::setDatabaseHoldForTesting({});
        WaitNotice::setShownHandlerForTesting({});
        databaseMayRead->release(100);
        const QString text = QStringLiteral("正在载入供应商资料，请稍候...");
        QCOMPARE(shown.mid(0, 3), (QStringList{text, text, QString::number(Qt::WaitCursor)}));
        QCOMPARE(f.listedNames(), loadedAnswers().front());
        QVERIFY(f.data.session().copy<SupplierSearchIndex>().isReady());
        QVERIFY(!QApplication::overrideCursor());
        QVERIFY(f.window->statusBar()->currentMessage().isEmpty());
    }

    // A register past the copy's budget is not held in memory: the list answers from the
    // database, with the same rows.
    void aRegisterPastTheBudgetIsAnsweredByTheDatabase() {
        CopyBudget::limitRowsForTesting(2);
        const std::shared_ptr<void> unlimitAtEnd(nullptr, [](void*) { CopyBudget::limitRowsForTesting(0); });
        MainWindowFixture f(SuperAdministrator, false);
        f.window = new frmMain(f.data.session());
        f.window->loadWindow(nullptr);
        QVERIFY(!f.data.session().copy<SupplierSearchIndex>().waitUntilReady());
        QVERIFY(f.data.session().copy<SupplierSearchIndex>().memoryBytes() < 1024); // no register held
        QCOMPARE(searchByNameAndCode(f), loadedAnswers());
    }

    void answersAsTheQueryDoes() {
        MainWindowFixture f;
        addMixedSuppliers();
        SupplierSearchIndex index([] { return &TestDataFile::current().db(); });
        verifyAgreement(index);
    }

    void queriesItCannotAnswerAreLeftToTheDatabase() {
        // Advanced searches, other search columns and other base queries.
        const Scope advanced = Scope::ofAdvancedSearch(SqlQuery(QStringLiteral("Star = ?"), {qint64(1)}));
        QVERIFY(!(Case{Scope::allClasses(), SupplierListFilter::AdvancedSearch, QString(), QString()}
                      .indexFilter()));
        QVERIFY(!(Case{Scope::allClasses(), 0, QStringLiteral("Memo"), QStringLiteral("x")}.indexFilter()));
        QVERIFY(!(Case{advanced, SupplierListFilter::AdvancedSearch, QString(), QString()}.indexFilter()));
        QVERIFY(!(Case{advanced, 0, QString(), QString()}.indexFilter()));
        QVERIFY((Case{Scope::allClasses(), 0, QStringLiteral("Memo"), QString()}.indexFilter()));
    }

    void followsTheProgramsOwnChanges() {
        MainWindowFixture f;
        addMixedSuppliers();
        SupplierSearchIndex index([] { return &TestDataFile::current().db(); });
        QVERIFY(index.waitUntilReady());

        // Add, modify (name, code, class, state), delete.
        f.data.db().execute(QStringLiteral("INSERT INTO Supplier (Name, bigClass, smallClass, Enabled, Code) "
                                           "VALUES ('新的ALPHA公司', 1, 2, 1, 'N_1')"));
        f.data.db().execute(
            QStringLiteral("UPDATE Supplier SET Name = 'Beta文具', Code = 'B-009' WHERE ID = 10"));
        f.data.db().execute(QStringLiteral("UPDATE Supplier SET bigClass = 2, smallClass = 3 WHERE ID = 12"));
        f.data.db().execute(QStringLiteral("UPDATE Supplier SET Enabled = 0 WHERE Name LIKE '%文具%'"));
        f.data.db().execute(QStringLiteral("DELETE FROM Supplier WHERE ID = 11"));
        verifyAgreement(index);

        // A change rolled back is undone in memory too.
        {
            Transaction transaction(f.data.db());
            f.data.db().execute(QStringLiteral("UPDATE Supplier SET Name = 'alpha回滚' WHERE ID = 13"));
            f.data.db().execute(
                QStringLiteral("INSERT INTO Supplier (Name, bigClass, Code) VALUES ('alpha', 1, 'x')"));
            // Inside the transaction the index stands aside.
            QVERIFY(!index.matchingIds(SupplierSearchIndex::Filter()));
        }
        verifyAgreement(index);

        // Deleting every row at once.
        f.data.db().execute(QStringLiteral("DELETE FROM Supplier"));
        verifyAgreement(index);
        addMixedSuppliers();
        verifyAgreement(index);
    }

    // An import's many rows are not read again on the window's thread: the copy is read
    // again on its loading thread (the database answering meanwhile) and then agrees. A
    // change of up to the bound is still followed at once.
    void aLargeChangeIsReadAgainOnTheLoadingThread() {
        MainWindowFixture f;
        addMixedSuppliers();
        SupplierSearchIndex index([] { return &TestDataFile::current().db(); });
        QVERIFY(index.waitUntilReady());
        const auto insertRows = [&](qint64 count) {
            Transaction transaction(f.data.db());
            f.data.db().execute(
                QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                               "INSERT INTO Supplier (Name, bigClass, smallClass, Enabled, Code) "
                               "SELECT 'alpha批量' || i, 1 + i % 2, 2, i % 2, 'P_' || i FROM n"),
                {count});
            transaction.commit();
        };
        const qint64 bound = qint64(FollowedTable<int>::kMostRowsReadAgain);
        insertRows(bound);
        QCOMPARE(index.readiness().state, Readiness::Ready);
        verifyAgreement(index);

        insertRows(bound + 1);
        QCOMPARE(index.readiness().state, Readiness::Loading);
        verifyAgreement(index);
    }

    // IDs spread wide are read in parts by several connections; the parts answer
    // together and each follows the changes of the IDs it takes.
    void readInPartsAndFollowedAcrossThem() {
        MainWindowFixture f;
        addMixedSuppliers();
        f.data.db().executeScript(
            QStringLiteral("INSERT INTO Supplier (ID, Name, bigClass, smallClass, Enabled, Code) VALUES "
                           "(120000, 'alpha文具中', 1, 2, 1, 'M_1'),"
                           "(260000, '远处ALPHA', 2, 3, 0, 'a_02'),"
                           "(399999, '最后文具', 1, 1, 1, 'Z%9');"));
        SupplierSearchIndex index([] { return &TestDataFile::current().db(); });
        verifyAgreement(index);

        // Changes in several parts at once, below the first ID and past the last.
        f.data.db().executeScript(
            QStringLiteral("UPDATE Supplier SET Name = '改名ALPHA', Code = 'R_1' WHERE ID IN (10, 260000);"
                           "DELETE FROM Supplier WHERE ID = 120000;"
                           "INSERT INTO Supplier (ID, Name, bigClass, smallClass, Enabled, Code) VALUES "
                           "(200001, '新文具', 1, 2, 1, 'N_2'), (500000, 'alpha最后', 2, 3, 1, 'a_03');"));
        verifyAgreement(index);
        f.data.db().execute(QStringLiteral("DELETE FROM Supplier WHERE ID > 100000"));
        verifyAgreement(index);
    }

    void followsAPasteAndTheListShowsIt() {
        MainWindowFixture f;
        addMixedSuppliers();
        QVERIFY(f.data.session().copy<SupplierSearchIndex>().waitUntilReady());
        f.window->showListAt(1);
        SupplierListView* list = control<SupplierListView>(f.window, QStringLiteral("lstView"));
        list->clearSelection();
        list->selectionModel()->select(list->model()->index(0, 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
        f.window->m_Supplier_Click(8); // copy
        f.window->TreeView_NodeClick(f.window->nodeByKey(QStringLiteral("2B")));
        f.window->m_Supplier_Click(9); // paste
        verifyAgreement(f.data.session().copy<SupplierSearchIndex>());

        // The list, answered from memory, shows the copy in the big class.
        QCOMPARE(f.listedNames(),
                 (QStringList{"联想电脑", "戴尔电脑", "下划线_公司", "ärmel ag", "华信纸业"}));
        for (QAction* item :
             control<QToolButton>(f.window, QStringLiteral("toolbarSearch"))->menu()->actions()) {
            if (item->text() == u"编号")
                item->trigger();
        }
        control<QLineEdit>(f.window, QStringLiteral("txtKeyWord"))->setText(QStringLiteral("A-0"));
        control<QPushButton>(f.window, QStringLiteral("cmdSearch"))->click();
        QCOMPARE(f.listedNames(), (QStringList{"华信纸业"}));
    }

    void reloadsAfterAnotherProgramsChange() {
        MainWindowFixture f;
        addMixedSuppliers();
        SupplierSearchIndex index([] { return &TestDataFile::current().db(); });
        QVERIFY(index.waitUntilReady());

        Database other;
        other.open(f.data.dataFile(), DataFileKey::builtIn());
        other.execute(QStringLiteral("UPDATE Supplier SET Name = 'alpha外部' WHERE ID = 1"));
        other.execute(QStringLiteral("DELETE FROM Supplier WHERE ID = 15"));
        other.execute(QStringLiteral(
            "INSERT INTO Supplier (Name, bigClass, smallClass, Code) VALUES ('外部ALPHA', 1, 2, 'A_9')"));
        other.close();

        // The change is seen at once: the index stands aside until it has read the file again.
        QVERIFY(!index.matchingIds(SupplierSearchIndex::Filter()));
        verifyAgreement(index);
    }
};

QTEST_MAIN(tst_SupplierSearchIndex)
#include "tst_suppliersearchindex.moc"
