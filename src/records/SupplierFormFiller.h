#pragma once

#include "Session.h"
#include "SupplierForm.h"
#include "frmMain.h"

#include <QObject>
#include <functional>

class QComboBox;
class RecordSet;

// Fills the supplier editor's form: its lists (classes, regions, properties,
// currencies, remembered values), the stored supplier's values, and the
// linked lists as the user chooses (a big class lists its small classes, a
// province its cities). Reports every change the user makes.
class SupplierFormFiller : public QObject {
    Q_OBJECT
public:
    // The main window's big classes ('B') or the small classes ('S') under a big
    // class's node, in its tree's order; none when the main window is gone.
    using ClassNodes = std::function<QList<frmMain::ClassNode>(QChar kind, int parentNode)>;

    SupplierFormFiller(SupplierForm& form, const Session& session, ClassNodes classNodes);

    const SupplierChoices& choices() const { return m_choices; }

    // The lists and labels of an empty form.
    void fillLists();
    // The values offered from earlier entries, added below what the boxes show.
    void fillRecentLists();
    // A new supplier, proposed in a class (0: none).
    void chooseClasses(qint64 bigClass, qint64 smallClass);
    void fillControls(const RecordSet& row);
    // Selects entry `index` and runs the list's handler, as a click does.
    void choose(QComboBox* box, int index);

signals:
    // The user changed a value of the form.
    void modified();
    // The chosen class changed: the caption shows it.
    void classChanged();
    // The supplier was set to paused (or back to normal).
    void pausedChanged(bool paused);

private:
    void connectChanges();
    void fillProList(int index);
    void fillRecentList(const QString& key, QComboBox* box);
    void listChosen(QComboBox* box);
    void comBigClass_Click();
    void comProvince_Click();

    SupplierForm& m_form;
    Session m_session;
    ClassNodes m_classNodes;
    SupplierChoices m_choices;
    int m_lastProvince = 0;
};
