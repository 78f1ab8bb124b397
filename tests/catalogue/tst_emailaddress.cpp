/*
 * Tests collecting supplier e-mail lists and the window that shows them. EmailAddressList::collect
 * reads suppliers through a SupplierListFilter into a Lists value with three kinds of text: named
 * addresses, bare addresses, and names that have no address. Other tests build Lists by hand to
 * check joining, slicing and packed-block storage. frmEmailAddress takes a Lists through setLists
 * and toggles between the two formats with cmdChange. On cmdSend it either opens a mailto link
 * through the recording desktop or shows one box. showForQuery shows the window as modal first and
 * then fills it, and a second connection's exclusive lock holds the read back so tests can inspect
 * the empty window.
 */
#include "AppState.h"
#include "Controls.h"
#include "DataFileKey.h"
#include "Database.h"
#include "EmailAddressList.h"
#include "EntryTextView.h"
#include "MessageBoxRecorder.h"
#include "RecordingDesktop.h"
#include "SupplierListFilter.h"
#include "TestDataFile.h"
#include "frmEmailAddress.h"

#include <QApplication>
#include <QClipboard>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <memory>

class tst_EmailAddress : public QObject {
    Q_OBJECT

private:
    // Each is created fresh by init and released by cleanup; the two recorders capture message
    // boxes and opened URLs instead of showing or opening them.
    std::unique_ptr<TestDataFile> m_data;
    std::unique_ptr<MessageBoxRecorder> m_boxes;
    std::unique_ptr<RecordingDesktop> m_desktop;

    // The main list showing only its enabled suppliers.
    static SupplierListFilter enabledOnly() {
        SupplierListFilter filter;
        filter.listMode = SupplierListFilter::EnabledOnly;
        return filter;
    }

    // enabled defaults to 1; passing 0 gives a supplier that enabledOnly leaves out.
    void addSupplier(const QString& name, const QString& email, int enabled = 1) {
        m_data->db().execute(QStringLiteral("INSERT INTO Supplier (Name, Email, Enabled) VALUES (?, ?, ?)"),
                             {name, email, enabled});
    }

    static QPlainTextEdit* addressBox(const frmEmailAddress& window) {
        // control looks a child up by object name, so these strings tie the tests to the form's
        // widget names.
        return control<QPlainTextEdit>(&window, QStringLiteral("txtAddress"));
    }
    static void clickChange(const frmEmailAddress& window) {
        control<QPushButton>(&window, QStringLiteral("cmdChange"))->click();
    }
    static void clickSend(const frmEmailAddress& window) {
        control<QPushButton>(&window, QStringLiteral("cmdSend"))->click();
    }

private slots:
    void init() {
        m_data = std::make_unique<TestDataFile>();
        QVERIFY(m_data->isValid());
        m_boxes = std::make_unique<MessageBoxRecorder>();
        m_desktop = std::make_unique<RecordingDesktop>();
    }
    void cleanup() {
        // Released in reverse order of creation, with the data file last.
        m_desktop.reset();
        m_boxes.reset();
        m_data.reset();
    }

    void listsFollowTheQuery() {
        addSupplier(QStringLiteral("甲公司"), QStringLiteral("a@jia.cn"));
        addSupplier(QStringLiteral("乙公司"), QString());
        addSupplier(QStringLiteral("丙公司"), QStringLiteral("   "));
        addSupplier(QStringLiteral("丁公司"), QStringLiteral(" d@ding.cn "));
        addSupplier(QStringLiteral("停用公司"), QStringLiteral("x@ting.cn"), 0);
        // Five suppliers are inserted but the filter yields four. Maximum 5 and value 4 pin down
        // what collect leaves on the bar, so changing its progress stepping changes these numbers.
        QProgressBar bar;
        const EmailAddressList::Lists lists = EmailAddressList::collect(m_data->db(), enabledOnly(), &bar);
        // Newest first, as the query orders them; a blank address is none, others go as stored.
        QCOMPARE(lists.addresses(), QStringLiteral("丁公司< d@ding.cn >;甲公司<a@jia.cn>;"));
        // Bare addresses keep their surrounding spaces too, as stored.
        QCOMPARE(lists.bareAddresses(), QStringLiteral(" d@ding.cn ;a@jia.cn;"));
        // Both the empty and the all-blank suppliers land among the names, newest first.
        QCOMPARE(lists.names(), QStringLiteral("丙公司;乙公司;"));
        QCOMPARE(bar.maximum(), 5);
        QCOMPARE(bar.value(), 4);
    }

