#include "AtomicFile.h"

#include "AppError.h"

#include <QDir>
#include <QSaveFile>

void writeFileAtomically(const QString& path, const QByteArray& bytes, const QString& failureText,
                         const QString& source, qint64 number) {
    QSaveFile file(path);
    const auto fail = [&](const QString& reason) {
        return AppError(failureText.arg(QDir::toNativeSeparators(path), reason), source, number);
    };
    if (!file.open(QIODevice::WriteOnly))
        throw fail(file.errorString());
    if (file.write(bytes) != bytes.size()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        file.commit();
        throw fail(reason);
    }
    if (!file.commit())
        throw fail(file.errorString());
}
