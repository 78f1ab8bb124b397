#pragma once

#include <QDateTime>
#include <QString>
#include <array>
#include <optional>

// The conditions of the advanced project search, already cleaned. An empty
// text or an unset time adds nothing.
struct ProjectSearch {
    enum ArchiveState { AnyState = 0, Unarchived = 1, Archived = 2 };

    int archive = AnyState;
    QString number;
    QString name;
    QString address;
    QString userName;
    QString memo;
    // Both ends of a range are included.
    std::optional<QDateTime> drawFrom;
    std::optional<QDateTime> drawTo;
    std::optional<QDateTime> evaluationFrom;
    std::optional<QDateTime> evaluationTo;
    std::array<QString, 12> fields; // P_Field1 to P_Field12
};
