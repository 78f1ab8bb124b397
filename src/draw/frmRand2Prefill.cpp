// The draw window: what a supplementary draw hands to the result window
// besides the drawn suppliers.
#include "frmRand2.h"

#include "ProjectPrefill.h"
#include "frmResult.h"

#include <QLineEdit>

void frmRand2::prefillSupplementary(frmResult& result) {
    // The project keeps its number in a further draw.
    result.txtPrjNo->setEnabled(false);
    result.txtPrjNo->setStyleSheet(
        QStringLiteral("QLineEdit { background: %1; }").arg(palette().color(QPalette::Window).name()));
    const RecordSet project = ProjectPrefill::readProject(reRndNo);
    if (project.isEmpty()) {
        // Gone meanwhile: the save finds that out and says so.
        result.prjNO = reRndNo;
        result.txtPrjNo->setText(reRndNo.trimmed());
        return;
    }
    ProjectPrefill::showProject(result, project);
}