    void noAddressAtAll() {
        addSupplier(QStringLiteral("甲公司"), QString());
        const EmailAddressList::Lists lists = EmailAddressList::collect(m_data->db(), enabledOnly());
        // With no address at all, both address lists are empty strings rather than a lone
        // separator.
        QVERIFY(lists.addresses().isEmpty());
        QVERIFY(lists.bareAddresses().isEmpty());
        QCOMPARE(lists.names(), QStringLiteral("甲公司;"));
    }

    // Suppliers read in ID ranges at once come out newest first, as one query gives them.
    void rangesReadAtOnceKeepTheOrder() {
        // One transaction commits all the inserts together.
        Transaction adding(m_data->db());
        QString expected;
        // IDs run 1, 21738, … up to 999903, which is 47 rows spread over the ID range.
        for (qint64 id = 1; id <= 1000000; id += 21737) {
            m_data->db().execute(
                QStringLiteral("INSERT INTO Supplier (ID, Name, Email) VALUES (?, ?, ?)"),
                {id, QStringLiteral("供应商%1").arg(id), QStringLiteral("s%1@x.cn").arg(id)});
            // Prepending builds the expected text newest first, which is the order the query
            // returns.
            expected.prepend(QStringLiteral("供应商%1<s%1@x.cn>;").arg(id));
        }
        adding.commit();
        // A default filter has no enabled-only restriction.
        QCOMPARE(EmailAddressList::collect(m_data->db(), SupplierListFilter{}).addresses(), expected);
    }

    // Lists joined from parts give the same entries, whole or a few at a time across the seam.
    void joinedListsGiveTheirEntries() {
        EmailAddressList::Lists first;
        first.add(QStringLiteral("甲"), QStringLiteral("a@jia.cn"));
        // A tab and spaces count as blank, as does the ideographic space below, so both go to
        // names.
        first.add(QStringLiteral("无地址"), QStringLiteral(" \t"));
        first.add(QStringLiteral("乙"), QStringLiteral(" b@yi.cn"));
        EmailAddressList::Lists second;
        // A name containing angle brackets is kept unchanged inside the named address.
        second.add(QStringLiteral("丙<x>"), QStringLiteral("c@bing.cn"));
        second.add(QStringLiteral("全角空格"), QStringLiteral("\u3000"));
        first.append(std::move(second));
        using Kind = EmailAddressList::Lists::Kind;
        QCOMPARE(first.addresses(), QStringLiteral("甲<a@jia.cn>;乙< b@yi.cn>;丙<x><c@bing.cn>;"));
        // from and count index entries of that kind only. Only three bare entries exist, so index
        // 1 with count 5 gives just the last two, the second of them from the appended part.
        QCOMPARE(first.text(Kind::BareAddresses, 1, 5), QStringLiteral(" b@yi.cn;c@bing.cn;"));
        // Index 2 is the first entry that came from second, just after the seam.
        QCOMPARE(first.text(Kind::Addresses, 2, 1), QStringLiteral("丙<x><c@bing.cn>;"));
        QCOMPARE(first.names(), QStringLiteral("无地址;全角空格;"));
        for (Kind kind : {Kind::Addresses, Kind::BareAddresses, Kind::Names})
            QCOMPARE(first.utf8Size(kind), first.text(kind).toUtf8().size());
    }

