#pragma once

#include "Database.h"
#include "LogSearchIndex.h"
#include "Session.h"
#include "SupplierDrawIndex.h"
#include "SupplierSearchIndex.h"
#include "UserSettings.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QTemporaryDir>
#include <memory>

// A program folder in a temporary directory, with a copy of the supplied data
// file in its Support/ folder, and the session a window of the test is handed:
// a connection of the test's own (opened on the copy unless asked otherwise),
// the logged-in user with the user's settings, and the copies held in memory
// that follow the connection. appPath points at the folder. Everything is
// removed again at the end of the test.
class TestDataFile {
public:
    explicit TestDataFile(bool openConnection = true);
    ~TestDataFile();
    TestDataFile(const TestDataFile&) = delete;
    TestDataFile& operator=(const TestDataFile&) = delete;

    QString programFolder() const; // ends with '/'
    QString supportFolder() const; // ends with '/'
    QString dataFile() const;
    bool isValid() const { return m_valid; }

    Database& db() const { return *m_connection; }
    // The slot that holds the connection, for a test that opens the data file anew or closes it.
    std::unique_ptr<Database>& connectionSlot() { return m_connection; }
    // What a window of the test is handed: the connection, the user and the copies above.
    Session session();

    // The data file's bytes as a hash, to show that a refused change left it as it was.
    QByteArray fileDigest() const;
    // What the restore's gate says of a copy of the data file: empty when it takes it.
    QString gateRefusal() const;

    // The logged-in user: "admin", a super administrator, unless the test logs in another.
    QString userName = QStringLiteral("admin");
    int userLevel = 3;
    qint64 loginCount = 0;
    QDateTime lastLoginTime; // invalid: a first login
    UserSettings settings;

    // The data file of the test under way (the one made last), for helpers that
    // have no fixture at hand.
    static TestDataFile& current();

private:
    QTemporaryDir m_dir;
    std::unique_ptr<Database> m_connection = std::make_unique<Database>();
    SupplierSearchIndex m_search;
    SupplierDrawIndex m_draw;
    LogSearchIndex m_log;
    TestDataFile* m_before = nullptr;
    bool m_valid = false;
};
