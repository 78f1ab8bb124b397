#include "BoundTables.h"
#include "Controls.h"
#include "DataFileGate.h"
#include "DrawWindows.h"
#include "LotValueList.h"
#include "MainWindowFixture.h"
#include "RecordsWindows.h"
#include "SettingsPages.h"
#include "frmCQ.h"
#include "frmCqHistory.h"
#include "frmCqValue.h"
#include "frmInfo.h"
#include "frmRand2.h"
#include "frmSet.h"
#include "frmUsers.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTreeWidget>
#include <QtTest>

// Every window that lists a table the login reads whole opens on a data file at the
// gate's bounds (a share of the large tables' rows, every text at its limit, every
// small class, city, lot value and pick under the first of its kind) and lists what
// it should: the whole table where it shows one, a remembered list's 500 most recent
// values. How long they take at the real bounds: bench/boundwindows_bench.
class tst_WindowsAtBounds : public QObject {
    Q_OBJECT

    MainWindowFixture* m_fixture = nullptr;
    QString m_lot;

    Database& db() const { return m_fixture->data.db(); }

    qint64 count(const QString& sql, const QVariantList& params = {}) const {
        return db().query(sql, params).value(0, 0).toLongLong();
    }

    qint64 rowsOf(const char* table) const {
        return count(QStringLiteral("SELECT count(*) FROM %1").arg(QString::fromLatin1(table)));
    }

    qint64 firstId(const char* table) const {
        return count(
            QStringLiteral("SELECT ID FROM %1 ORDER BY Sort, ID LIMIT 1").arg(QString::fromLatin1(table)));
    }

    // Each remembered list's values are numbered in the order they were used: the 500th is the newest.
    static QString mostRecent() {
        return BoundTables::textAt(QStringLiteral("Basic"), QStringLiteral("Name"), 500);
    }

    static int itemsOf(const QTreeWidget* list) { return list->topLevelItemCount(); }

private slots:
    void initTestCase() {
        registerDrawWindows();
        registerRecordsWindows();
        MainWindowFixture::registerAllWindows();
        m_fixture = new MainWindowFixture(SuperAdministrator, false);
        BoundTables::fill(db(), 0.05, 3);
        m_lot = db().query(QStringLiteral("SELECT cqName FROM CQ ORDER BY Sort, cqName LIMIT 1"))
                    .text(0, QStringLiteral("cqName"));
        m_fixture->window = new frmMain(m_fixture->data.session());
        QVERIFY(m_fixture->window->loadWindow(nullptr));
    }

    void cleanupTestCase() {
        delete frmInfo::instance();
        delete m_fixture;
    }

    // The fixture is a file the gate takes: every text within its column's limit.
    void theGateTakesTheFixture() {
        const TestDataFile& data = m_fixture->data;
        const QString staged = data.programFolder() + QStringLiteral("staged.KVB");
        QVERIFY(QFile::copy(data.dataFile(), staged));
        try {
            DataFileGate::admit(staged, data.supportFolder());
        } catch (const AppError& error) {
            QFAIL(qPrintable(error.description()));
        }
        QFile::remove(staged);
    }

    void theCategoryTreeHoldsEveryClass() {
        frmMain& window = *m_fixture->window;
        QCOMPARE(qint64(window.classNodes(u'B').size()), rowsOf("BigClass"));
        const qint64 first = firstId("BigClass");
        QTreeWidgetItem* node = window.nodeByKey(QStringLiteral("%1B").arg(first));
        QVERIFY(node);
        QCOMPARE(qint64(node->childCount()),
                 count(QStringLiteral("SELECT count(*) FROM SmallClass WHERE BigClass = ?"), {first}));
    }

    void theDrawWindowListsEveryChoice() {
        frmMain& main = *m_fixture->window;
        frmRand2 window(&main, main.session(), drawHostOf(main));
        for (int side = 0; side < 2; ++side) {
            QCOMPARE(qint64(control<QComboBox>(window, "comBigClass", side)->count()),
                     rowsOf("BigClass") + 1);
            QCOMPARE(qint64(control<QComboBox>(window, "comProvince", side)->count()),
                     rowsOf("Province") + 1);
            QCOMPARE(qint64(control<QComboBox>(window, "comMoneyType", side)->count()), rowsOf("moneyType"));
            QComboBox* natures = control<QComboBox>(window, "comCopProperty", side);
            QCOMPARE(natures->count(), 500);
            QCOMPARE(natures->itemText(0), mostRecent());
        }
        for (int element : {1, 6, 7, 12})
            QCOMPARE(qint64(control<QComboBox>(window, "comPro", element)->count()), rowsOf("Pro1") + 1);
        // The first big class chosen lists every small class under it.
        QComboBox* bigClasses = control<QComboBox>(window, "comBigClass", 0);
        bigClasses->setCurrentIndex(1);
        QCOMPARE(qint64(control<QComboBox>(window, "comSmallClass", 0)->count()),
                 count(QStringLiteral("SELECT count(*) FROM SmallClass WHERE BigClass = ?"),
                       {firstId("BigClass")}) +
                     1);
    }

