// The confirmation window: its list of a project's drawn suppliers in draw
// order, in the user's supplier columns, with its captions and the e-mail
// lists of its "Mail" button.
#include "frmConfirmSupplier.h"

#include "ConfirmationListQuery.h"
#include "SupplierListQuery.h"

#include <QApplication>
#include <QHash>
#include <QLabel>

namespace {

using Lookups = QHash<QString, QHash<qint64, QString>>;

// Fills the supplier columns of one row, which are all columns but the last two. The Name column,
// matched case-insensitively, takes the trimmed name. Any other column from 1 on is filled only
// when its key is set and the record has that column. It goes through the key's lookup when there
// is one, where an unknown id gives an empty text. Every supplier column gets its header's
// alignment, filled or not.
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

} // namespace

// "Name<address>;" and "address;" for a supplier with an address, "Name;" for one without.
void frmConfirmSupplier::addMailEntry(const RecordSet& supplier) {
    // Every supplier goes into m_mailLists. An address of blanks only counts as none for the three
    // strings.
    const QString name = supplier.text(0, QStringLiteral("Name"));
    const QString email = supplier.text(0, QStringLiteral("Email"));
    m_mailLists.add(name, email);
    if (email.trimmed().isEmpty()) {
        strName += name + QStringLiteral(";");
        return;
    }
    strAddress += name + QStringLiteral("<") + email + QStringLiteral(">;");
    strAddress2 += email + QStringLiteral(";");
}

void frmConfirmSupplier::loadProject(const Project& project, const Progress& progress) {
    // The reference-name lookups are read once for all columns, before any row.
    const Lookups lookups = SupplierListQuery::referenceNames(m_session.db(), lstView->columnKeys());
    const QString prjNo = project.prjNo.trimmed();
    // An archived project's ticks are only shown: they cannot be saved.
    if (project.archived)
        lockTicks();
    // Save stores the ticks under this trimmed number.
    prjoConfirmNo = prjNo;

    const std::vector<ConfirmationListQuery::DrawnRow> drawn =
        ConfirmationListQuery::drawnRows(m_session.db(), prjNo);
    const auto rowCount = qint64(drawn.size());
    if (progress)
        progress(0, rowCount);
    // The mail strings restart, so a second load does not append to the first.
    strAddress.clear();
    strAddress2.clear();
    strName.clear();
    m_mailLists = {};
    const int reRndColumn = lstView->columnOfKey(QStringLiteral("reRndTime"));
    const int conditionColumn = lstView->columnCountOfHeaders() - 1;

    for (qint64 row = 0; row < rowCount; ++row) {
        const ConfirmationListQuery::DrawnRow& entry = drawn[size_t(row)];
        // One query per drawn row. An empty record is not listed, but it still counts toward the
        // progress.
        const RecordSet supplier = ConfirmationListQuery::supplier(m_session.db(), entry.supplier);
        if (!supplier.isEmpty()) {
            QTreeWidgetItem* item =
                addSupplierRow(supplier.text(0, QStringLiteral("Name")).trimmed(),
                               supplier.integer(0, QStringLiteral("ID")), entry.id, entry.confirmed);
            fillCells(item, lstView, supplier, lookups);
            if (entry.reDrawnTime)
                item->setText(reRndColumn, *entry.reDrawnTime);
            item->setText(conditionColumn, entry.condition);
            item->setTextAlignment(conditionColumn, ListView::qtAlignment(1));
            addMailEntry(supplier);
        }
        // Progress is reported every 50 rows, so with 120 rows the callback hears 0, 50 and 100.
        // processEvents lets the bar repaint while user input stays queued.
        if (progress && row % 50 == 49) {
            progress(row + 1, rowCount);
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        }
    }
    fitDrawColumns();

    // The count and the selection use the rows shown, so removed suppliers are not counted.
    const qint64 rows = lstView->topLevelItemCount();
    lblCaption->setText(project.name + QStringLiteral(" (") + prjNo + QStringLiteral(")"));
    lbl1->setText(QStringLiteral(" 共 ") + QString::number(rows) + QStringLiteral(" 个供应商"));
    lblInfo->setText(QStringLiteral("  评标地点: ") + project.address + QStringLiteral("   评标时间: ") +
                     project.pbTime + QStringLiteral("   抽签时间: ") + project.rndTime);
    // Row 1 becomes current before enableRowCommands reads the selection.
    if (rows > 0)
        selectRow(1);
    enableRowCommands();
}
