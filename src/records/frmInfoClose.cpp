// The supplier editor: OK and Cancel, closing with its question about unsaved
// changes, and opening the web address.
#include "frmInfo.h"

#include "Desktop.h"
#include "MessageBox.h"
#include "WindowGeometry.h"
#include "frmMain.h"

#include <QCloseEvent>
#include <QLineEdit>
#include <QUrl>

bool frmInfo::isViewing() const {
    return m_form.txtName->isReadOnly();
}

void frmInfo::cmdOk_Click() {
    if (m_projects->isFilling())
        return;
    if (isViewing()) {
        emit printRequested(supplierID);
        return;
    }
    if (saveSupplier() != SupplierFormSaver::Result::Stored)
        return;
    modifyFlag = false;
    m_refreshAfterClose = true;
    close();
}

void frmInfo::cmdCancel_Click() {
    if (isViewing())
        modifyFlag = false;
    close();
}

void frmInfo::reject() {
    cmdCancel_Click();
}

SupplierFormSaver::Result frmInfo::saveSupplier() {
    return m_saver->save(Add_Modify_Flag == 2 ? std::optional<qint64>(supplierID) : std::nullopt);
}

void frmInfo::closeEvent(QCloseEvent* event) {
    if (m_projects->isFilling()) {
        event->ignore();
        return;
    }
    if (!isViewing() && modifyFlag) {
        const QMessageBox::StandardButton answer =
            MessageBox::show(QStringLiteral("供应商信息已改动，是否保存？ "),
                             QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                             MessageBox::Icon::Question, QStringLiteral("保存"), QMessageBox::Yes);
        if (answer == QMessageBox::Cancel) {
            event->ignore();
            return;
        }
        if (answer == QMessageBox::Yes) {
            const SupplierFormSaver::Result result = saveSupplier();
            setEnabled(true);
            // A refused or failed save keeps the editor open with the user's input, in every mode.
            if (result != SupplierFormSaver::Result::Stored) {
                event->ignore();
                return;
            }
            modifyFlag = false;
            m_refreshAfterClose = true;
        }
    }
    event->accept();
    forgetInstance();
    if (m_main && m_mainWasEnabled)
        m_main->setEnabled(true);
    if (m_refreshAfterClose)
        refreshMainList();
    giveFocusBack(m_openedFrom);
}

void frmInfo::refreshMainList() {
    m_refreshAfterClose = false;
    emit supplierSaved(supplierID);
}

void frmInfo::txtHttp_DblClick() {
    if (!isViewing())
        return;
    const QString text = m_form.txtHttp->text().trimmed();
    if (text.left(4).toUpper() != u"HTTP")
        return;
    // Only a web address with a host is handed on: nothing else is started from here.
    const QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (url.isValid() && (scheme == u"http" || scheme == u"https") && !url.host().isEmpty())
        openWebPage(url);
}
