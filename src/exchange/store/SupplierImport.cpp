#include "SupplierImport.h"

#include "AppError.h"
#include "ChineseText.h"
#include "DataFileRoom.h"
#include "Database.h"
#include "HeapTrim.h"
#include "ImportColumns.h"
#include "ImportPump.h"
#include "ImportRights.h"
#include "ImportThread.h"
#include "OperationLog.h"
#include "RegisterNames.h"
#include "SupplierRecord.h"
#include "WorkbookReader.h"

#include <QDate>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <array>
#include <cmath>
#include <exception>
#include <memory>
#include <new>
#include <optional>

// Every shared text an import uses reaches it through a cell: a workbook whose shared texts
// the reader takes holds every import the import itself takes.
static_assert(SupplierImport::maxCharacters <= WorkbookReader::maxSharedCharacters);

namespace SupplierImport {

namespace {

// The page cache of the connection that writes the rows, while it does.
constexpr qint64 kWritingCacheKiB = 16 * 1024;

// Keeps the connection's page cache small while the import writes, and sets it back
// afterwards. The rows go to new pages and to a few places of each index, which a small
// cache holds as well: 100,000 suppliers into 1,000,000 take as long with 16 MB as with
// the connection's 64 MB, and the 48 MB more would be held on top of the register's names.
class SmallPageCache {
public:
    explicit SmallPageCache(Database& db)
        : m_db(db)
        , m_before(kibibytesOf(db)) {
        m_db.limitPageCache(std::min(m_before, kWritingCacheKiB));
    }
    ~SmallPageCache() {
        try {
            m_db.limitPageCache(m_before);
        } catch (const AppError&) {
            // A connection that fails here fails its next statement too, where it is reported.
        }
    }
    SmallPageCache(const SmallPageCache&) = delete;
    SmallPageCache& operator=(const SmallPageCache&) = delete;

private:
    static qint64 kibibytesOf(Database& db) {
        const qint64 size =
            db.query(QStringLiteral("PRAGMA cache_size")).integer(0, QStringLiteral("cache_size"));
        // Negative in KiB, as the program sets it; positive in pages, which are 1 KB.
        return size < 0 ? -size : size;
    }

    Database& m_db;
    qint64 m_before;
};

using ImportColumns::Column;
using ImportColumns::Kind;
using ImportColumns::Limit;

// Names held in lists are stored in upper case; they are compared that way.
QString nameKey(const QString& name) {
    return name.trimmed().toUpper();
}

// Supplier names as the register holds them, so that two forms of one name meet.
QString supplierKey(const QString& name) {
    return SupplierRecord::storedName(name.trimmed());
}

// Text from the file as a message quotes it: a long one only by its start.
QString quoted(const QString& text) {
    constexpr qsizetype shown = 60;
    return text.size() <= shown ? text : text.left(shown) + QStringLiteral("…");
}

QString pairKey(qint64 owner, const QString& name) {
    return QString::number(owner) + u'\x1f' + nameKey(name);
}

// The names the rows refer to, and the suppliers already registered, read
// inside the import's transaction so that they hold until it commits.
struct Lookups {
    QHash<QString, qint64> bigClasses;
    QHash<QString, qint64> smallClasses; // pairKey(big class, name)
    QHash<QString, qint64> provinces;
    QHash<QString, qint64> cities; // pairKey(province, name)
    QHash<QString, qint64> moneyTypes;
    qint64 firstMoneyType = 0;
    std::array<QHash<QString, qint64>, 7> properties;
    std::array<QString, 7> propertyTitles;
    std::array<QString, 7> customTitles;
    RegisterNames registerNames;

    static void fill(Database& db, QHash<QString, qint64>& into, const QString& sql) {
        db.forEachRow(sql, {}, [&](const QVariantList& row) {
            const QString key = nameKey(row.at(1).toString());
            if (!key.isEmpty() && !into.contains(key)) // the first in the list's order wins
                into.insert(key, row.at(0).toLongLong());
        });
    }
    static void fillOwned(Database& db, QHash<QString, qint64>& into, const QString& sql) {
        db.forEachRow(sql, {}, [&](const QVariantList& row) {
            const QString key = pairKey(row.at(2).toLongLong(), row.at(1).toString());
            if (!into.contains(key))
                into.insert(key, row.at(0).toLongLong());
        });
    }

