// Saving a draw as a project, the store on a data file alone: the rows of each
// kind of draw, the checks made inside the transaction, and the draw's
// conditions in the form users' data files hold them.
#include "AppError.h"
#include "AppState.h"
#include "DataFileKey.h"
#include "Database.h"
#include "DrawConditions.h"
#include "ProjectStore.h"
#include "SavedProjects.h"
#include "SmallRegister.h"
#include "TestDataFile.h"

#include <QtTest>
#include <functional>
#include <memory>

using namespace SavedProjects;

// Registers the callback type with Qt's meta-type system, which QTest::addColumn and QFETCH need
// before they can carry a std::function as a data column in storedConditionsKeepTheirForm.
Q_DECLARE_METATYPE(std::function<void(DrawConditions&)>)

namespace {

// Builds a draft with a fixed title and place and one matched big class, so each test varies only
// the number and the supplier list; the order of that list is the draw order the save is expected
// to keep.
ProjectStore::Draft newDraw(const QString& number, QList<qint64> suppliers) {
    ProjectStore::Draft draft;
    draft.number = number;
    draft.title = QStringLiteral("办公桌椅采购");
    draft.place = QStringLiteral("三楼会议室");
    draft.conditions.match.bigClass = {true, 1, QStringLiteral("办公用品"), {}};
    draft.suppliers = std::move(suppliers);
    return draft;
}

} // namespace

class ProjectStoreTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void newDrawStoresEverythingInDrawOrder();
    void storedConditionsKeepTheirForm_data();
    void storedConditionsKeepTheirForm();
    void failedSaveLeavesNoRowsAndRetrySucceeds();
    void duplicateNumberIsRefused_data();
    void duplicateNumberIsRefused();
    void renumberingMovesDrawnSuppliersAndKeepsConditions();
    void supplementaryDrawAddsRowsWithOneTime();
    void projectGoneWritesNothing_data();
    void projectGoneWritesNothing();
    void suppliersChangedByAnotherCopyStoreNothing_data();
    void suppliersChangedByAnotherCopyStoreNothing();
    void logEntryIsPartOfTheSave();

private:
    // A new data file for each test function: init creates it and cleanup destroys it, so rows
    // written by one test never reach the next.
    std::unique_ptr<TestDataFile> m_data;
};

void ProjectStoreTest::init() {
    m_data = std::make_unique<TestDataFile>();
    addSmallRegister();
    // Every supplier may be drawn here; the tests that need a paused one pause it.
    m_data->db().execute(QStringLiteral("UPDATE Supplier SET Enabled = 1"));
}

void ProjectStoreTest::cleanup() {
    m_data.reset();
}

