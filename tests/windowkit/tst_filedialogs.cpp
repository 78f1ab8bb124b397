#include "ApplicationSetup.h"
#include "FileDialogs.h"

#include <QAbstractProxyModel>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLabel>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>
#include <QtTest>

class tst_FileDialogs : public QObject {
    Q_OBJECT

    QTemporaryDir m_folder;
    QList<FileDialogs::Request> m_asked;
    QString m_answer;

    QString folder(const QString& name) const {
        QDir(m_folder.path()).mkpath(name);
        return m_folder.path() + u'/' + name;
    }

private slots:
    void initTestCase() { setUpApplication(*qApp); }

    void init() {
        m_asked.clear();
        FileDialogs::setHandler([this](const FileDialogs::Request& request) {
            m_asked << request;
            return m_answer;
        });
    }
    void cleanupTestCase() { FileDialogs::setHandler({}); }

    void startsWhereThatKindOfFileWasLastChosen() {
        const QString workbooks = QStringLiteral("Microsoft Excel (*.XLS)");
        const QString backups = QStringLiteral("Tenvora数据格式(*.KVB);;所有文件(*)");
        // Nothing chosen yet: the home folder; the caller's own place is kept.
        m_answer.clear();
        FileDialogs::openFileName(nullptr, QStringLiteral("打开"), QString(), workbooks);
        FileDialogs::saveFileName(nullptr, QStringLiteral("备份数据"), folder("given"), backups);
        QCOMPARE(m_asked.at(0).startPath, QDir::homePath());
        QCOMPARE(m_asked.at(1).startPath, folder("given"));
        // A workbook chosen in one folder: the next workbook dialog, open or save and
        // whatever the case of its filter, starts there; a backup dialog does not.
        m_answer = folder("books") + QStringLiteral("/甲.xlsx");
        FileDialogs::openFileName(nullptr, QStringLiteral("打开"), QString(), workbooks);
        m_answer.clear();
        FileDialogs::saveFileName(nullptr, QStringLiteral("保存模版至"), QString(),
                                  QStringLiteral("Microsoft Excel (*.Xls)"));
        FileDialogs::openFileName(nullptr, QStringLiteral("恢复数据"), QString(), backups);
        QCOMPARE(m_asked.at(3).startPath, folder("books"));
        QCOMPARE(m_asked.at(4).startPath, QDir::homePath());
        // A chosen folder is remembered itself, and a cancelled dialog changes nothing.
        m_answer = folder("kept");
        FileDialogs::existingFolder(nullptr, QStringLiteral("选择备份目录"), QString());
        m_answer.clear();
        FileDialogs::existingFolder(nullptr, QStringLiteral("选择备份目录"), QString());
        FileDialogs::existingFolder(nullptr, QStringLiteral("选择备份目录"), QString());
        QCOMPARE(m_asked.at(6).startPath, folder("kept"));
        QCOMPARE(m_asked.at(7).startPath, folder("kept"));
        // A remembered folder removed since: home again.
        QVERIFY(QDir(folder("kept")).removeRecursively());
        FileDialogs::existingFolder(nullptr, QStringLiteral("选择备份目录"), QString());
        QCOMPARE(m_asked.at(8).startPath, QDir::homePath());
    }

    void theDialogSpeaksChineseAndFitsItsColumns() {
        FileDialogs::setHandler({});
        const QString start = folder("shown");
        QFile file(start + QStringLiteral("/一个名字相当长的供应商模版文件.xlsx"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(97 * 1024, 'x'));
        file.close();
        QFile backup(start + QStringLiteral("/备份.KVB"));
        QVERIFY(backup.open(QIODevice::WriteOnly));
        backup.write(QByteArray(500, 'x'));
        backup.close();
        QDir(start).mkdir(QStringLiteral("子文件夹"));
        bool seen = false;
        QTimer::singleShot(0, this, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            [&] {
                QCOMPARE(dialog->windowTitle(), QStringLiteral("打开"));
                QCOMPARE(dialog->nameFilters(), QStringList(QStringLiteral("工作簿 (*.xlsx)")));
                QCOMPARE(QDir(dialog->directory()).absolutePath(), start);
                // Qt's own texts in Chinese.
                auto* lookIn = dialog->findChild<QLabel*>(QStringLiteral("lookInLabel"));
                QVERIFY(lookIn);
                QVERIFY2(!lookIn->text().isEmpty() && !lookIn->text().contains(QStringLiteral("Look")),
                         qPrintable(lookIn->text()));
                // The kinds of entry in Chinese too, and size, kind and date as wide as
                // their texts once the folder is read.
                auto* model = dialog->findChild<QFileSystemModel*>();
                QVERIFY(model);
                const QModelIndex folderRow = model->index(start + QStringLiteral("/子文件夹"));
                QTRY_COMPARE(model->data(folderRow.siblingAtColumn(2)).toString(), QStringLiteral("文件夹"));
                auto* details = dialog->findChild<QTreeView*>();
                QVERIFY(details);
                // A file's kind and size as the list shows them, for a kind the system does not know too.
                const auto shown = [&](const QString& name, int column) {
                    const QModelIndex row = model->index(start + u'/' + name);
                    const auto* proxy = qobject_cast<const QAbstractProxyModel*>(details->model());
                    return proxy ? proxy->mapFromSource(row.siblingAtColumn(column)).data().toString()
                                 : QString();
                };
                QTRY_COMPARE(shown(QStringLiteral("一个名字相当长的供应商模版文件.xlsx"), 1),
                             QStringLiteral("97.0 KB"));
                QCOMPARE(shown(QStringLiteral("一个名字相当长的供应商模版文件.xlsx"), 2),
                         QStringLiteral("XLSX 文件"));
                QCOMPARE(shown(QStringLiteral("备份.KVB"), 1), QStringLiteral("500 字节"));
                QCOMPARE(shown(QStringLiteral("备份.KVB"), 2), QStringLiteral("KVB 文件"));
                const auto* view = static_cast<const QAbstractItemView*>(details);
                for (int column = 1; column < 4; ++column)
                    QTRY_VERIFY(details->header()->sectionSize(column) >= view->sizeHintForColumn(column));
                seen = true;
            }();
            dialog->reject();
        });
        QCOMPARE(FileDialogs::openFileName(nullptr, QStringLiteral("打开"), start,
                                           QStringLiteral("工作簿 (*.xlsx)")),
                 QString());
        QVERIFY(seen);
    }
};

QTEST_MAIN(tst_FileDialogs)
#include "tst_filedialogs.moc"
