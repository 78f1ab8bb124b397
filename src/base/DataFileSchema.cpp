#include "DataFileSchema.h"

#include "AppError.h"
#include "Database.h"
#include "ProgramSchemaText.h"

#include <QStringList>
#include <map>

namespace {

constexpr int kShownDifferences = 5;
constexpr int kShownNameLength = 60;

struct SchemaObject {
    QString type;
    QString name;
    QString definition; // the SQL that made it, without comments or runs of blanks; empty when SQLite made it
};

// Keyed by type and name: SQLite's names do not depend on letter case.
using Schema = std::map<QString, SchemaObject>;

// `sql` with its comments taken out and every run of blanks made one space, quoted
// texts and names kept as they are: two files made from the same SQL text compare
// equal whatever comments that text had when each was made.
QString normalized(const QString& sql) {
    QString result;
    result.reserve(sql.size());
    bool pendingSpace = false;
    const auto append = [&](QChar c) {
        if (pendingSpace && !result.isEmpty())
            result += u' ';
        pendingSpace = false;
        result += c;
    };
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql.at(i);
        if (c == u'-' && sql.mid(i, 2) == u"--") {
            while (i < sql.size() && sql.at(i) != u'\n')
                ++i;
            pendingSpace = true;
        } else if (c == u'/' && sql.mid(i, 2) == u"/*") {
            const qsizetype end = sql.indexOf(QStringLiteral("*/"), i + 2);
            i = end < 0 ? sql.size() : end + 1;
            pendingSpace = true;
        } else if (c.isSpace()) {
            pendingSpace = true;
        } else if (c == u'\'' || c == u'"' || c == u'`' || c == u'[') {
            const QChar close = c == u'[' ? QChar(u']') : c;
            append(c);
            for (++i; i < sql.size(); ++i) {
                result += sql.at(i);
                if (sql.at(i) == close)
                    break;
            }
        } else {
            append(c);
        }
    }
    return result;
}

Schema schemaOf(const Database& db) {
    Schema schema;
    const RecordSet rows = db.query(QStringLiteral("SELECT type, name, sql FROM sqlite_master"));
    for (qint64 row = 0; row < rows.rowCount(); ++row) {
        SchemaObject object{rows.text(row, QStringLiteral("type")), rows.text(row, QStringLiteral("name")),
                            normalized(rows.text(row, QStringLiteral("sql")))};
        schema[object.type.toLower() + u' ' + object.name.toLower()] = object;
    }
    return schema;
}

// What the program's SQL text makes, made once in memory.
const Schema& programSchema() {
    static const Schema schema = [] {
        Database made;
        // The engine takes no empty key; a file in memory is never written anywhere.
        made.open(QStringLiteral(":memory:"), QByteArrayLiteral("schema"), true);
        made.executeScript(QString::fromUtf8(programSchemaText()));
        return schemaOf(made);
    }();
    return schema;
}

QString shown(const SchemaObject& object) {
    static const std::map<QString, QString> kinds = {{QStringLiteral("table"), QStringLiteral("数据表")},
                                                     {QStringLiteral("index"), QStringLiteral("索引")},
                                                     {QStringLiteral("view"), QStringLiteral("视图")},
                                                     {QStringLiteral("trigger"), QStringLiteral("触发器")}};
    const auto kind = kinds.find(object.type.toLower());
    QString name = object.name.left(kShownNameLength);
    for (QChar& c : name)
        if (!c.isPrint())
            c = u'?';
    return (kind == kinds.end() ? object.type.left(kShownNameLength) : kind->second) + u' ' + name;
}

} // namespace

void checkDataFileSchema(const Database& db) {
    const Schema& expected = programSchema();
    const Schema found = schemaOf(db);
    QStringList differences;
    for (const auto& [key, object] : found) {
        const auto own = expected.find(key);
        if (own == expected.end())
            differences << QStringLiteral("有") + shown(object);
        else if (own->second.definition != object.definition)
            differences << shown(object) + QStringLiteral(" 的定义与本系统的不同");
    }
    for (const auto& [key, object] : expected)
        if (found.find(key) == found.end())
            differences << QStringLiteral("缺少") + shown(object);
    if (differences.isEmpty())
        return;
    const bool more = differences.size() > kShownDifferences;
    differences = differences.mid(0, kShownDifferences);
    throw AppError(QStringLiteral("数据文件的结构与本系统的不同：") + differences.join(QStringLiteral("；")) +
                       (more ? QStringLiteral("等。") : QStringLiteral("。")),
                   QStringLiteral("Tenvora"), -1);
}