void ProjectStoreTest::newDrawStoresEverythingInDrawOrder() {
    // The supplier IDs are given out of ID order, so the read-back with drawnSuppliers shows the
    // rows kept in draw order and not sorted.
    ProjectStore::Draft draft = newDraw(QStringLiteral("ZB-01"), {3, 1, 5, 2, 4});
    draft.evaluationTime = QDateTime(QDate(2024, 3, 8), QTime(14, 5, 0));
    // Padded with spaces to check that field text is trimmed before it is stored; fields index
    // from zero, so fields[0] lands in P_Field1 and fields[11] in P_Field12.
    draft.fields[0] = QStringLiteral("  公开招标  ");
    // Sixty characters, expected back as fifty: the save cuts the field to that length.
    draft.fields[11] = QString(60, u'长');
    QCOMPARE(ProjectStore::save(m_data->db(), draft, kNow, QStringLiteral("zhang")),
             ProjectStore::Outcome::Saved);

    const RecordSet project =
        m_data->db().query(QStringLiteral("SELECT * FROM Project WHERE prjNo = 'ZB-01'"));
    QCOMPARE(project.rowCount(), 1);
    QCOMPARE(project.text(0, "Name"), QStringLiteral("办公桌椅采购"));
    QCOMPARE(project.text(0, "Address"), QStringLiteral("三楼会议室"));
    // The evaluation time is stored as text in yyyy-MM-dd HH:mm:ss form.
    QCOMPARE(project.text(0, "pbTime"), QStringLiteral("2024-03-08 14:05:00"));
    QCOMPARE(project.text(0, "P_Field1"), QStringLiteral("公开招标"));
    QCOMPARE(project.text(0, "P_Field12"), QString(50, u'长'));
    // rndTime is the save moment passed as now, not the evaluation time, and userName is the user
    // passed to save.
    QCOMPARE(project.text(0, "rndTime"), QStringLiteral("2024-03-05 09:30:15"));
    QCOMPARE(project.text(0, "userName"), QStringLiteral("zhang"));
    QCOMPARE(project.integer(0, "Confirm"), 0);

    const RecordSet condition = m_data->db().query(QStringLiteral("SELECT * FROM rndCondition"));
    QCOMPARE(condition.rowCount(), 1);
    // The query tests the chosen entry's ID (1), not its name, on top of the enabled filter.
    QCOMPARE(condition.text(0, "SQL"),
             QStringLiteral("SELECT * FROM Supplier WHERE Enabled = 1 AND bigClass = 1"));
    // The text keeps CRLF line breaks and writes each chosen item as label=name followed by "; ".
    // The avoid heading is written even when nothing is avoided.
    QCOMPARE(condition.text(0, "TXT"), QStringLiteral("【符合】\r\n大类=办公用品; \r\n【回避】\r\n"));
    QCOMPARE(drawnSuppliers(QStringLiteral("ZB-01")), (QList<qint64>{3, 1, 5, 2, 4}));
    const RecordSet rows = m_data->db().query(QStringLiteral("SELECT * FROM P_S"));
    // Each supplier row of a new draw points at the one condition row just stored, has no re-draw
    // time and is unconfirmed.
    for (qint64 row = 0; row < rows.rowCount(); ++row) {
        QCOMPARE(rows.integer(row, "rndCondition"), condition.integer(0, "ID"));
        QVERIFY(rows.isNull(row, "reRndTime"));
        QCOMPARE(rows.integer(row, "Confirm"), 0);
    }

    // Without an evaluation time the column stays empty.
    QCOMPARE(ProjectStore::save(m_data->db(), newDraw(QStringLiteral("ZB-02"), {1}), kNow, QString()),
             ProjectStore::Outcome::Saved);
    // A draft without evaluationTime leaves pbTime NULL rather than an empty or zero date.
    QVERIFY(m_data->db()
                .query(QStringLiteral("SELECT pbTime FROM Project WHERE prjNo = 'ZB-02'"))
                .isNull(0, "pbTime"));
}

