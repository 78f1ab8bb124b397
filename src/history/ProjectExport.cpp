#include "ProjectExport.h"

#include "frmOutData.h"

void registerProjectExport() {
    frmOutData::registerExporter(frmOutData::List::Project, &frmOutData::exportListSource);
}
