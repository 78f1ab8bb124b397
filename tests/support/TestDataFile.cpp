#include "TestDataFile.h"

#include "AppError.h"
#include "AppFolders.h"
#include "AppState.h"
#include "BackgroundWrites.h"
#include "CommitBounds.h"
#include "DataFileGate.h"
#include "DataFileKey.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>

namespace {

TestDataFile* currentDataFile = nullptr;

} // namespace

TestDataFile::TestDataFile(bool openConnection)
    : m_search([this] { return m_connection.get(); })
    , m_draw([this] { return m_connection.get(); })
    , m_log([this] { return m_connection.get(); })
    , m_before(currentDataFile) {
    currentDataFile = this;
    // As the program does at its start: every commit is held to the data file's bounds.
    CommitBounds::holdEveryCommit();
    if (!m_dir.isValid() || !QDir().mkpath(supportFolder()))
        return;
    if (!QFile::copy(QStringLiteral(TENVORA_SUPPLIED_DATA_FILE), dataFile()))
        return;
    QFile::setPermissions(dataFile(), QFile::ReadOwner | QFile::WriteOwner);
    // The login pictures, so that windows load as in the program folder.
    const QDir pictures(QStringLiteral(TENVORA_SUPPORT_BUILD_DIR "/Pic"));
    QDir().mkpath(supportFolder() + QStringLiteral("Pic"));
    for (const QString& name : pictures.entryList(QDir::Files))
        QFile::copy(pictures.filePath(name), supportFolder() + QStringLiteral("Pic/") + name);
    AppFolders::setProgramFolderForTesting(programFolder());
    appPath = programFolder();
    if (openConnection)
        m_connection->open(dataFile(), DataFileKey::builtIn());
    m_valid = true;
}

TestDataFile::~TestDataFile() {
    // A background write a window of the test started ends on this file, not on none.
    BackgroundWrites::finishAll();
    // Taken out of the chain of open data files wherever it is: a test may replace
    // one data file by a new one, made before the old one goes.
    TestDataFile** link = &currentDataFile;
    while (*link && *link != this)
        link = &(*link)->m_before;
    if (*link)
        *link = m_before;
    AppFolders::setProgramFolderForTesting(currentDataFile ? currentDataFile->programFolder() : QString());
}

QByteArray TestDataFile::fileDigest() const {
    QFile file(dataFile());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

QString TestDataFile::gateRefusal() const {
    const QString staged = programFolder() + QStringLiteral("staged.KVB");
    QFile::remove(staged);
    if (!QFile::copy(dataFile(), staged))
        return QStringLiteral("no copy");
    try {
        DataFileGate::admit(staged, supportFolder());
    } catch (const AppError& error) {
        return error.description();
    }
    QFile::remove(staged);
    return {};
}

Session TestDataFile::session() {
    return Session(m_connection, userName, userLevel, loginCount, lastLoginTime, settings,
                   {&m_search, &m_draw, &m_log});
}

TestDataFile& TestDataFile::current() {
    if (!currentDataFile)
        qFatal("No test data file is open");
    return *currentDataFile;
}

QString TestDataFile::programFolder() const {
    return m_dir.path() + QStringLiteral("/");
}

QString TestDataFile::supportFolder() const {
    return programFolder() + QStringLiteral("Support/");
}

QString TestDataFile::dataFile() const {
    return supportFolder() + QStringLiteral("Kelvaro.Dll");
}
