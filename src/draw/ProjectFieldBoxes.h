#pragma once

#include <array>
#include <optional>

class Database;
class QComboBox;
class QLabel;
class QLineEdit;

// The twelve custom project fields of a form, elements 1 to 12 of each array:
// the label, the text box and the list of remembered values laid over it.
struct ProjectFieldBoxes {
    const std::array<QLabel*, 13>& labels;
    const std::array<QLineEdit*, 13>& texts;
    const std::array<QComboBox*, 13>& lists;

    // Names each field as the settings in `db` name it and shows it as its list (when it
    // offers remembered values) or as its text box; returns which are lists.
    // Without a settings row the user is warned and the fields stay as they are:
    // then nothing is returned. Throws AppError when the data file fails.
    std::optional<std::array<bool, 12>> showAsSet(Database& db) const;
};
