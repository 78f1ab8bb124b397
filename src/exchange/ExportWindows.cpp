#include "ExportWindows.h"

#include "Help.h"
#include "frmMain.h"
#include "frmOutData.h"

#include <QLabel>
#include <QPointer>

namespace {

// The main window's current search, every row of it, oldest supplier first.
ExportSource supplierSource(const frmMain* main) {
    return main && main->outSQL ? ExportSource::ofSuppliers(*main->outSQL) : ExportSource();
}

void openSupplierExport(frmMain* main) {
    frmOutData dialog(main->session(), main);
    dialog.setAction(frmOutData::List::Supplier);
    dialog.setListSource([main = QPointer<frmMain>(main)] { return supplierSource(main); });
    dialog.describe(0, QStringLiteral("导出供应商信息到Excel中。"));
    dialog.describe(2,
                    QStringLiteral("导出范围为当前搜索结果，") + main->statusText(2) + QStringLiteral("。"));
    dialog.describe(1, QStringLiteral("提示：导出的文件，与“导入数据”的标准EXCEL模版不同，不能作导入使用。"),
                    true);
    Help::setTopic(&dialog, 14);
    dialog.exec();
}

} // namespace

void registerExportWindows() {
    frmOutData::registerExporter(frmOutData::List::Supplier, &frmOutData::exportListSource);
    frmMain::registerWindow(frmMain::Window::OutData, &openSupplierExport);
}