// The stored query and text are what users' data files already hold and the
// condition viewer shows: their form never changes, whatever the draw.
void ProjectStoreTest::storedConditionsKeepTheirForm_data() {
    // Each row carries a callback that fills the cleared conditions, so one row can set any mix of
    // matched and avoided entries.
    QTest::addColumn<std::function<void(DrawConditions&)>>("choose");
    QTest::addColumn<bool>("supplementary");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("text");
    using Choose = std::function<void(DrawConditions&)>;
    // Builds an enabled choice from the entry's ID, its shown text and an optional label; the SQL
    // uses the ID and the text uses the shown text.
    const auto chosen = [](qint64 id, const char* entry, const char* label = "") {
        return ChoiceCondition{true, id, QString::fromUtf8(entry), QString::fromUtf8(label)};
    };
    // Builds an enabled typed condition. With an empty label the text uses the column's own
    // caption, as 企业性质 shows for copProperty below.
    const auto typed = [](const char* text, const char* label = "") {
        return TextCondition{true, QString::fromUtf8(text), QString::fromUtf8(label)};
    };
    // With nothing chosen the query is only the enabled filter, yet both headings still appear in
    // the text.
    QTest::newRow("nothing chosen") << Choose([](DrawConditions&) {}) << false
                                    << "SELECT * FROM Supplier WHERE Enabled = 1"
                                    << "【符合】\r\n\r\n【回避】\r\n";
    // Chosen entries become equality tests on their IDs, joined by AND in the order bigClass,
    // smallClass, Province, City, Star. The star's shown text is copied into the text unchanged.
    QTest::newRow("classes, region and star")
        << Choose([&](DrawConditions& c) {
               c.match.bigClass = chosen(1, "办公用品");
               c.match.smallClass = chosen(2, "文具");
               c.match.province = chosen(19, "广东省");
               c.match.city = chosen(200, "广州市");
               c.match.star = chosen(3, "3. ★★★");
           })
        << false
        << "SELECT * FROM Supplier WHERE Enabled = 1 AND bigClass = 1 AND smallClass = 2 AND Province = 19 "
           "AND "
           "City = 200 AND Star = 3"
        << "【符合】\r\n大类=办公用品; 小类=文具; 省份=广东省; 城市=广州市; 星级=3. ★★★; \r\n【回避】\r\n";
    // A single quote is doubled only in the SQL literal, while %, _ and a backslash are escaped
    // with a backslash under ESCAPE '\'. The text keeps what was typed, and the question mark
    // passes through untouched. In these rows, whenever a LIKE term is present, the query has
    // +Enabled instead of Enabled. custom[0] is stored against U1 and shown under its label.
    QTest::newRow("typed texts with a quote, a question mark and wildcards")
        << Choose([&](DrawConditions& c) {
               c.match.copProperty = typed("O'Neil ? 公司");
               c.match.custom[0] = typed("50%_\\", "资质证书号");
           })
        << false
        << "SELECT * FROM Supplier WHERE +Enabled = 1 AND copProperty LIKE '%O''Neil ? 公司%' ESCAPE '\\' "
           "AND "
           "U1 LIKE '%50\\%\\_\\\\%' ESCAPE '\\'"
        << "【符合】\r\n企业性质 包含 'O'Neil ? 公司'; 资质证书号 包含 '50%_\\'; \r\n【回避】\r\n";
    // Bounds arrive as text. "1,000" loses its group separator and " 5000 " its spaces, giving
    // 1000 and 5000. Each bound gets its own moneyType test, and the text adds 万 and the currency
    // name.
    QTest::newRow("capital with a grouped bound")
        << Choose([](DrawConditions& c) {
               c.match.capital = {true, "1,000", " 5000 ", 1, "人民币"};
           })
        << false
        << "SELECT * FROM Supplier WHERE Enabled = 1 AND Money >= 1000 AND moneyType = 1 AND Money <= 5000 "
           "AND "
           "moneyType = 1"
        << "【符合】\r\n注册资金>=1000万人民币; 注册资金<=5000万人民币; \r\n【回避】\r\n";
    // Avoided entries let suppliers with a NULL column through, as (X IS NULL OR X <> id). With
    // both classes avoided, only smallClass is tested, and the text puts the big class in
    // parentheses before the small one. The avoided capital is one range under NOT, so it keeps
    // out only suppliers inside both bounds in that currency. property[5] maps to Pro6.
    QTest::newRow("avoided small class, province, capital, property and memo")
        << Choose([&](DrawConditions& c) {
               c.avoid.bigClass = chosen(1, "办公用品");
               c.avoid.smallClass = chosen(2, "文具");
               c.avoid.province = chosen(19, "广东省");
               c.avoid.capital = {true, "100", "200.5", 1, "人民币"};
               c.avoid.property[5] = chosen(3, "主管部门推荐", "入库方式");
               c.avoid.memo = typed("黑名单");
           })
        << false
        << "SELECT * FROM Supplier WHERE +Enabled = 1 AND (smallClass IS NULL OR smallClass <> 2) AND "
           "(Province "
           "IS NULL OR Province <> 19) AND (Money IS NULL OR moneyType IS NULL OR NOT (moneyType = 1 AND "
           "Money >= "
           "100 AND Money <= 200.5)) AND (Pro6 IS NULL OR Pro6 <> 3) AND (Memo IS NULL OR Memo NOT LIKE "
           "'%黑名单%' ESCAPE '\\')"
        << "【符合】\r\n\r\n【回避】\r\n小类=(办公用品)文具; 省份=广东省; 注册资金>=100万人民币; "
           "注册资金<=200.5万人民币; 入库方式=主管部门推荐; 备注 包含 '黑名单'; ";
    // A supplementary draw keeps its count query, without the exclusion of the project's suppliers.
    QTest::newRow("supplementary draw")
        << Choose([&](DrawConditions& c) { c.match.star = chosen(2, "2. ★★"); }) << true
        << "SELECT * FROM Supplier WHERE Enabled = 1 AND Star = 2"
        << "【符合】\r\n星级=2. ★★; \r\n【回避】\r\n";
}

