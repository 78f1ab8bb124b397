#pragma once

#include "Session.h"

#include <QWidget>
#include <array>

class QComboBox;
class QLineEdit;
struct PublicSettings;

// The settings window's first page: the program title, the user's two view
// options and the names of the supplier's six custom fields.
class PublicSettingsPage : public QWidget {
    Q_OBJECT
public:
    explicit PublicSettingsPage(const Session& session);

    // The view options as the user's settings hold them.
    void showViewOptions();
    void showSettings(const PublicSettings& settings);
    // Trims the title and the names; the first box left empty, with the
    // warning it gets, or null when all are filled.
    QLineEdit* findEmptyBox(QString* message);
    // The title and the field names into `settings`.
    void fillSettings(PublicSettings& settings) const;
    void storeViewOptions();
    QString caption() const;

private:
    Session m_session;
    QLineEdit* txtCaption = nullptr;
    QComboBox* comShowBack = nullptr;
    QComboBox* comDblClick = nullptr;
    std::array<QLineEdit*, 6> txtU{};
};
