#include "frmOutData.h"

#include "MenuIcons.h"

#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

frmOutData* openDialog = nullptr;

QHash<QString, frmOutData::Exporter>& exporters() {
    static QHash<QString, frmOutData::Exporter> registered;
    return registered;
}

} // namespace

frmOutData::frmOutData(QWidget* parent)
    : QDialog(parent,
              Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("frmOutData"));
    setWindowTitle(QStringLiteral("导出数据"));
    setWindowIcon(MenuIcons::icon(QStringLiteral("OUTDATA")));
    openDialog = this;

    auto* layout = new QVBoxLayout(this);
    for (size_t i = 0; i < lblU.size(); ++i) {
        lblU[i] = new QLabel;
        lblU[i]->setObjectName(QStringLiteral("lblU(%1)").arg(i));
        lblU[i]->setWordWrap(true);
        layout->addWidget(lblU[i]);
    }
    // The labels are filled by the caller; (1) and (2) start empty.
    lblU[1]->clear();
    lblU[2]->clear();
    layout->addStretch();

    cmdOK = new QPushButton(QStringLiteral(" 确定(&O)"));
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral(" 取消(&C)"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    layout->addLayout(buttons);
    setMinimumWidth(420);

    connect(cmdOK, &QPushButton::clicked, this, &frmOutData::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

frmOutData::~frmOutData() {
    if (openDialog == this)
        openDialog = nullptr;
}

frmOutData* frmOutData::instance() {
    return openDialog;
}

void frmOutData::registerExporter(const QString& action, Exporter exporter) {
    exporters().insert(action, std::move(exporter));
}

bool frmOutData::hasExporter(const QString& action) {
    return exporters().contains(action);
}

void frmOutData::cmdOK_Click() {
    const auto found = exporters().constFind(Action);
    if (found == exporters().constEnd())
        return;
    if ((*found)(this))
        accept();
}
