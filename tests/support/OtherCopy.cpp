#include "OtherCopy.h"

#include <QProcess>
#include <QtDebug>
#include <memory>

namespace OtherCopy {

namespace {

struct Run {
    int exitCode = -1;
    QByteArray out;
    QByteArray error;
};

// The key and the data file's format, as the program states them: SQLCipher 4's tool would
// take its own defaults and read no page of the file. Its answer to the key ("ok") is not
// output; SQLCipher 3 knows the format as its own and ignores the pragmas it lacks.
QByteArray keyAndFormat(const QByteArray& key) {
    return ".output /dev/null\nPRAGMA key = '" + key +
           "';\nPRAGMA cipher_compatibility = 3;\nPRAGMA cipher_page_size = 1024;\n"
           "PRAGMA kdf_iter = 64000;\nPRAGMA cipher_hmac_algorithm = HMAC_SHA1;\n"
           "PRAGMA cipher_kdf_algorithm = PBKDF2_HMAC_SHA1;\n.output stdout\n";
}

Run runTool(const QString& dataFile, const QByteArray& key, const QByteArray& script) {
    QProcess tool;
    // -bail: the first failing statement ends the script.
    tool.start(QStringLiteral("sqlcipher"), {QStringLiteral("-bail"), QStringLiteral("-batch"), dataFile});
    Run run;
    if (!tool.waitForStarted(-1)) {
        run.error = "sqlcipher did not start";
        return run;
    }
    tool.write(keyAndFormat(key) + ".timeout 0\n" + script);
    tool.closeWriteChannel();
    tool.waitForFinished(-1);
    run.exitCode = tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1;
    run.out = tool.readAllStandardOutput();
    run.error = tool.readAllStandardError();
    return run;
}

} // namespace

Outcome write(const QString& dataFile, const QByteArray& key, const QString& sql) {
    const Run run = runTool(dataFile, key, "BEGIN IMMEDIATE;\n" + sql.toUtf8() + ";\nCOMMIT;\n");
    if (run.exitCode == 0 && run.error.isEmpty())
        return Outcome::Committed;
    if (run.error.contains("database is locked"))
        return Outcome::Locked;
    qWarning() << "sqlcipher:" << run.error;
    return Outcome::Failed;
}

bool killMidChange(const QString& dataFile, const QByteArray& key, const QString& sql) {
    QProcess tool;
    tool.start(QStringLiteral("sqlcipher"), {QStringLiteral("-batch"), dataFile});
    if (!tool.waitForStarted(-1))
        return false;
    // The input stays open: the tool waits for more, its change held, until it is killed.
    tool.write(keyAndFormat(key) + "PRAGMA cache_size = 10;\nBEGIN;\n" + sql.toUtf8() +
               ";\nSELECT 'held';\n");
    QByteArray out;
    while (!out.contains("held") && tool.state() == QProcess::Running) {
        tool.waitForReadyRead(-1);
        out += tool.readAllStandardOutput();
    }
    const bool held = out.contains("held");
    tool.kill();
    tool.waitForFinished(-1);
    if (!held)
        qWarning() << "sqlcipher:" << tool.readAllStandardError();
    return held;
}

namespace {

std::unique_ptr<QProcess>& heldBy() {
    static std::unique_ptr<QProcess> tool;
    return tool;
}

} // namespace

bool holdExclusively(const QString& dataFile, const QByteArray& key, int milliseconds) {
    auto& tool = heldBy();
    tool = std::make_unique<QProcess>();
    tool->start(QStringLiteral("sqlcipher"), {QStringLiteral("-bail"), QStringLiteral("-batch"), dataFile});
    if (!tool->waitForStarted(-1))
        return false;
    // The tool sleeps through its own shell, its lock held, and then commits.
    tool->write(keyAndFormat(key) +
                ".timeout 0\nBEGIN EXCLUSIVE;\nSELECT count(*) FROM sqlite_master;\n"
                "SELECT 'held';\n.shell sleep " +
                QByteArray::number(milliseconds / 1000.0, 'f', 3) + "\nCOMMIT;\n");
    tool->closeWriteChannel();
    QByteArray out;
    while (!out.contains("held") && tool->state() == QProcess::Running) {
        tool->waitForReadyRead(-1);
        out += tool->readAllStandardOutput();
    }
    if (!out.contains("held"))
        qWarning() << "sqlcipher:" << tool->readAllStandardError();
    return out.contains("held");
}

bool holdEnded() {
    auto& tool = heldBy();
    if (!tool)
        return false;
    tool->waitForFinished(-1);
    const bool ended = tool->exitStatus() == QProcess::NormalExit && tool->exitCode() == 0;
    if (!ended)
        qWarning() << "sqlcipher:" << tool->readAllStandardError();
    tool.reset();
    return ended;
}

Outcome Saves::tryOne() {
    const QString number = QString::number(++m_tried);
    const Outcome outcome =
        write(m_dataFile, m_key,
              QStringLiteral("INSERT INTO Basic (Field, Name) VALUES ('other', '%1')").arg(number));
    if (outcome == Outcome::Committed)
        m_done << number;
    return outcome;
}

QStringList Saves::foundIn(const QString& file, const QByteArray& key) {
    const Run run =
        runTool(file, key, "SELECT Name FROM Basic WHERE Field = 'other' ORDER BY CAST(Name AS INTEGER);\n");
    if (run.exitCode != 0)
        qWarning() << "sqlcipher:" << run.error;
    QStringList found;
    for (const QByteArray& line : run.out.split('\n'))
        if (!line.trimmed().isEmpty())
            found << QString::fromUtf8(line.trimmed());
    return found;
}

qint64 count(const QString& dataFile, const QByteArray& key, const QString& sql) {
    const Run run = runTool(dataFile, key, sql.toUtf8() + ";\n");
    bool ok = false;
    const qint64 value = run.out.trimmed().toLongLong(&ok);
    if (run.exitCode != 0 || !ok) {
        qWarning() << "sqlcipher:" << run.error;
        return -1;
    }
    return value;
}

} // namespace OtherCopy