    void theEditorShowsEveryListAndText() {
        frmInfo::modify(*m_fixture->window, 1);
        frmInfo* editor = frmInfo::instance();
        QVERIFY(editor);
        QTRY_VERIFY(!editor->tmrRead.isActive());
        QCOMPARE(control<QLineEdit>(editor, "txtName")->text(),
                 BoundTables::textAt(QStringLiteral("Supplier"), QStringLiteral("Name"), 1));
        QCOMPARE(control<QPlainTextEdit>(editor, "txtIntroduce")->toPlainText(),
                 BoundTables::textAt(QStringLiteral("Supplier"), QStringLiteral("Introduce"), 1));
        const qint64 smallClasses = count(
            QStringLiteral("SELECT count(*) FROM SmallClass WHERE BigClass = ?"), {firstId("BigClass")});
        QCOMPARE(qint64(control<QComboBox>(editor, "comSmallClass")->count()), smallClasses + 1);
        const qint64 cities =
            count(QStringLiteral("SELECT count(*) FROM City WHERE Province = ?"), {firstId("Province")});
        QCOMPARE(qint64(control<QComboBox>(editor, "comCity")->count()), cities + 1);
        for (const char* list : {"comCopProperty", "comCopoPersonDuty", "comContactPersonDuty"})
            QCOMPARE(control<QComboBox>(editor, list)->count(), 500);
        QCOMPARE(control<QComboBox>(editor, "comCopProperty")->currentText(),
                 BoundTables::textAt(QStringLiteral("Supplier"), QStringLiteral("copProperty"), 1));
        delete editor;
    }

    void theSettingsPagesListEveryRow() {
        frmMain& main = *m_fixture->window;
        {
            frmSet window(main.session(), &main, SettingsPages::RememberedValues);
            const auto* values = control<QTreeWidget>(window, "lstBasic");
            QCOMPARE(itemsOf(values), 500);
            QCOMPARE(values->topLevelItem(0)->text(0), mostRecent());
        }
        {
            frmSet window(main.session(), &main, SettingsPages::PropertyLists);
            for (int n = 1; n <= 6; ++n)
                QCOMPARE(qint64(itemsOf(control<QTreeWidget>(window, QStringLiteral("lstPro(%1)").arg(n)))),
                         rowsOf("Pro1"));
        }
        {
            frmSet window(main.session(), &main, SettingsPages::Regions);
            const auto* regions = control<QTreeWidget>(window, "TreeView");
            QCOMPARE(qint64(itemsOf(regions)), rowsOf("Province"));
            qint64 cities = 0;
            for (int row = 0; row < itemsOf(regions); ++row)
                cities += regions->topLevelItem(row)->childCount();
            QCOMPARE(cities, count(QStringLiteral("SELECT count(*) FROM City WHERE Province <> 0")));
        }
    }

    void theAccountsAndTheLotToolListEveryRow() {
        frmMain& main = *m_fixture->window;
        {
            frmUsers window(main.session());
            QVERIFY(window.loadWindow(main.listStyleSheet()));
            QCOMPARE(qint64(itemsOf(control<QTreeWidget>(window, "lstView"))), rowsOf("Users"));
        }
        {
            frmCQ window(main.session());
            window.showList();
            QCOMPARE(qint64(window.listedNames().size()), rowsOf("CQ"));
        }
        {
            frmCqValue window(main.session(), m_lot, 1);
            window.loadWindow(main.listStyleSheet());
            QCOMPARE(qint64(control<LotValueList>(window, "lstView")->rowCount()), rowsOf("cqValue"));
        }
        {
            frmCqHistory window(main.session(), m_lot, 1);
            window.showList();
            QCOMPARE(qint64(itemsOf(control<QTreeWidget>(window, "lstView"))), rowsOf("cqHistory"));
        }
    }
};

QTEST_MAIN(tst_WindowsAtBounds)
#include "tst_windowsatbounds.moc"
