#pragma once

#include "AppError.h"

// A check on a path that draws from or writes the office's data. An assert there
// would end the program with the user's unsaved work; a failed check throws an
// error that the handler reports like any other, before anything is written (a
// change's transaction is rolled back by its owner). The office reads a Chinese
// message; `what`, in English, goes into the logged report for the maker.
inline void checkData(bool holds, const char* what) {
    if (!holds)
        throw AppError(QStringLiteral("程序内部检查没有通过，本次操作没有完成。"), QStringLiteral("Tenvora"),
                       -1)
            .withDetail(QString::fromLatin1(what));
}
