// The result window: a saved project's own data, for an edit of the project
// and for a further draw into it.
#include "frmResult.h"

#include "DateTimeText.h"
#include "ProjectPrefill.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QTimeEdit>

void frmResult::editProject(const RecordSet& project) {
    setWindowTitle(QStringLiteral("修改项目信息"));
    showProject(project);
    // Closing without a save keeps the project as it is, without asking.
    alreadySave = true;
    setField();
    tmrRead.start();
}

void frmResult::showSupplementedProject(const QString& prjNo) {
    // The project keeps its number in a further draw.
    txtPrjNo->setEnabled(false);
    txtPrjNo->setStyleSheet(
        QStringLiteral("QLineEdit { background: %1; }").arg(palette().color(QPalette::Window).name()));
    const RecordSet project = ProjectPrefill::readProject(m_session.db(), prjNo);
    if (project.isEmpty()) {
        // Gone meanwhile: the save finds that out and says so.
        prjNO = prjNo;
        txtPrjNo->setText(prjNo.trimmed());
        return;
    }
    showProject(project);
}

void frmResult::showProject(const RecordSet& project) {
    const QString stored = project.text(0, QStringLiteral("prjNo"));
    // The save looks the project up by the number exactly as stored.
    prjNO = stored;
    txtPrjNo->setText(stored.trimmed());
    txtTitle->setText(project.text(0, QStringLiteral("Name")).trimmed());

    // A blank place is stored as a single blank; older rows may hold the filter's "==忽略==".
    const QString place = project.text(0, QStringLiteral("Address")).trimmed();
    const bool hasPlace = !place.isEmpty() && place != u"==忽略==";
    chkAddr->setChecked(hasPlace);
    comAddr->setEditText(hasPlace ? place : QString());

    const QDateTime evaluation = dateTimeFromText(project.text(0, QStringLiteral("pbTime")));
    chkTime->setChecked(evaluation.isValid());
    if (evaluation.isValid()) {
        DTDate->setDate(evaluation.date());
        DTTime->setTime(evaluation.time());
    }

    // Each text box carries its value into its list twin.
    for (int i = 1; i <= 12; ++i)
        txtF[size_t(i)]->setText(project.text(0, QStringLiteral("P_Field%1").arg(i)));
}

qint64 frmResult::stepRowCount() const {
    return lstView->topLevelItemCount();
}

std::optional<qint64> frmResult::stepTo(bool previous) {
    QTreeWidgetItem* item = stepHighlight(lstView, currItem, oldItem, previous);
    if (!item)
        return std::nullopt;
    return item->data(0, Qt::UserRole).toLongLong();
}