    // Stops early, unusable, once `halt` is set.
    void load(Database& db, const std::atomic<bool>* halt = nullptr) {
        fill(db, bigClasses, QStringLiteral("SELECT ID, Name FROM BigClass ORDER BY Sort, ID"));
        fillOwned(db, smallClasses,
                  QStringLiteral("SELECT ID, Name, BigClass FROM SmallClass ORDER BY Sort, ID"));
        fill(db, provinces, QStringLiteral("SELECT ID, Name FROM Province ORDER BY Sort, ID"));
        fillOwned(db, cities, QStringLiteral("SELECT ID, Name, Province FROM City ORDER BY Sort, ID"));
        fill(db, moneyTypes, QStringLiteral("SELECT ID, Name FROM moneyType ORDER BY ID"));
        // The editor offers the first currency to a new supplier.
        const RecordSet first = db.query(QStringLiteral("SELECT ID FROM moneyType ORDER BY ID LIMIT 1"));
        firstMoneyType = first.isEmpty() ? 0 : first.integer(0, QStringLiteral("ID"));
        // The table names are Pro1 to Pro6, never typed text.
        for (int i = 1; i <= 6; ++i)
            fill(db, properties[size_t(i)], QStringLiteral("SELECT ID, Name FROM Pro%1 ORDER BY ID").arg(i));
        const RecordSet titles = db.query(QStringLiteral("SELECT * FROM publicSet LIMIT 1"));
        for (int i = 1; i <= 6; ++i) {
            if (titles.isEmpty())
                break;
            propertyTitles[size_t(i)] = titles.text(0, QStringLiteral("Pro%1Name").arg(i)).trimmed();
            customTitles[size_t(i)] = titles.text(0, QStringLiteral("SupplierU%1Name").arg(i)).trimmed();
        }
        db.forEachRowView(QStringLiteral("SELECT Name FROM Supplier"), {}, [&](const RowView& row) {
            const auto [text, length] = row.utf8View(0);
            registerNames.add(supplierKey(QString::fromUtf8(text, length)));
            return !halt || !halt->load();
        });
        registerNames.seal();
    }