void ProjectStoreTest::storedConditionsKeepTheirForm() {
    QFETCH(std::function<void(DrawConditions&)>, choose);
    QFETCH(bool, supplementary);
    QFETCH(QString, sql);
    QFETCH(QString, text);
    ProjectStore::Draft draft = newDraw(QStringLiteral("ZB-20"), {3});
    // Cleared so that only the row's choices count; newDraw had set a matched big class.
    draft.conditions = {};
    choose(draft.conditions);
    if (supplementary) {
        // A supplementary draw needs a stored project, here P-1, and names it in both number and
        // oldNumber.
        addStoredProject();
        draft.mode = DrawMode::Supplementary;
        draft.number = draft.oldNumber = QStringLiteral("P-1");
    }
    QCOMPARE(ProjectStore::save(m_data->db(), draft, kNow, QString()), ProjectStore::Outcome::Saved);
    // The stored project already brings condition rows, so the newest ID is the one this save
    // added.
    const RecordSet stored =
        m_data->db().query(QStringLiteral("SELECT SQL, TXT FROM rndCondition ORDER BY ID DESC LIMIT 1"));
    QCOMPARE(stored.text(0, "SQL"), sql);
    QCOMPARE(stored.text(0, "TXT"), text);
}

void ProjectStoreTest::failedSaveLeavesNoRowsAndRetrySucceeds() {
    // The supplier rows go in last: a failure there must take the project with it.
    m_data->db().executeScript(
        QStringLiteral("CREATE TRIGGER failing_supplier BEFORE INSERT ON P_S WHEN NEW.Supplier = 4 "
                       "BEGIN SELECT RAISE(ABORT, 'disk full'); END;"));
    // The trigger aborts on supplier 4, the fourth row. By then the project, its condition and
    // three supplier rows have been inserted.
    const ProjectStore::Draft draft = newDraw(QStringLiteral("ZB-07"), {1, 2, 3, 4, 5});
    // The abort comes back as an AppError, and the checks below show that the whole transaction
    // was rolled back and closed.
    QVERIFY_THROWS_EXCEPTION(AppError, ProjectStore::save(m_data->db(), draft, kNow, QString()));
    QVERIFY(!m_data->db().inTransaction());
    QCOMPARE(count(QStringLiteral("Project")), 0);
    QCOMPARE(count(QStringLiteral("rndCondition")), 0);
    QCOMPARE(count(QStringLiteral("P_S")), 0);

    m_data->db().executeScript(QStringLiteral("DROP TRIGGER failing_supplier;"));
    // The same draft, number included, now saves: the rolled-back attempt left nothing that counts
    // as a duplicate.
    QCOMPARE(ProjectStore::save(m_data->db(), draft, kNow, QString()), ProjectStore::Outcome::Saved);
    QCOMPARE(drawnSuppliers(QStringLiteral("ZB-07")).size(), 5);
}

// mode is cast to DrawMode. As this file's row names use them, 0 is a new draw, 1 a supplementary
// draw and 2 a project edit.
void ProjectStoreTest::duplicateNumberIsRefused_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("oldNumber");
    QTest::addColumn<bool>("refused");
    QTest::newRow("new draw, number taken") << 0 << "P-2"
                                            << "" << true;
    QTest::newRow("edit, another project's number") << 2 << "P-2"
                                                    << "P-1" << true;
    // The old number is given in lower case and still finds P-1, and a project that keeps its own
    // number is not refused as a duplicate.
    QTest::newRow("edit, own number in other case") << 2 << "P-1"
                                                    << "p-1" << false;
    QTest::newRow("edit, a free number") << 2 << "P-3"
                                         << "P-1" << false;
}

