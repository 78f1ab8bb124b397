#pragma once

#include "Session.h"
#include "SupplierForm.h"

#include <QVariantList>
#include <functional>
#include <optional>

class QWidget;

// Checks the supplier editor's form and stores it: a refused check shows its
// warning and puts the focus on the box at fault; the remembered values and
// the row are written as the store's save lays down.
class SupplierFormSaver {
public:
    enum class Result { Stored, Refused, Failed };

    // `window` holds the form (its labels name the boxes at fault, it is disabled while
    // storing); `selectTab` brings up a tab 1 to 4.
    SupplierFormSaver(const SupplierForm& form, const SupplierChoices& choices, const Session& session,
                      QWidget* window, std::function<void(int)> selectTab);

    // Stores a new supplier, or supplier `id`. After a refusal the window is
    // enabled again; after a success it stays disabled for the caller to close.
    Result save(std::optional<qint64> id);

private:
    bool checkByteLength(const QString& text, int limit, QWidget* control, const QString& label);
    bool checkOneLineTexts();
    QVariantList columnValues() const;

    const SupplierForm& m_form;
    const SupplierChoices& m_choices;
    Session m_session;
    QWidget* m_window;
    std::function<void(int)> m_selectTab;
};
