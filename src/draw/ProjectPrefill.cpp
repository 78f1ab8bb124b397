#include "ProjectPrefill.h"

#include "AppState.h"
#include "DateTimeText.h"
#include "frmResult.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QTimeEdit>

namespace ProjectPrefill {

RecordSet readProject(const QString& prjNo) {
    return dbConn->query(QStringLiteral("SELECT * FROM Project WHERE prjNo = ? LIMIT 1"), {prjNo});
}

bool isArchived(const RecordSet& project) {
    return !project.isEmpty() && project.integer(0, QStringLiteral("Confirm")) != 0;
}

void showProject(frmResult& result, const RecordSet& project) {
    const QString stored = project.text(0, QStringLiteral("prjNo"));
    // The save looks the project up by the number exactly as stored.
    result.prjNO = stored;
    result.txtPrjNo->setText(stored.trimmed());
    result.txtTitle->setText(project.text(0, QStringLiteral("Name")).trimmed());

    // A blank place is stored as a single blank; older rows may hold the filter's "==忽略==".
    const QString place = project.text(0, QStringLiteral("Address")).trimmed();
    const bool hasPlace = !place.isEmpty() && place != u"==忽略==";
    result.chkAddr->setChecked(hasPlace);
    result.comAddr->setEditText(hasPlace ? place : QString());

    const QDateTime evaluation = dateTimeFromText(project.text(0, QStringLiteral("pbTime")));
    result.chkTime->setChecked(evaluation.isValid());
    if (evaluation.isValid()) {
        result.DTDate->setDate(evaluation.date());
        result.DTTime->setTime(evaluation.time());
    }

    // Each text box carries its value into its list twin.
    for (int i = 1; i <= 12; ++i)
        result.txtF[size_t(i)]->setText(project.text(0, QStringLiteral("P_Field%1").arg(i)));
}

} // namespace ProjectPrefill