void ProjectStoreTest::duplicateNumberIsRefused() {
    QFETCH(int, mode);
    QFETCH(QString, number);
    QFETCH(QString, oldNumber);
    QFETCH(bool, refused);
    // The stored fixture holds projects P-1 and P-2, with three drawn supplier rows under P-1; P-3
    // is free.
    addStoredProject();
    ProjectStore::Draft draft = newDraw(number, {1});
    draft.mode = DrawMode(mode);
    draft.oldNumber = oldNumber;
    const ProjectStore::Outcome outcome = ProjectStore::save(m_data->db(), draft, kNow, QString());
    QCOMPARE(outcome == ProjectStore::Outcome::DuplicateNumber, refused);
    const QStringList numbers{QStringLiteral("P-1"), QStringLiteral("P-2"), QStringLiteral("P-3")};
    // The one number expected to carry the draft's title afterwards: the new or edited project's
    // number, or none when the save is refused.
    const QString titled = refused ? QString() : number;
    for (const QString& stored : numbers) {
        const RecordSet row =
            m_data->db().query(QStringLiteral("SELECT Name FROM Project WHERE prjNo = ?"), {stored});
        // Every other stored project must keep a name different from the draft's title; numbers
        // with no project are skipped.
        if (stored == titled)
            QCOMPARE(row.text(0, "Name"), draft.title);
        else if (!row.isEmpty())
            QVERIFY(row.text(0, "Name") != draft.title);
    }
    // Only a renumbering moves drawn suppliers.
    QCOMPARE(drawnSuppliers(number == u"P-3" ? QStringLiteral("P-3") : QStringLiteral("P-1")).size(), 3);
    // In every row the draft's supplier 1 is not added: neither an edit nor a refused save writes
    // supplier rows.
    QCOMPARE(count(QStringLiteral("P_S")), 3);
}

void ProjectStoreTest::renumberingMovesDrawnSuppliersAndKeepsConditions() {
    addStoredProject();
    // An edit comes with no drawn suppliers of its own.
    ProjectStore::Draft draft = newDraw(QStringLiteral("P-9"), {});
    draft.mode = DrawMode::ModifyProject;
    draft.oldNumber = QStringLiteral("P-1");
    QCOMPARE(ProjectStore::save(m_data->db(), draft, kNow, QStringLiteral("zhang")),
             ProjectStore::Outcome::Saved);

    QCOMPARE(drawnSuppliers(QStringLiteral("P-1")), QList<qint64>());
    // The three rows move to the new number in their stored order.
    QCOMPARE(drawnSuppliers(QStringLiteral("P-9")), (QList<qint64>{4, 2, 1}));
    const RecordSet conditions =
        m_data->db().query(QStringLiteral("SELECT ID, SQL FROM rndCondition ORDER BY ID"));
    // The edit adds no condition row and leaves the second row's query as stored.
    QCOMPARE(conditions.rowCount(), 2);
    QCOMPARE(conditions.text(1, "SQL"), QStringLiteral("q2"));
    const RecordSet project = m_data->db().query(QStringLiteral("SELECT * FROM Project WHERE prjNo = 'P-9'"));
    QCOMPARE(project.text(0, "Name"), draft.title);
    QVERIFY(project.isNull(0, "pbTime")); // the time tick was cleared
    // rndTime and userName keep the stored draw's values; the edit's now and its user zhang are
    // not written there.
    QCOMPARE(project.text(0, "rndTime"), QStringLiteral("2024-01-01 08:00:00"));
    QCOMPARE(project.text(0, "userName"), QStringLiteral("lisi"));
}

