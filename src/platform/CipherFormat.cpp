#include "CipherFormat.h"

#include <optional>
#include <sqlite3.h>

namespace CipherFormat {
namespace {

const QString kFormat = QStringLiteral("每页 1 KB，AES-256-CBC 加密，HMAC-SHA1 校验，"
                                       "密钥由 PBKDF2-HMAC-SHA1 经 64000 轮算出");

// Said after the key. SQLCipher 4 takes all of SQLCipher 3's settings from the
// first, and the rest spell out the main ones; SQLCipher 3, whose own they are,
// ignores the pragmas it does not know (the first, and the algorithms, which it
// has only as these).
constexpr const char* kStatements[] = {
    "PRAGMA cipher_compatibility = 3",
    "PRAGMA cipher_page_size = 1024",
    "PRAGMA kdf_iter = 64000",
    "PRAGMA cipher_hmac_algorithm = HMAC_SHA1",
    "PRAGMA cipher_kdf_algorithm = PBKDF2_HMAC_SHA1",
};

// The settings read back: each must be as here. The last three are fixed in
// SQLCipher 3, which has no pragma for them.
struct Setting {
    const char* pragma;
    const char* value;
    bool sinceVersion4;
};
constexpr Setting kSettings[] = {
    {"cipher_page_size", "1024", false},
    {"kdf_iter", "64000", false},
    {"fast_kdf_iter", "2", false},
    {"cipher_use_hmac", "1", false},
    {"cipher_hmac_pgno", "le", false},
    {"cipher_hmac_salt_mask", "3a", false},
    {"cipher", "aes-256-cbc", false},
    {"cipher_hmac_algorithm", "HMAC_SHA1", true},
    {"cipher_kdf_algorithm", "PBKDF2_HMAC_SHA1", true},
    {"cipher_plaintext_header_size", "0", true},
};

// Formats a file of this program may meet elsewhere, tried with the same key when
// it does not read the file: SQLCipher 4's own (a file its tool made with its
// defaults), 4 KB pages, SQLCipher 2's and 1's derivation, and no encryption.
struct OtherFormat {
    const char* name;
    const char* statements; // after the format's own; null: no key at all
    int sinceVersion;
};
constexpr OtherFormat kOtherFormats[] = {
    {"SQLCipher 4 的格式（每页 4 KB，HMAC-SHA512 校验，密钥由 PBKDF2-HMAC-SHA512 经 256000 轮算出）",
     "PRAGMA cipher_compatibility = 4", 4},
    {"每页 4 KB", "PRAGMA cipher_page_size = 4096", 3},
    {"SQLCipher 2 的格式（密钥由 PBKDF2-HMAC-SHA1 经 4000 轮算出）", "PRAGMA kdf_iter = 4000", 3},
    {"SQLCipher 1 的格式（密钥由 PBKDF2-HMAC-SHA1 经 4000 轮算出，无 HMAC 校验）",
     "PRAGMA kdf_iter = 4000; PRAGMA cipher_use_hmac = OFF", 3},
    {"未加密的 SQLite 数据库", nullptr, 3},
};

// The first column of the first row, or null when there is none (a pragma this
// SQLCipher does not know).
std::optional<QByteArray> pragmaText(sqlite3* db, const char* pragma) {
    const QByteArray sql = QByteArray("PRAGMA ") + pragma;
    sqlite3_stmt* statement = nullptr;
    std::optional<QByteArray> text;
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW)
        text = QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)),
                          sqlite3_column_bytes(statement, 0));
    sqlite3_finalize(statement);
    return text;
}

// The major version of the SQLCipher the connection runs on; 0 when it is none.
int sqlCipherVersion(sqlite3* db, QByteArray* text) {
    *text = pragmaText(db, "cipher_version").value_or(QByteArray());
    const qsizetype dot = text->indexOf('.');
    return text->left(dot < 0 ? text->size() : dot).toInt();
}

bool stateFormat(sqlite3* db) {
    for (const char* statement : kStatements)
        if (sqlite3_exec(db, statement, nullptr, nullptr, nullptr) != SQLITE_OK)
            return false;
    return true;
}

QString libraryRefusal(const QByteArray& version, const QString& detail) {
    return QStringLiteral("数据文件无法读取：本机的 SQLCipher %1 不能读写本系统数据文件的格式（%2）：%3。"
                          "数据文件没有打开，也没有改变。")
        .arg(version.isEmpty() ? QStringLiteral("（版本不明）") : QString::fromUtf8(version), kFormat,
             detail);
}

bool readsWith(const QString& path, const QByteArray& key, const OtherFormat& format, const char* vfs) {
    sqlite3* db = nullptr;
    bool reads = sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX,
                                 vfs) == SQLITE_OK;
    if (reads && format.statements)
        reads = sqlite3_key(db, key.constData(), int(key.size())) == SQLITE_OK && stateFormat(db) &&
                sqlite3_exec(db, format.statements, nullptr, nullptr, nullptr) == SQLITE_OK;
    reads = reads &&
            sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return reads;
}

} // namespace

QString pin(sqlite3* db) {
    QByteArray version;
    const int major = sqlCipherVersion(db, &version);
    if (major < 3)
        return libraryRefusal(version, QStringLiteral("它不是能加密的 SQLCipher"));
    if (!stateFormat(db))
        return libraryRefusal(version, QString::fromUtf8(sqlite3_errmsg(db)));
    for (const Setting& setting : kSettings) {
        const std::optional<QByteArray> value = pragmaText(db, setting.pragma);
        if (!value && setting.sinceVersion4 && major < 4)
            continue;
        if (!value || value->compare(setting.value, Qt::CaseInsensitive) != 0)
            return libraryRefusal(version,
                                  QStringLiteral("设置 %1 为“%2”，应为“%3”")
                                      .arg(QString::fromLatin1(setting.pragma),
                                           value ? QString::fromUtf8(*value) : QStringLiteral("（无）"),
                                           QString::fromLatin1(setting.value)));
    }
    return {};
}

QString refusalOfOtherFormat(const QString& path, const QByteArray& key, const char* vfs) {
    if (key.isEmpty())
        return {};
    int major = 0;
    {
        sqlite3* db = nullptr;
        QByteArray version;
        if (sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK)
            major = sqlCipherVersion(db, &version);
        sqlite3_close(db);
    }
    for (const OtherFormat& format : kOtherFormats) {
        if (major >= format.sinceVersion && readsWith(path, key, format, vfs))
            return QStringLiteral(
                       "数据文件无法读取：它的格式是%1，不是本系统数据文件的格式（%2），本系统不能读写它"
                       "（它可能是其他程序写的）。数据文件没有打开，也没有改变。")
                .arg(QString::fromUtf8(format.name), kFormat);
    }
    return {};
}

} // namespace CipherFormat
