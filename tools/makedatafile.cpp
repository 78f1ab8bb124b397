// Builds the data file that ships with the program from its SQL text: the
// schema and the supplied rows, encrypted with the data-file key. Initial
// passwords written in the SQL are stored as hashes.
//
// makedatafile <output file> <sql file>...

#include "AppError.h"
#include "DataFileKey.h"
#include "Database.h"
#include "PasswordHash.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <cstdio>

namespace {

// An unreadable file throws AppError; main catches it, deletes the partial file and exits with 1.
QString readText(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("cannot read %1").arg(path), QStringLiteral("makedatafile"), 1);
    return QString::fromUtf8(file.readAll());
}

// Rows whose password already passes isHash are skipped, so a hash written in the SQL is not
// hashed again; each update is keyed by Name.
void hashPlainPasswords(Database& db) {
    const RecordSet users = db.query(QStringLiteral("SELECT Name, Password FROM Users"));
    for (qint64 row = 0; row < users.rowCount(); ++row) {
        const QString stored = users.text(row, QStringLiteral("Password"));
        if (PasswordHash::isHash(stored))
            continue;
        db.execute(QStringLiteral("UPDATE Users SET Password = ? WHERE Name = ?"),
                   {PasswordHash::hash(stored), users.text(row, QStringLiteral("Name"))});
    }
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    // Exit code 2 means a usage error, and 1 means a failed build.
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: makedatafile <output file> <sql file>...\n");
        return 2;
    }
    const QString output = args.first();
    // The build goes into output + ".partial", so a failing script or hashing step never leaves a
    // half-built file under the output name.
    const QString partial = output + QStringLiteral(".partial");
    QFile::remove(partial);
    try {
        {
            Database db;
            db.open(partial, DataFileKey::forSupportFolder(QFileInfo(output).absolutePath()), true);
            // commit is reached only after every script and the hashing have succeeded.
            Transaction transaction(db);
            for (const QString& sqlFile : args.mid(1))
                db.executeScript(readText(sqlFile));
            hashPlainPasswords(db);
            transaction.commit();
        }
        // The database went out of scope above, so the file is closed before it moves;
        // QFile::rename does not overwrite an existing file, hence the remove first.
        QFile::remove(output);
        if (!QFile::rename(partial, output))
            throw AppError(QStringLiteral("cannot write %1").arg(output), QStringLiteral("makedatafile"), 1);
    } catch (const AppError& error) {
        QFile::remove(partial);
        std::fprintf(stderr, "makedatafile: %s\n", qPrintable(error.description()));
        return 1;
    }
    return 0;
}