void ProjectStoreTest::supplementaryDrawAddsRowsWithOneTime() {
    addStoredProject();
    // A supplementary draw keeps the project's number, so number and oldNumber are the same.
    ProjectStore::Draft draft = newDraw(QStringLiteral("P-1"), {5, 3});
    draft.mode = DrawMode::Supplementary;
    draft.oldNumber = QStringLiteral("P-1");
    draft.evaluationTime = QDateTime(QDate(2024, 4, 1), QTime(9, 0));
    QCOMPARE(ProjectStore::save(m_data->db(), draft, kNow, QStringLiteral("zhang")),
             ProjectStore::Outcome::Saved);

    // One new condition row on top of the two stored ones.
    QCOMPARE(count(QStringLiteral("rndCondition")), 3);
    const RecordSet added = m_data->db().query(QStringLiteral(
        "SELECT * FROM P_S WHERE rndCondition = (SELECT MAX(ID) FROM rndCondition) ORDER BY ID"));
    QCOMPARE(added.rowCount(), 2);
    QCOMPARE(added.integer(0, "Supplier"), 5);
    QCOMPARE(added.integer(1, "Supplier"), 3);
    // Both added rows share one re-draw time, the save's now.
    QCOMPARE(added.text(0, "reRndTime"), QStringLiteral("2024-03-05 09:30:15"));
    QCOMPARE(added.text(1, "reRndTime"), added.text(0, "reRndTime"));
    const RecordSet project = m_data->db().query(QStringLiteral("SELECT * FROM Project WHERE prjNo = 'P-1'"));
    // The evaluation time is replaced, while the first draw's time and user stay.
    QCOMPARE(project.text(0, "pbTime"), QStringLiteral("2024-04-01 09:00:00"));
    QCOMPARE(project.text(0, "rndTime"), QStringLiteral("2024-01-01 08:00:00"));
    QCOMPARE(project.text(0, "userName"), QStringLiteral("lisi"));
}

void ProjectStoreTest::projectGoneWritesNothing_data() {
    QTest::addColumn<int>("mode");
    QTest::newRow("supplementary draw") << 1;
    QTest::newRow("project edit") << 2;
}

void ProjectStoreTest::projectGoneWritesNothing() {
    QFETCH(int, mode);
    addStoredProject();
    // P-5 is not among the stored projects, so neither mode finds a project to extend or edit.
    ProjectStore::Draft draft = newDraw(QStringLiteral("P-5"), {1, 2});
    draft.mode = DrawMode(mode);
    draft.oldNumber = QStringLiteral("P-5");
    QCOMPARE(ProjectStore::save(m_data->db(), draft, kNow, QString()), ProjectStore::Outcome::ProjectGone);
    // The stored fixture's counts are unchanged: two projects, two condition rows and three
    // supplier rows.
    QCOMPARE(count(QStringLiteral("Project")), 2);
    QCOMPARE(count(QStringLiteral("rndCondition")), 2);
    QCOMPARE(count(QStringLiteral("P_S")), 3);
}

// Another copy of the program changed a drawn supplier between the draw and its
// save: the save stores nothing and names the supplier.
void ProjectStoreTest::suppliersChangedByAnotherCopyStoreNothing_data() {
    // otherCopy is SQL run through a second connection before the save; problem is the expected
    // SupplierProblem as an int.
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("otherCopy");
    QTest::addColumn<int>("problem");
    QTest::newRow("deleted") << 0 << "DELETE FROM Supplier WHERE ID = 3"
                             << int(ProjectStore::SupplierProblem::Removed);
    QTest::newRow("paused") << 0 << "UPDATE Supplier SET Enabled = 0 WHERE ID = 3"
                            << int(ProjectStore::SupplierProblem::Paused);
    QTest::newRow("supplementary, deleted")
        << 1 << "DELETE FROM Supplier WHERE ID = 3" << int(ProjectStore::SupplierProblem::Removed);
    // Two supplementary draws of one project at the same moment: the other one saved first.
    QTest::newRow("supplementary, drawn by the other")
        << 1 << "INSERT INTO P_S (Project, Supplier, rndCondition) VALUES ('P-1', 3, 72)"
        << int(ProjectStore::SupplierProblem::AlreadyInProject);
}

