#pragma once

#include <QWidget>
#include <array>

class QCheckBox;
class QLineEdit;
struct PublicSettings;

// The settings window's page of the twelve project fields: their names and
// whether each remembers its values for a drop-down list.
class ProjectFieldsPage : public QWidget {
    Q_OBJECT
public:
    ProjectFieldsPage();

    void showFields(const PublicSettings& settings);
    // The trimmed names and the flags into `settings`.
    void fillFields(PublicSettings& settings) const;

private:
    std::array<QLineEdit*, 12> txtF{};
    std::array<QCheckBox*, 12> chkF{};
};