    // Lists of several packed blocks, joined from two parts, give every entry once and in
    // order, whole or a few at a time across a block's end and the parts' seam.
    void entriesComeOutOfTheirBlocks() {
        using Kind = EmailAddressList::Lists::Kind;
        // The number of entries per packed block; the loops below place boundaries relative to it.
        const qsizetype block = EmailAddressList::Lists::kBlockEntries;
        QStringList addresses, bare, names;
        EmailAddressList::Lists first, second;
        for (qsizetype i = 0; i < 5 * block; ++i) {
            const QString name = QStringLiteral("供应商%1").arg(i);
            // Every seventh entry (i % 7 == 3) has a blank address. The non-ASCII domain makes
            // UTF-8 sizes differ from character counts.
            const QString email = i % 7 == 3 ? QStringLiteral(" ") : QStringLiteral("s%1@例子.cn").arg(i);
            (i < 3 * block + 5 ? first : second).add(name, email);
            if (i % 7 == 3) {
                names << name + u';';
            } else {
                addresses << name + u'<' + email + QStringLiteral(">;");
                bare << email + u';';
            }
        }
        first.append(std::move(second));
        const auto slice = [](const QStringList& entries, qsizetype from, qsizetype count) {
            return entries.mid(from, count).join(QString());
        };
        for (const auto& [kind, entries] :
             {std::pair{Kind::Addresses, addresses}, std::pair{Kind::BareAddresses, bare},
              std::pair{Kind::Names, names}}) {
            QCOMPARE(first.count(kind), entries.size());
            QCOMPARE(first.text(kind), entries.join(QString()));
            QCOMPARE(first.utf8Size(kind), entries.join(QString()).toUtf8().size());
            // Starts near the first, second and third multiples of block, and three before the
            // end. From the last start only three entries remain, so text must stop at the end
            // just as mid does.
            for (const qsizetype from :
                 {qsizetype(0), block - 2, 2 * block - 1, 3 * block - 10, entries.size() - 3})
                QCOMPARE(first.text(kind, from, 16), slice(entries, from, 16));
        }
        // Storage is packed, so it takes fewer bytes than the UTF-8 text it would produce.
        QVERIFY(first.memoryBytes() < first.utf8Size(Kind::Addresses) + first.utf8Size(Kind::Names));
    }