void ProjectStoreTest::suppliersChangedByAnotherCopyStoreNothing() {
    QFETCH(int, mode);
    QFETCH(QString, otherCopy);
    QFETCH(int, problem);
    addStoredProject();
    // A second Database on the same file, opened with the built-in key, plays the other copy of
    // the program; its change is written before this connection saves.
    Database other;
    other.open(m_data->db().path(), DataFileKey::builtIn());
    other.execute(otherCopy);
    // The baselines are taken after the other copy's write, so the extra P_S row in the INSERT
    // case is not counted against the save.
    const qint64 logs = count(QStringLiteral("Log"));
    const qint64 drawn = count(QStringLiteral("P_S"));

    // A new draw takes a free number and a supplementary draw extends P-1. Supplier 3 is in both
    // drafts, and supplier 5 is untouched.
    ProjectStore::Draft draft = newDraw(mode == 0 ? QStringLiteral("ZB-09") : QStringLiteral("P-1"), {5, 3});
    draft.mode = DrawMode(mode);
    draft.oldNumber = mode == 0 ? QString() : QStringLiteral("P-1");
    // save fills this list with the changed suppliers; here only supplier 3 is expected.
    QList<ProjectStore::SupplierIssue> issues;
    QCOMPARE(ProjectStore::save(m_data->db(), draft, kNow, QString(), &issues),
             ProjectStore::Outcome::SuppliersChanged);
    QCOMPARE(issues.size(), 1);
    QCOMPARE(issues.first().id, 3);
    QCOMPARE(int(issues.first().problem), problem);
    // Nothing is stored, not even the log entry.
    QCOMPARE(count(QStringLiteral("Project")), 2);
    QCOMPARE(count(QStringLiteral("rndCondition")), 2);
    QCOMPARE(count(QStringLiteral("P_S")), drawn);
    QCOMPARE(count(QStringLiteral("Log")), logs);
    // Supplier 3 is under P-1 only when the other copy inserted it.
    QCOMPARE(drawnSuppliers(QStringLiteral("P-1")).count(3), otherCopy.startsWith(u"INSERT") ? 1 : 0);
}

void ProjectStoreTest::logEntryIsPartOfTheSave() {
    QCOMPARE(ProjectStore::save(m_data->db(), newDraw(QStringLiteral("ZB-10"), {1, 2}), kNow,
                                QStringLiteral("zhang")),
             ProjectStore::Outcome::Saved);
    const RecordSet log = m_data->db().query(QStringLiteral("SELECT * FROM Log"));
    QCOMPARE(log.rowCount(), 1);
    // The entry is 随机抽签 followed by the title and the number in parentheses.
    QCOMPARE(log.text(0, "Event"), QStringLiteral("随机抽签办公桌椅采购(ZB-10)"));
    QCOMPARE(log.text(0, "userName"), QStringLiteral("zhang"));
    // theTime is the save's now, like rndTime.
    QCOMPARE(log.text(0, "theTime"), QStringLiteral("2024-03-05 09:30:15"));

    // A project is never stored without its entry.
    m_data->db().executeScript(QStringLiteral(
        "CREATE TRIGGER failing_log BEFORE INSERT ON Log BEGIN SELECT RAISE(ABORT, 'disk full'); END;"));
    // The trigger makes every Log insert fail, so this save throws.
    QVERIFY_THROWS_EXCEPTION(
        AppError, ProjectStore::save(m_data->db(), newDraw(QStringLiteral("ZB-11"), {1}), kNow, QString()));
    // Only ZB-10's project and its two supplier rows remain: the failed log insert took ZB-11's
    // rows with it.
    QCOMPARE(count(QStringLiteral("Project")), 1);
    QCOMPARE(count(QStringLiteral("P_S")), 2);
}

// QTEST_GUILESS_MAIN runs the tests without a GUI application; the store works on the data file
// alone.
QTEST_GUILESS_MAIN(ProjectStoreTest)
#include "tst_projectstore.moc"
