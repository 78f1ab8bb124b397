/*
 * Tests the main window settings store against a fresh test data file for each test. view reads a
 * user's stored view and settings, and store writes them together with a columns callback. The row
 * is expected to change only when both parts succeed. init creates the data file and cleanup drops
 * it, so each test starts from the fixture's admin row. adminRow reads that row with a raw query,
 * so the checks do not rely on the store's own reading.
 */
#include "AppError.h"
#include "AppState.h"
#include "Database.h"
#include "MainWindowSettingsStore.h"
#include "TestDataFile.h"

#include <QtTest>
#include <memory>

using namespace MainWindowSettingsStore;

// The main window's settings reach the Users row all together with the list's
// columns, or not at all.
class tst_MainWindowSettings : public QObject {
    Q_OBJECT

private:
    // Created in init and released in cleanup, so no test sees another test's writes.
    std::unique_ptr<TestDataFile> m_data;

    // Static, so it reaches the database through TestDataFile::current() rather than m_data.
    static RecordSet adminRow() {
        return TestDataFile::current().db().query(QStringLiteral("SELECT * FROM Users WHERE Name = 'admin'"));
    }

private slots:
    void init() {
        m_data = std::make_unique<TestDataFile>();
        QVERIFY(m_data->isValid());
    }
    void cleanup() { m_data.reset(); }

    void readsTheUsersRowAndNoneForAStranger() {
        // The fixture's admin row is expected to hold Show 3, hot tracking off, grid lines on and
        // a null Left. An unknown name gives an empty optional, not a default view.
        const std::optional<StoredView> stored = view(m_data->db(), QStringLiteral("admin"));
        QVERIFY(stored);
        QCOMPARE(stored->show, qint64(3));
        QVERIFY(stored->hotOff);
        QVERIFY(!stored->gridLinesOff);
        QVERIFY(!stored->left); // Null: the window's own default applies
        QVERIFY(!view(m_data->db(), QStringLiteral("nobody")));
    }

    void storesEverythingOrNothing() {
        // Starts from admin's stored settings, so only perPageMain differs from the row (20, as
        // the rollback check shows).
        UserSettings settings = view(m_data->db(), QStringLiteral("admin"))->settings;
        settings.perPageMain = 50;
        // Each flag is set opposite to the fixture's, so every written field shows in the
        // read-back.
        ViewToStore changed;
        changed.gridLines = false;
        changed.hot = true;
        changed.left = 3000;
        changed.show = 1;

        // A failure of the columns' part undoes the row's update too.
        QVERIFY_THROWS_EXCEPTION(
            AppError, store(m_data->db(), QStringLiteral("admin"), settings, changed,
                            [] { throw AppError(QStringLiteral("columns"), QStringLiteral("test"), -1); }));
        // Read after the throwing store: perPageMain is still 20, Show still 3 and Left still
        // null, so the row's update was rolled back along with the columns' failure.
        RecordSet row = adminRow();
        QCOMPARE(row.integer(0, QStringLiteral("perPageMain")), qint64(20));
        QCOMPARE(row.integer(0, QStringLiteral("Show")), qint64(3));
        QVERIFY(row.isNull(0, QStringLiteral("Left")));

        // The flag proves that store actually ran the columns callback on the successful path.
        bool columnsStored = false;
        store(m_data->db(), QStringLiteral("admin"), settings, changed,
              [&columnsStored] { columnsStored = true; });
        QVERIFY(columnsStored);
        const std::optional<StoredView> stored = view(m_data->db(), QStringLiteral("admin"));
        QCOMPARE(stored->settings.perPageMain, 50);
        QCOMPARE(stored->show, qint64(1));
        QVERIFY(!stored->hotOff);
        QVERIFY(stored->gridLinesOff);
        // value_or(0) turns a null Left into a failed comparison instead of dereferencing an empty
        // optional.
        QCOMPARE(stored->left.value_or(0), 3000.0);

        // No ticked view keeps the stored one.
        changed.show = -1;
        store(m_data->db(), QStringLiteral("admin"), settings, changed, [] {});
        // Show is still 1 from the previous store, since -1 leaves the stored view as it was.
        QCOMPARE(adminRow().integer(0, QStringLiteral("Show")), qint64(1));
    }
};

QTEST_GUILESS_MAIN(tst_MainWindowSettings)
#include "tst_mainwindowsettings.moc"