    // A list too long to edit is shown in the view: both formats, selected whole
    // and copied as they are, and never sent as a mail link.
    void longListIsShownSelectedAndCopied() {
        EmailAddressList::Lists lists;
        QString addresses, bare;
        // 6000 entries is enough for the window to use the read-only view instead of the editable
        // box.
        for (int i = 0; i < 6000; ++i) {
            const QString name = QStringLiteral("供应商%1").arg(i);
            const QString email = QStringLiteral("s%1@example.cn").arg(i);
            lists.add(name, email);
            addresses += name + u'<' + email + QStringLiteral(">;");
            bare += email + u';';
        }
        frmEmailAddress window;
        window.setLists(std::move(lists));
        window.show();
        auto* view = control<EntryTextView>(&window, QStringLiteral("viewAddress"));
        QVERIFY(view->isVisible());
        QVERIFY(!addressBox(window)->isVisible());
        QCOMPARE(window.addressText(), addresses);
        clickChange(window);
        QCOMPARE(window.addressText(), bare);

        // In view mode, send opens no link and shows one box, and leaves the whole text selected.
        clickSend(window);
        QVERIFY(m_desktop->openedUrls().isEmpty());
        QCOMPARE(m_boxes->shown().size(), 1);
        QVERIFY(view->hasSelection());
        QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
        // Ctrl+C copies the selected bare format unchanged.
        QCOMPARE(QApplication::clipboard()->text(), bare);

        clickChange(window);
        QCOMPARE(window.addressText(), addresses);
        // Toggling the format drops the selection.
        QVERIFY(!view->hasSelection());
        // Scrolled down a page, a line clicked from its start and shift-clicked at its end is selected.
        QTest::keyClick(view, Qt::Key_PageDown);
        // The point sits one pixel in from the viewport's left edge, halfway down; the shift-click
        // lands near the right edge on the same line.
        const QPoint lineStart(view->viewport()->rect().left() + 1, view->viewport()->height() / 2);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, lineStart);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ShiftModifier,
                          lineStart + QPoint(view->viewport()->width() - 3, 0));
        const QString dragged = view->selectedText();
        QVERIFY(dragged.size() > 5);
        // A result above zero shows the selection starts past the text's beginning, so PageDown
        // really scrolled.
        QVERIFY(addresses.indexOf(dragged) > 0);
    }

    void changeTogglesAndRestoresEditedText() {
        frmEmailAddress window;
        EmailAddressList::Lists lists;
        lists.add(QStringLiteral("甲"), QStringLiteral("a@jia.cn"));
        lists.add(QStringLiteral("乙"), QStringLiteral("b@yi.cn"));
        window.setLists(std::move(lists));
        clickChange(window);
        QCOMPARE(addressBox(window)->toPlainText(), QStringLiteral("a@jia.cn;b@yi.cn;"));
        clickChange(window);
        QCOMPARE(addressBox(window)->toPlainText(), QStringLiteral("甲<a@jia.cn>;乙<b@yi.cn>;"));
        // The edit replaces the bare text, but toggling back rebuilds the named list from the
        // stored lists, not from the box.
        addressBox(window)->setPlainText(QStringLiteral("a@jia.cn;"));
        clickChange(window);
        QCOMPARE(addressBox(window)->toPlainText(), QStringLiteral("甲<a@jia.cn>;乙<b@yi.cn>;"));
    }

    void mailLinkIsPercentEncoded_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("link");
        // @ and ; stay literal, while spaces, &, ?, #, angle brackets and non-ASCII text are
        // percent-encoded.
        QTest::newRow("bare list") << QStringLiteral("a@jia.cn;b@yi.cn;")
                                   << QByteArray("mailto:a@jia.cn;b@yi.cn;");
        QTest::newRow("names") << QStringLiteral("张三<z@x.cn>;")
                               << QByteArray("mailto:%E5%BC%A0%E4%B8%89%3Cz@x.cn%3E;");
        QTest::newRow("blanks and reserved characters")
            << QStringLiteral(" a&b@x.cn ;c?d#e@y.cn;")
            << QByteArray("mailto:%20a%26b@x.cn%20;c%3Fd%23e@y.cn;");
    }
    void mailLinkIsPercentEncoded() {
        QFETCH(QString, text);
        QFETCH(QByteArray, link);
        frmEmailAddress window;
        addressBox(window)->setPlainText(text);
        clickSend(window);
        QCOMPARE(m_desktop->openedUrls().size(), 1);
        QCOMPARE(m_desktop->openedUrls().first().toEncoded(), link);
        QVERIFY(m_boxes->shown().isEmpty());
    }

    void tooLongForAMailLinkIsSaidAndSelected() {
        QString many;
        // Each entry is 23 characters, so 120 of them make 2760, which is over the 2000 the box
        // reports.
        for (int i = 0; i < 120; ++i)
            many += QStringLiteral("supplier%1@example.cn;").arg(i, 3, 10, QLatin1Char('0'));
        frmEmailAddress window;
        addressBox(window)->setPlainText(many);
        clickSend(window);
        QVERIFY(m_desktop->openedUrls().isEmpty());
        QCOMPARE(m_boxes->shown().size(), 1);
        QVERIFY(m_boxes->texts().first().contains(QStringLiteral("2000")));
        // The whole text is selected so the user can copy it instead.
        QCOMPARE(addressBox(window)->textCursor().selectedText(), many);
    }

    // The window is up at once, its buttons disabled and its bar shown while the list is
    // read (here held by another program's lock until the window is seen), then filled.
    void commandShowsTheWindowAtOnceAndFillsIt() {
        addSupplier(QStringLiteral("甲公司"), QStringLiteral("a@jia.cn"));
        addSupplier(QStringLiteral("乙公司"), QString());
        // A second connection on the same file takes an exclusive transaction, which blocks the
        // window's read until the watcher commits.
        Database other;
        other.open(m_data->dataFile(), DataFileKey::builtIn());
        other.execute(QStringLiteral("BEGIN EXCLUSIVE"));
        QWidget mainWindow;
        QProgressBar bar(&mainWindow);
        QString addresses, names, bare;
        bool seenEmpty = false;
        bool buttonsWaited = false;
        bool buttonsEnabledWhenFilled = false;
        bool barShownWhileReading = false;
        QTimer watch;
        // Polled every 5 ms inside the modal loop of showForQuery. The first visible sight records
        // the empty state and releases the lock; later ticks wait for filled, read the results,
        // then reject to end the loop.
        connect(&watch, &QTimer::timeout, this, [&] {
            auto* window = qobject_cast<frmEmailAddress*>(QApplication::activeModalWidget());
            if (!window || !window->isVisible())
                return;
            auto* send = control<QPushButton>(window, QStringLiteral("cmdSend"));
            auto* change = control<QPushButton>(window, QStringLiteral("cmdChange"));
            if (!seenEmpty) {
                seenEmpty = true;
                QVERIFY(!window->filled());
                buttonsWaited = !send->isEnabled() && !change->isEnabled();
                barShownWhileReading = window->progressBar()->isVisible();
                // The lock is released only here, after the empty state is recorded, so the read
                // cannot finish before the first look.
                other.execute(QStringLiteral("COMMIT"));
                return;
            }
            if (!window->filled())
                return;
            watch.stop();
            buttonsEnabledWhenFilled = send->isEnabled() && change->isEnabled();
            addresses = addressBox(*window)->toPlainText();
            names = control<QPlainTextEdit>(window, QStringLiteral("txtName"))->toPlainText();
            bare = window->lists().bareAddresses();
            window->reject();
        });
        watch.start(5);
        EmailAddressList::showForQuery(m_data->session(), &mainWindow, &bar, enabledOnly());
        QVERIFY(seenEmpty);
        QVERIFY(buttonsWaited);
        QVERIFY(barShownWhileReading);
        QVERIFY(buttonsEnabledWhenFilled);
        QCOMPARE(addresses, QStringLiteral("甲公司<a@jia.cn>;"));
        QCOMPARE(bare, QStringLiteral("a@jia.cn;"));
        QCOMPARE(names, QStringLiteral("乙公司;"));
        // After showForQuery returns, the main window is usable again and the bar is hidden.
        QVERIFY(mainWindow.isEnabled());
        QVERIFY(bar.isHidden());
    }

    // Closed before it is filled: nothing is reported, nothing shown again.
    void closedWhileFillingStopsTheRead() {
        addSupplier(QStringLiteral("甲公司"), QStringLiteral("a@jia.cn"));
        Database other;
        other.open(m_data->dataFile(), DataFileKey::builtIn());
        other.execute(QStringLiteral("BEGIN EXCLUSIVE"));
        QWidget mainWindow;
        QTimer watch;
        connect(&watch, &QTimer::timeout, this, [&] {
            if (auto* window = qobject_cast<frmEmailAddress*>(QApplication::activeModalWidget())) {
                watch.stop();
                // Rejected before the commit, the window closes while its read is still held back
                // by the lock.
                window->reject();
                other.execute(QStringLiteral("COMMIT"));
            }
        });
        watch.start(5);
        // A null progress bar is accepted.
        EmailAddressList::showForQuery(m_data->session(), &mainWindow, nullptr, enabledOnly());
        QVERIFY(m_boxes->shown().isEmpty());
        QVERIFY(!QApplication::activeModalWidget());
    }

    // A search whose query fails, or no list loaded yet: reported, and the main window usable again.
    void failedQueryLeavesTheMainWindowUsable_data() {
        QTest::addColumn<bool>("listLoaded");
        QTest::newRow("failing search") << true;
        QTest::newRow("no list yet") << false;
    }
    void failedQueryLeavesTheMainWindowUsable() {
        QFETCH(bool, listLoaded);
        QWidget mainWindow;
        QProgressBar bar(&mainWindow);
        // No answers the single error box that each row expects.
        m_boxes->queueAnswer(QMessageBox::No);
        // An empty optional stands for no list loaded yet. The other row searches on a column that
        // does not exist, so its query fails.
        std::optional<SupplierListFilter> filter;
        if (listLoaded) {
            filter.emplace();
            filter->scope =
                SupplierListFilter::Scope::ofAdvancedSearch(SqlQuery(QStringLiteral("NoSuchColumn = 1")));
            filter->listMode = SupplierListFilter::AdvancedSearch;
        }
        EmailAddressList::showForQuery(m_data->session(), &mainWindow, &bar, filter);
        QCOMPARE(m_boxes->shown().size(), 1);
        // Both cases report under the same error location.
        QVERIFY(m_boxes->texts().first().startsWith(QStringLiteral("错误位置:主窗体--生成邮件地址列表")));
        QVERIFY(mainWindow.isEnabled());
        QVERIFY(bar.isHidden());
        QVERIFY(!QApplication::activeModalWidget());
    }
};

QTEST_MAIN(tst_EmailAddress)
#include "tst_emailaddress.moc"
