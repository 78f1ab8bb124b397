#include "ConfirmationList.h"

#include "AppState.h"
#include "Database.h"
#include "ProjectRecord.h"
#include "SupplierListQuery.h"
#include "frmConfirmSupplier.h"

#include <QAction>
#include <QApplication>
#include <QHash>
#include <QLabel>
#include <QProgressBar>

namespace ConfirmationList {

namespace {

using Lookups = QHash<QString, QHash<qint64, QString>>;

void fillCells(QTreeWidgetItem* item, const ListView* list, const RecordSet& supplier,
               const Lookups& lookups) {
    const QString name = supplier.text(0, QStringLiteral("Name")).trimmed();
    // The draw's two columns come last.
    const int supplierColumns = list->columnCountOfHeaders() - 2;
    for (int column = 0; column < supplierColumns; ++column) {
        const ListView::Column& header = list->columnAt(column);
        if (header.key.compare(QStringLiteral("Name"), Qt::CaseInsensitive) == 0) {
            item->setText(column, name);
        } else if (column > 0 && !header.key.isEmpty() && supplier.hasColumn(header.key.trimmed())) {
            const QVariant value = supplier.value(0, header.key.trimmed());
            const auto lookup = lookups.constFind(header.key);
            item->setText(column, lookup != lookups.constEnd() ? lookup->value(value.toLongLong())
                                                               : ListView::cellText(value));
        }
        item->setTextAlignment(column, ListView::qtAlignment(header.alignment));
    }
}

// "Name<address>;" and "address;" for a supplier with an address, "Name;" for one without.
void addMailEntry(frmConfirmSupplier* window, const RecordSet& supplier) {
    const QString name = supplier.text(0, QStringLiteral("Name"));
    const QString email = supplier.text(0, QStringLiteral("Email"));
    if (email.trimmed().isEmpty()) {
        window->strName += name + QStringLiteral(";");
        return;
    }
    window->strAddress += name + QStringLiteral("<") + email + QStringLiteral(">;");
    window->strAddress2 += email + QStringLiteral(";");
}

} // namespace

void fill(frmConfirmSupplier* window, const ProjectRecord& project, QProgressBar* progressBar) {
    ListView* list = window->lstView;
    const Lookups lookups = SupplierListQuery::referenceNames(*dbConn, list->columnKeys());
    const QString prjNo = project.prjNo.trimmed();
    // An archived project's ticks are only shown: they cannot be saved.
    if (project.archived)
        window->lockTicks();
    window->prjoConfirmNo = prjNo;

    const RecordSet drawn = dbConn->query(
        QStringLiteral("SELECT ID, Supplier, rndCondition, reRndTime, Confirm FROM P_S WHERE Project = ? "
                       "ORDER BY ID ASC"),
        {prjNo});
    if (progressBar) {
        progressBar->setRange(0, int(std::min<qint64>(drawn.rowCount(), INT_MAX)));
        progressBar->setValue(0);
        progressBar->show();
    }
    window->strAddress.clear();
    window->strAddress2.clear();
    window->strName.clear();
    const int reRndColumn = list->columnOfKey(QStringLiteral("reRndTime"));
    const int conditionColumn = list->columnCountOfHeaders() - 1;

    for (qint64 row = 0; row < drawn.rowCount(); ++row) {
        const RecordSet supplier =
            dbConn->query(QStringLiteral("SELECT * FROM Supplier WHERE ID = ? LIMIT 1"),
                          {drawn.integer(row, QStringLiteral("Supplier"))});
        if (!supplier.isEmpty()) {
            const bool confirmed = drawn.integer(row, QStringLiteral("Confirm")) != 0;
            QTreeWidgetItem* item = window->addSupplierRow(
                supplier.text(0, QStringLiteral("Name")).trimmed(), supplier.integer(0, QStringLiteral("ID")),
                drawn.integer(row, QStringLiteral("ID")), confirmed);
            fillCells(item, list, supplier, lookups);
            if (!drawn.isNull(row, QStringLiteral("reRndTime")))
                item->setText(reRndColumn, drawn.text(row, QStringLiteral("reRndTime")));
            item->setText(conditionColumn, drawn.text(row, QStringLiteral("rndCondition")));
            item->setTextAlignment(conditionColumn, ListView::qtAlignment(1));
            addMailEntry(window, supplier);
        }
        if (progressBar && row % 50 == 49) {
            progressBar->setValue(int(row + 1));
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        }
    }
    if (progressBar)
        progressBar->hide();
    window->fitDrawColumns();

    const qint64 rows = list->topLevelItemCount();
    window->lblCaption->setText(project.name + QStringLiteral(" (") + prjNo + QStringLiteral(")"));
    window->lbl1->setText(QStringLiteral(" 共 ") + QString::number(rows) + QStringLiteral(" 个供应商"));
    window->lblInfo->setText(QStringLiteral("  评标地点: ") + project.address +
                             QStringLiteral("   评标时间: ") + project.pbTime +
                             QStringLiteral("   抽签时间: ") + project.rndTime);
    if (rows > 0)
        window->selectRow(1);
    window->enableRowCommands();
}

} // namespace ConfirmationList