    QString propertyTitle(int list) const {
        const QString& own = propertyTitles[size_t(list)];
        return own.isEmpty() ? QStringLiteral("属性%1").arg(list) : own;
    }
};

class ProblemList {
public:
    void add(int row, const QString& reason) { add(QStringLiteral("第%1行：").arg(row) + reason); }
    void add(const QString& line) {
        if (m_count++ < maxListedProblems)
            m_lines << line;
    }
    bool isEmpty() const { return m_count == 0; }
    QStringList lines() const {
        QStringList all = m_lines;
        if (m_count > maxListedProblems)
            all << QStringLiteral("……另有%1个问题未列出。").arg(m_count - maxListedProblems);
        return all;
    }

private:
    QStringList m_lines;
    qint64 m_count = 0;
};

// Why a text cannot be stored, as a message ends; empty when it can.
QString textFaultReason(QStringView text, bool multiLine) {
    switch (SupplierRecord::textFault(text, multiLine)) {
    case SupplierRecord::TextFault::ControlCharacter:
        return QStringLiteral("含有不允许的控制字符。");
    case SupplierRecord::TextFault::InvisibleCharacter:
        return QStringLiteral("含有不允许的不可见字符（如零宽空格、方向标记）。");
    case SupplierRecord::TextFault::None:
        break;
    }
    return {};
}

QString tooLongReason() {
    return QStringLiteral("的内容超过%1个字。").arg(WorkbookReader::maxCellCharacters);
}

// Which template column each worksheet column is; null for a column without a title.
std::vector<const Column*> readHeader(const SheetRow& titles, const Lookups& lookups, ProblemList& problems) {
    const int last = titles.lastColumn();
    std::vector<const Column*> header(size_t(last) + 1, nullptr);
    QSet<const Column*> seen;
    for (int c = 1; c <= last; ++c) {
        if (titles.cell(c).tooLong) {
            problems.add(
                1, QStringLiteral("第%1列的标题超过%2个字。").arg(c).arg(WorkbookReader::maxCellCharacters));
            continue;
        }
        const QString title = titles.text(c).trimmed();
        if (title.isEmpty())
            continue;
        if (const QString reason = textFaultReason(title, false); !reason.isEmpty()) {
            problems.add(1, QStringLiteral("第%1列的标题").arg(c) + reason);
            continue;
        }
        const Column* match = nullptr;
        for (const Column& column : ImportColumns::all()) {
            // The office's own labels of the custom texts and property lists are accepted too.
            QString own;
            if (column.kind == Kind::Property)
                own = lookups.propertyTitles[size_t(column.list)];
            else if (column.list > 0)
                own = lookups.customTitles[size_t(column.list)];
            if (title.compare(column.title, Qt::CaseInsensitive) == 0 ||
                (!own.isEmpty() && title.compare(own, Qt::CaseInsensitive) == 0)) {
                match = &column;
                break;
            }
        }
        if (!match) {
            problems.add(1,
                         QStringLiteral("无法识别的列标题“%1”，请使用本系统的标准模版。").arg(quoted(title)));
            continue;
        }
        if (seen.contains(match)) {
            problems.add(1, QStringLiteral("列标题“%1”重复。").arg(quoted(title)));
            continue;
        }
        seen.insert(match);
        header[size_t(c)] = match;
    }
    for (const Column& column : ImportColumns::all()) {
        if ((column.kind == Kind::Name || column.kind == Kind::BigClass) && !seen.contains(&column))
            problems.add(1, QStringLiteral("缺少“%1”列，请使用本系统的标准模版。").arg(column.title));
    }
    return header;
}

std::optional<QDate> dateOf(const SheetCell& cell, bool date1904) {
    if (cell.kind == SheetCell::Kind::Number) {
        // The spreadsheet's day number; the 1900 count has a 29 February 1900 that never was.
        const double days = std::floor(cell.number);
        if (!std::isfinite(days) || days < 1 || days > 2958465)
            return std::nullopt;
        const qint64 whole = qint64(days);
        if (date1904)
            return QDate(1904, 1, 1).addDays(whole);
        return whole < 60 ? QDate(1899, 12, 31).addDays(whole) : QDate(1899, 12, 30).addDays(whole);
    }
    static const QRegularExpression pattern(
        QStringLiteral("^(\\d{4})\\s*[-/.年]\\s*(\\d{1,2})\\s*[-/.月]\\s*(\\d{1,2})\\s*日?$"));
    const QRegularExpressionMatch match = pattern.match(cell.text.trimmed());
    if (!match.hasMatch())
        return std::nullopt;
    const QDate date(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
    if (!date.isValid())
        return std::nullopt;
    return date;
}

// Checks one row and turns it into the editor's column values; false when it has a problem.
class RowReader {
public:
    RowReader(const std::vector<const Column*>& header, const Lookups& lookups, ProblemList& problems)
        : m_header(header)
        , m_lookups(lookups)
        , m_problems(problems) {
        const QStringList& columns = SupplierRecord::editorColumns();
        for (const Column& column : ImportColumns::all())
            m_positions.insert(column.field, int(columns.indexOf(column.field)));
        for (size_t c = 1; c < m_header.size(); ++c) {
            if (m_header[c])
                m_columnOf.insert(m_header[c], int(c));
        }
    }

    bool isEmptyRow(const SheetRow& row) const {
        for (size_t c = 1; c < m_header.size(); ++c) {
            if (m_header[c] && (row.cell(int(c)).tooLong || !row.text(int(c)).trimmed().isEmpty()))
                return false;
        }
        return true;
    }

    // The values in the order of SupplierRecord::editorColumns().
    std::optional<QVariantList> read(const SheetRow& row, bool date1904, QHash<QString, int>& namesInFile) {
        m_row = row.number;
        m_ok = true;
        QVariantList values;
        for (const QString& column : SupplierRecord::editorColumns()) {
            if (column == u"Enabled")
                values << 1; // an imported supplier takes part in draws at once
            else if (column == u"foundDate")
                values << QVariant();
            else if (column == u"Money")
                values << 0.0;
            else if (column == u"moneyType")
                values << m_lookups.firstMoneyType;
            else if (column == u"bigClass" || column == u"smallClass" || column == u"Star" ||
                     column == u"Province" || column == u"City" || column.startsWith(u"Pro"))
                values << 0;
            else
                values << QString();
        }
        // Read in the template's order, so that a city follows its province and a small class its big class.
        qint64 bigClass = 0;
        qint64 province = 0;
        QString bigName;
        QString provinceName;
        for (const Column& column : ImportColumns::all()) {
            const int c = columnOf(column);
            const SheetCell& cell = c > 0 ? row.cell(c) : empty();
            if (cell.tooLong) {
                problem(column.title + tooLongReason());
                continue;
            }
            const QString text = c > 0 ? row.text(c).trimmed() : QString();
            // Checked first, so that no message repeats such a text.
            if (const QString reason = textFaultReason(text, column.kind == Kind::LongText);
                !reason.isEmpty()) {
                problem(column.title + reason);
                continue;
            }
            if (cell.kind == SheetCell::Kind::Error) {
                problem(QStringLiteral("“%1”的内容是错误值%2。").arg(column.title, quoted(cell.text)));
                continue;
            }
            // A name is limited as it is stored: upper case can be longer ("ﬃ" is "FFI").
            if (!withinLimit(column, column.kind == Kind::Name ? supplierKey(text) : text))
                continue;
            m_characters += text.size();
            QVariant& value = values[m_positions.value(column.field)];
            switch (column.kind) {
            case Kind::Text:
            case Kind::LongText:
                value = text;
                break;
            case Kind::Name: {
                const QString name = supplierKey(text);
                if (name.isEmpty()) {
                    problem(QStringLiteral("供应商名称必须填写。"));
                } else if (namesInFile.contains(name)) {
                    problem(QStringLiteral("供应商名称“%1”与第%2行重复。")
                                .arg(quoted(name))
                                .arg(namesInFile.value(name)));
                } else {
                    namesInFile.insert(name, m_row);
                    if (m_lookups.registerNames.contains(name))
                        problem(QStringLiteral("供应商“%1”已经存在于供应商库中。").arg(quoted(name)));
                }
                value = name;
                break;
            }
            case Kind::BigClass:
                bigName = text;
                if (text.isEmpty())
                    problem(QStringLiteral("必须填写大类。"));
                else if (!(bigClass = m_lookups.bigClasses.value(nameKey(text))))
                    problem(QStringLiteral("大类“%1”不存在。").arg(quoted(text)));
                value = bigClass;
                break;
            case Kind::SmallClass:
                if (!text.isEmpty() && bigClass) {
                    const qint64 id = m_lookups.smallClasses.value(pairKey(bigClass, text));
                    if (!id)
                        problem(
                            QStringLiteral("大类“%1”下没有小类“%2”。").arg(quoted(bigName), quoted(text)));
                    value = id;
                }
                break;
            case Kind::Province:
                provinceName = text;
                if (!text.isEmpty() && !(province = m_lookups.provinces.value(nameKey(text))))
                    problem(QStringLiteral("省份“%1”不存在。").arg(quoted(text)));
                value = province;
                break;
            case Kind::City:
                if (text.isEmpty())
                    break;
                if (provinceName.isEmpty()) {
                    problem(QStringLiteral("填写所在城市时必须填写所在省份。"));
                } else if (province) {
                    const qint64 id = m_lookups.cities.value(pairKey(province, text));
                    if (!id)
                        problem(QStringLiteral("省份“%1”下没有城市“%2”。")
                                    .arg(quoted(provinceName), quoted(text)));
                    value = id;
                }
                break;
            case Kind::Money:
                if (cell.kind == SheetCell::Kind::Number && !std::isfinite(cell.number))
                    problem(QStringLiteral("注册资金“%1”必须为数字。").arg(quoted(text)));
                else if (cell.kind == SheetCell::Kind::Number)
                    value = cell.number;
                else if (!SupplierRecord::isCapitalText(text))
                    problem(QStringLiteral("注册资金“%1”必须为数字。").arg(quoted(text)));
                else
                    value = SupplierRecord::capitalValue(text);
                break;
            case Kind::MoneyType:
                if (!text.isEmpty()) {
                    const qint64 id = m_lookups.moneyTypes.value(nameKey(text));
                    if (!id)
                        problem(QStringLiteral("币种“%1”不存在。").arg(quoted(text)));
                    value = id;
                }
                break;
            case Kind::Property:
                if (!text.isEmpty()) {
                    const qint64 id = m_lookups.properties[size_t(column.list)].value(nameKey(text));
                    if (!id)
                        problem(QStringLiteral("%1“%2”不存在。")
                                    .arg(m_lookups.propertyTitle(column.list), quoted(text)));
                    value = id;
                }
                break;
            case Kind::Date:
                if (!text.isEmpty()) {
                    const std::optional<QDate> date = dateOf(cell, date1904);
                    if (!date)
                        problem(QStringLiteral("成立日期“%1”不是有效的日期（例如 2001-05-20）。")
                                    .arg(quoted(text)));
                    value = SupplierRecord::foundDateValue(date);
                }
                break;
            case Kind::Star: {
                bool isNumber = false;
                const double star =
                    cell.kind == SheetCell::Kind::Number ? cell.number : text.toDouble(&isNumber);
                if (text.isEmpty())
                    break;
                if ((cell.kind != SheetCell::Kind::Number && !isNumber) || star < 0 || star > 5 ||
                    star != std::floor(star))
                    problem(QStringLiteral("星级必须是0到5之间的整数。"));
                else
                    value = int(star);
                break;
            }
            }
        }
        if (!m_ok)
            return std::nullopt;
        return values;
    }

    // The characters of the values read so far, every row's together.
    qint64 characters() const { return m_characters; }

private:
    static const SheetCell& empty() {
        static const SheetCell none;
        return none;
    }

    int columnOf(const Column& column) const { return m_columnOf.value(&column); }

    bool withinLimit(const Column& column, const QString& text) {
        if (column.limit == Limit::Bytes && ChineseText::byteLength(text) > column.maximum) {
            problem(QStringLiteral("%1不允许超过%2字节（%3个汉字）。")
                        .arg(column.title)
                        .arg(column.maximum)
                        .arg(column.maximum / 2));
            return false;
        }
        if (column.limit == Limit::Characters && text.size() > column.maximum) {
            problem(QStringLiteral("%1不允许超过%2个字。").arg(column.title).arg(column.maximum));
            return false;
        }
        return true;
    }

    void problem(const QString& reason) {
        m_problems.add(m_row, reason);
        m_ok = false;
    }

    const std::vector<const Column*>& m_header;
    const Lookups& m_lookups;
    ProblemList& m_problems;
    QHash<QString, int> m_positions;      // of each Supplier column in the editor's order
    QHash<const Column*, int> m_columnOf; // the worksheet column of each template column; 0 for none
    int m_row = 0;
    bool m_ok = true;
    qint64 m_characters = 0;
};

// Takes the rows as the reader streams them: the title row, then each supplier,
// checked and, while no row has had a problem, inserted.
class RowImporter : public SheetRowSink {
public:
    // Hands each row to store, which returns false to stop the reading.
    using Store = std::function<bool(QVariantList&& values)>;

    RowImporter(Store store, const Lookups& lookups, ProblemList& problems)
        : m_store(std::move(store))
        , m_lookups(lookups)
        , m_problems(problems) {}

    bool sheetStarts(bool date1904, int declaredLastRow) override {
        m_date1904 = date1904;
        // A sheet that states its size is refused before a row is read.
        if (declaredLastRow - 1 > maxSuppliers) {
            refuseSize();
            return false;
        }
        return true;
    }

    bool row(const SheetRow& row) override {
        if (!m_reader) {
            m_header = readHeader(row.number == 1 ? row : SheetRow(), m_lookups, m_problems);
            if (!m_problems.isEmpty())
                return false;
            m_reader.emplace(m_header, m_lookups, m_problems);
            if (row.number == 1)
                return true;
        }
        if (m_reader->isEmptyRow(row))
            return true;
        if (++m_suppliers > maxSuppliers) {
            refuseSize();
            return false;
        }
        std::optional<QVariantList> values = m_reader->read(row, m_date1904, m_namesInFile);
        if (m_reader->characters() > maxCharacters) {
            m_sizeRefusal = QStringLiteral("一次最多导入%1个字的供应商资料，该文件中的资料超过了这个数目，"
                                           "请分成几个文件分批导入。")
                                .arg(maxCharacters);
            return false;
        }
        if (values && m_problems.isEmpty()) {
            try {
                if (!m_store(std::move(*values)))
                    return false;
            } catch (const AppError&) {
                m_dataFileError = std::current_exception();
                return false;
            }
            ++m_inserted;
        }
        return true;
    }

    bool sawRows() const { return m_reader.has_value(); }
    // Why the file was refused as too large; empty when it was not.
    const QString& sizeRefusal() const { return m_sizeRefusal; }
    qint64 inserted() const { return m_inserted; }
    std::exception_ptr dataFileError() const { return m_dataFileError; }

private:
    void refuseSize() {
        m_sizeRefusal =
            QStringLiteral("一次最多导入%1个供应商，该文件中的供应商超过了这个数目，请分成几个文件分批导入。")
                .arg(maxSuppliers);
    }

    Store m_store;
    const Lookups& m_lookups;
    ProblemList& m_problems;
    std::vector<const Column*> m_header;
    std::optional<RowReader> m_reader;
    QHash<QString, int> m_namesInFile;
    bool m_date1904 = false;
    qint64 m_suppliers = 0;
    qint64 m_inserted = 0;
    std::exception_ptr m_dataFileError;
    QString m_sizeRefusal;
};

// What a reading ended with, once the rows it handed over are stored: the
// outcome, the transaction committed only when the rows are all in.
Outcome conclude(Database& db, Transaction& transaction, const QString& path, const QString& userName,
                 const RowImporter& importer, const ProblemList& problems, const QString& readFailure) {
    Outcome outcome;
    if (!readFailure.isEmpty()) {
        outcome.problems << readFailure;
        return outcome;
    }
    if (importer.dataFileError())
        std::rethrow_exception(importer.dataFileError());
    if (!importer.sizeRefusal().isEmpty()) {
        outcome.problems = QStringList{importer.sizeRefusal()} + problems.lines();
        return outcome;
    }
    if (!problems.isEmpty()) {
        outcome.problems = problems.lines();
        return outcome;
    }
    if (!importer.sawRows()) {
        outcome.problems << QStringLiteral("文件中没有任何内容，请使用本系统的标准模版。");
        return outcome;
    }
    if (importer.inserted() == 0) {
        outcome.problems << QStringLiteral("文件中没有需要导入的供应商。");
        return outcome;
    }
    // The register as it would be stored: within what the data file's gate takes back.
    try {
        DataFileRoom::checkWithinBounds(db, QStringLiteral("Supplier"));
    } catch (const AppError& error) {
        if (!DataFileRoom::isRefusal(error))
            throw;
        outcome.problems << error.description();
        return outcome;
    }
    writeLog(db, userName,
             QStringLiteral("导入供应商数据：共导入%1个供应商，来自文件“%2”")
                 .arg(importer.inserted())
                 .arg(QFileInfo(path).fileName()),
             LogMessage);
    transaction.commit();
    outcome.imported = true;
    outcome.count = importer.inserted();
    return outcome;
}

Outcome importWithin(Database& db, const QString& path, const QString& userName, const Progress& progress) {
    ProblemList problems;
    const SmallPageCache writingCache(db);
    // Rolled back unless committed: a row with a problem, a damaged file
    // or a failing data file leaves the register as it was.
    Transaction transaction(db);
    Lookups lookups;
    lookups.load(db);
    RowImporter importer(
        [&db](QVariantList&& values) {
            SupplierRecord::insert(db, values);
            return true;
        },
        lookups, problems);
    QString readFailure;
    try {
        WorkbookReader::readRows(path, importer, progress);
    } catch (const AppError& error) {
        readFailure = error.description();
    }
    return conclude(db, transaction, path, userName, importer, problems, readFailure);
}

// What the import's thread holds for the checks and the writing: the register's names, the
// lookups and the file's own names (tens of MB in many small blocks at a large register),
// and the import's own connection with its transaction. Made, used and let go on that
// thread only.
struct ImportState {
    std::unique_ptr<Database> writer;
    std::optional<Transaction> transaction;
    std::shared_ptr<Lookups> lookups = std::make_shared<Lookups>();
    std::optional<RowImporter> importer;
    ProblemList problems;
    QString readFailure;
    bool stopped = false;

    // Opens the connection, takes the file's write lock and reads the lookups inside the
    // transaction, so that they hold until it commits.
    void begin(const std::function<void(Database&)>& open, const std::atomic<bool>& stop) {
        writer = std::make_unique<Database>();
        open(*writer);
        writer->limitPageCache(kWritingCacheKiB); // small, as SmallPageCache says why
        transaction.emplace(*writer);
        lookups->load(*writer, &stop);
    }

    // The rows read and checked on a reading thread, stored here as they come.
    void storeRows(const QString& path, const ImportThread::Tell& tell, const std::atomic<bool>& stop) {
        Database& db = *writer;
        ImportPump pump([&db](const QVariantList& values) { SupplierRecord::insert(db, values); }, tell,
                        stop);
        RowImporter& rows = importer.emplace(
            [&pump](QVariantList&& values) { return pump.hand(std::move(values)); }, *lookups, problems);
        stopped = pump.run([&](const std::atomic<bool>& halt, const ImportPump::Progress& told) {
            try {
                WorkbookReader::readRows(path, rows, told, &halt);
            } catch (const AppError& error) {
                readFailure = error.description();
            } catch (const WorkbookReader::Stopped&) {
            }
        });
    }

    // Rolls back what was not committed, closes the connection and hands what the checks
    // held to the heap's trimming thread, which frees it at once and gives its pages back to
    // the system once the memory copies have read the new rows and the program is quiet.
    void end() noexcept {
        if (transaction) {
            try {
                transaction->rollback([](const std::function<void()>& work) { work(); });
            } catch (const AppError&) {
                // The engine rolls back on closing, or the journal is rolled back at the next opening.
            }
            transaction.reset();
        }
        writer.reset();
        importer.reset();
        try {
            HeapTrim::freeThenTrim(std::move(lookups));
        } catch (...) {
            lookups.reset(); // no trimming thread to be had: freed here
        }
    }
};

Outcome importWithinWhileEventsRun(Database& db, const QString& path, const QString& userName,
                                   const Progress& progress, const std::atomic<bool>& stop) {
    // Inside a transaction of the caller's, the rows join it on the caller's connection.
    if (db.inTransaction())
        return importWithin(db, path, userName, progress);
    // A connection of its own, on a thread of its own: it shares its rows with the program's
    // connection (Database::shareRowChanges), whose memory copies take the commit as its own.
    const std::function<void(Database&)> open = db.writingOpener();
    // No heap trim while the window follows the import: it would hold the heap the window's
    // thread allocates from. The import's end asks for one.
    const HeapTrim::Deferral importing;
    ImportState state;
    Outcome outcome;
    ImportThread::run(
        [&](const ImportThread::Tell& tell) {
            state.begin(open, stop);
            if (stop.load()) {
                state.stopped = true;
                return;
            }
            state.storeRows(path, tell, stop);
        },
        progress,
        // Decided once the user has answered any question that 取消 asked meanwhile.
        [&] { return !state.stopped && !stop.load(); },
        [&](bool proceed) {
            try {
                if (proceed)
                    outcome = conclude(*state.writer, *state.transaction, path, userName, *state.importer,
                                       state.problems, state.readFailure);
                else
                    outcome.stopped = true;
            } catch (...) {
                state.end();
                throw;
            }
            state.end();
        });
    return outcome;
}

} // namespace

Outcome importSuppliers(Database& db, const QString& path, const User& user, const Progress& progress) {
    if (!ImportRights::mayImport(user.level))
        return {false, 0, {ImportRights::refusalText()}};
    try {
        return importWithin(db, path, user.name, progress);
    } catch (const std::bad_alloc&) {
        // By now the transaction is rolled back and what the import held is freed.
        throw AppError(QStringLiteral("内存不足，无法完成导入，没有导入任何供应商。"),
                       QStringLiteral("SupplierImport"), 7);
    }
}

Outcome importSuppliersWhileEventsRun(Database& db, const QString& path, const User& user,
                                      const Progress& progress, const std::atomic<bool>& stop) {
    if (!ImportRights::mayImport(user.level))
        return {false, 0, {ImportRights::refusalText()}};
    try {
        return importWithinWhileEventsRun(db, path, user.name, progress, stop);
    } catch (const std::bad_alloc&) {
        throw AppError(QStringLiteral("内存不足，无法完成导入，没有导入任何供应商。"),
                       QStringLiteral("SupplierImport"), 7);
    }
}

} // namespace SupplierImport
