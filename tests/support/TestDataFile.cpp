#include "TestDataFile.h"
#include "ProgramState.h"

#include "AppFolders.h"
#include "AppState.h"
#include "DataFileKey.h"

#include <QDir>
#include <QFile>

TestDataFile::TestDataFile(bool openConnection) {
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
    currUserName = QStringLiteral("admin");
    currUserLevel = 3;
    if (openConnection) {
        dbConn = std::make_unique<Database>();
        dbConn->open(dataFile(), DataFileKey::builtIn());
    }
    m_valid = true;
}

TestDataFile::~TestDataFile() {
    dbConn = std::make_unique<Database>();
    AppFolders::setProgramFolderForTesting(QString());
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
