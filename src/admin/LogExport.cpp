#include "LogExport.h"

#include "frmOutData.h"

void registerLogExport() {
    frmOutData::registerExporter(frmOutData::List::Log, &frmOutData::exportListSource);
}
