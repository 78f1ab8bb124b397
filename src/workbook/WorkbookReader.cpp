#include "WorkbookReader.h"

#include "AppError.h"
#include "CellRange.h"
#include "SharedStringTable.h"
#include "XmlReadLimits.h"
#include "XmlText.h"
#include "ZipArchiveFile.h"
#include "ZipPartStream.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QXmlStreamReader>
#include <algorithm>
#include <cmath>
#include <quazip/quazip.h>
#include <quazip/quazipfileinfo.h>
#include <quazip/unzip.h>

namespace {

const QString kSource = QStringLiteral("WorkbookReader");

// Throws AppError; every message names the part in question, never the file's data.
// Part names come from the file too: control characters and direction overrides in
// them are shown as "\uFFFD", so that no name can hide or turn the text around it.
[[noreturn]] void fail(const QString& description, qint64 number = 2) {
    QString shown = description;
    for (QChar& c : shown) {
        const char16_t u = c.unicode();
        if (u < 0x20 || (u >= 0x7F && u <= 0x9F) || (u >= 0x202A && u <= 0x202E) ||
            (u >= 0x2066 && u <= 0x2069))
            c = QChar::ReplacementCharacter;
    }
    throw AppError(shown, kSource, number);
}

[[noreturn]] void failDamaged(const QString& part, const QString& why) {
    fail(QStringLiteral("工作簿已损坏（%1 %2），无法读取。").arg(part, why), 3);
}

[[noreturn]] void failUnreadable(const QString& part, const QXmlStreamReader& reader) {
    fail(QStringLiteral("工作簿中的 %1 无法读取（第 %2 行：%3）。")
             .arg(part)
             .arg(reader.lineNumber())
             .arg(reader.errorString()));
}

QString plainNumber(double value) {
    QString text = QString::number(value, 'g', 15);
    if (text.contains(u'e') && std::abs(value) >= 1 && std::abs(value) < 1e21)
        text = QString::number(value, 'f', 0);
    return text;
}

// The XML limits of every part, and a reading's allowance of bytes and work, fresh.
XmlReadLimits xmlLimits(bool notesAllowed) {
    return {WorkbookReader::maxTokenCharacters, WorkbookReader::maxDepth, WorkbookReader::maxAttributes,
            WorkbookReader::maxNamespaces, notesAllowed};
}

XmlReadBudget freshBudget() {
    XmlReadBudget budget;
    budget.bytesLeft = WorkbookReader::maxWorkbookBytes;
    budget.workLeft = WorkbookReader::maxWork;
    return budget;
}

// The zip archive of the workbook, read one part at a time within the size
// limits, every part's bytes and work taken from `budget`.
class Package {
public:
    Package(const QString& path, XmlReadBudget& budget)
        : m_file(path)
        , m_zip(&m_file)
        , m_budget(budget) {
        if (!m_zip.open(QuaZip::mdUnzip))
            fail(QStringLiteral("该文件不是有效的Excel工作簿（.xlsx），无法读取。"), 3);
        if (m_zip.getEntriesCount() > maxEntries)
            fail(QStringLiteral("该工作簿含有太多文件（超过 %1 个），无法读取。").arg(maxEntries));
        // Part names ignore letter case: two entries of one name leave open which one counts.
        QSet<QString> names;
        for (const QString& name : m_zip.getFileNameList()) {
            const QString key = name.toLower();
            if (names.contains(key))
                failDamaged(name, QStringLiteral("在压缩包中出现了两次"));
            names.insert(key);
        }
        if (m_zip.getZipError() != UNZ_OK)
            fail(QStringLiteral("该文件不是有效的Excel工作簿（.xlsx），无法读取。"), 3);
        checkEntries();
    }
    ~Package() { m_zip.close(); }

    bool has(const QString& name) {
        return !name.isEmpty() && m_zip.setCurrentFile(name, QuaZip::csInsensitive);
    }

    // The part unpacked as it is read; null when it is missing and not required. Without
    // `notesAllowed`, a comment or processing instruction in it fails the reading.
    std::unique_ptr<ZipPartStream> open(const QString& name, bool required, qint64 limit,
                                        bool notesAllowed = true) {
        if (!has(name)) {
            if (required)
                fail(QStringLiteral("该工作簿不完整，缺少其中的 %1。").arg(name));
            return nullptr;
        }
        QuaZipFileInfo64 info;
        if (!m_zip.getCurrentFileInfo(&info))
            failDamaged(name, QStringLiteral("无法解压"));
        if (info.uncompressedSize > quint64(limit))
            failTooLarge(name, limit);
        auto stream = std::make_unique<ZipPartStream>(m_zip, limit, xmlLimits(notesAllowed), m_budget);
        if (!stream->open(QIODevice::ReadOnly))
            failDamaged(name, QStringLiteral("无法解压"));
        return stream;
    }

    // What the archive says of the current part, to tell that another handle on the file sees the same.
    QuaZipFileInfo64 currentInfo() {
        QuaZipFileInfo64 info;
        if (!m_zip.getCurrentFileInfo(&info))
            info = {};
        return info;
    }

    // What the archive says its entries unpack to, each taken up to the most a
    // part may be and all up to what a reading may unpack: at least what a
    // reading unpacks, for progress before the parts to read are known; at least 1.
    qint64 declaredTotal() const { return qMax<qint64>(1, m_declaredTotal); }

    // The declared size of the current part, for progress; at least 1.
    qint64 declaredSize() {
        QuaZipFileInfo64 info;
        return m_zip.getCurrentFileInfo(&info) ? qMax<qint64>(1, qint64(info.uncompressedSize)) : 1;
    }

    // After an XML reader stopped: the stream's own failure explains a reader's error best.
    static void finish(ZipPartStream& stream, const QString& name, qint64 limit) {
        if (!stream.finish())
            failStream(stream, name, limit);
    }
    [[noreturn]] static void failStream(const ZipPartStream& stream, const QString& name, qint64 limit) {
        switch (stream.failure()) {
        case ZipPartStream::Failure::TooLarge:
            failTooLarge(name, limit);
        case ZipPartStream::Failure::OverBudget:
            fail(QStringLiteral("该工作簿解压后太大（到 %1 时超过 %2 MB），无法读取。")
                     .arg(name)
                     .arg(WorkbookReader::maxWorkbookBytes / (1024 * 1024)));
        case ZipPartStream::Failure::TokenTooLarge:
            fail(QStringLiteral("工作簿中的 %1 含有过长的内容（超过 %2 个字符），无法读取。")
                     .arg(name)
                     .arg(WorkbookReader::maxTokenCharacters));
        case ZipPartStream::Failure::TooDeep:
            failDamaged(name, QStringLiteral("中的元素嵌套超过 %1 层").arg(WorkbookReader::maxDepth));
        case ZipPartStream::Failure::TooMuchWork:
            fail(QStringLiteral("该工作簿含有太多XML标记（到 %1 时超过可读取的 %2 个单位），无法读取。")
                     .arg(name)
                     .arg(WorkbookReader::maxWork));
        case ZipPartStream::Failure::TooManyAttributes:
            failDamaged(name, QStringLiteral("中有元素的属性超过 %1 个").arg(WorkbookReader::maxAttributes));
        case ZipPartStream::Failure::TooManyNamespaces:
            failDamaged(
                name,
                QStringLiteral("中同时有效的命名空间声明超过 %1 个").arg(WorkbookReader::maxNamespaces));
        case ZipPartStream::Failure::Note:
            fail(QStringLiteral("工作簿中的 %1 含有不允许的注释或处理指令。").arg(name));
        case ZipPartStream::Failure::DocumentType:
            fail(QStringLiteral("工作簿中的 %1 含有不允许的文档类型声明。").arg(name));
        case ZipPartStream::Failure::Encoding:
            fail(QStringLiteral("工作簿中的 %1 使用了不允许的字符编码（只允许 UTF-8 或 UTF-16），无法读取。")
                     .arg(name));
        case ZipPartStream::Failure::Stopped:
            throw WorkbookReader::Stopped();
        case ZipPartStream::Failure::Damaged:
        case ZipPartStream::Failure::None:
            break;
        }
        failDamaged(name, QStringLiteral("无法解压"));
    }

private:
    // Far more than any workbook holds; it bounds the list of names read first.
    static constexpr int maxEntries = 10000;

    // Two names whose bytes overlap in the archive leave open what either part
    // is, and an encrypted part needs a password that no workbook has.
    void checkEntries() {
        std::vector<std::pair<quint64, quint64>> spans; // where each entry's bytes start, and how many
        unzFile handle = m_zip.getUnzFile();
        for (bool more = m_zip.goToFirstFile(); more; more = m_zip.goToNextFile()) {
            QuaZipFileInfo64 info;
            if (!m_zip.getCurrentFileInfo(&info))
                fail(QStringLiteral("该文件不是有效的Excel工作簿（.xlsx），无法读取。"), 3);
            if (info.isEncrypted())
                fail(QStringLiteral("工作簿中的 %1 已加密，无法读取。").arg(info.name));
            // The package format stores or deflates its parts; other methods are not read.
            if (info.method != 0 && info.method != Z_DEFLATED)
                fail(QStringLiteral("工作簿中的 %1 使用了不支持的压缩方式（只支持存储和Deflate），无法读取。")
                         .arg(info.name));
            // Opened raw, nothing is unpacked: only where the bytes start is read.
            if (unzOpenCurrentFile2(handle, nullptr, nullptr, 1) != UNZ_OK)
                failDamaged(info.name, QStringLiteral("无法解压"));
            spans.emplace_back(unzGetCurrentFileZStreamPos64(handle), info.compressedSize);
            unzCloseCurrentFile(handle);
            m_declaredTotal = qMin(WorkbookReader::maxWorkbookBytes,
                                   m_declaredTotal + qint64(qMin<quint64>(info.uncompressedSize,
                                                                          WorkbookReader::maxSheetBytes)));
        }
        if (m_zip.getZipError() != UNZ_OK)
            fail(QStringLiteral("该文件不是有效的Excel工作簿（.xlsx），无法读取。"), 3);
        std::sort(spans.begin(), spans.end());
        for (size_t i = 1; i < spans.size(); ++i) {
            if (spans[i].first < spans[i - 1].first + qMax<quint64>(1, spans[i - 1].second))
                fail(QStringLiteral("工作簿已损坏（压缩包中有两个文件共用同一段数据），无法读取。"), 3);
        }
    }

    [[noreturn]] static void failTooLarge(const QString& name, qint64 limit) {
        fail(QStringLiteral("工作簿中的 %1 太大（超过 %2 MB），无法读取。")
                 .arg(name)
                 .arg(limit / (1024 * 1024)));
    }

    ZipArchiveFile m_file;
    QuaZip m_zip;
    XmlReadBudget& m_budget;
    qint64 m_declaredTotal = 0;
};

// An XML reader's error, or the stream's failure that caused it.
[[noreturn]] void failReading(const QXmlStreamReader& reader, const ZipPartStream* stream,
                              const QString& part, qint64 limit) {
    if (stream && stream->failure() != ZipPartStream::Failure::None)
        Package::failStream(*stream, part, limit);
    failUnreadable(part, reader);
}

// Moves the reader to the next start element; false at the end of the document.
bool nextStart(QXmlStreamReader& reader, const QString& part) {
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.tokenType() == QXmlStreamReader::DTD)
            fail(QStringLiteral("工作簿中的 %1 含有不允许的文档类型声明。").arg(part));
        if (reader.isStartElement())
            return true;
    }
    return false;
}

// "xl/" + "worksheets/sheet1.xml", or an absolute "/xl/…"; ".." steps up, never above the package.
QString resolveTarget(const QString& source, const QString& folder, const QString& target) {
    QStringList parts;
    const QString joined = target.startsWith(u'/') ? target.mid(1) : folder + target;
    for (const QString& piece : joined.split(u'/', Qt::SkipEmptyParts)) {
        if (piece == QStringLiteral("..")) {
            if (parts.isEmpty())
                failDamaged(source, QStringLiteral("中的关系指向工作簿之外"));
            parts.removeLast();
        } else if (piece != QStringLiteral(".")) {
            parts << piece;
        }
    }
    return parts.join(u'/');
}

QString folderOf(const QString& part) {
    const int slash = part.lastIndexOf(u'/');
    return slash < 0 ? QString() : part.left(slash + 1);
}

QString relationshipsOf(const QString& part) {
    const int slash = part.lastIndexOf(u'/');
    return folderOf(part) + QStringLiteral("_rels/") + part.mid(slash + 1) + QStringLiteral(".rels");
}

struct Relationship {
    QStringView id;
    QStringView type;
    QString target; // resolved part name
};

// Streams the relationships of `part` to `visit`, each checked and its target
// resolved; none is kept but its ID, for the check of two of one ID. An empty
// part that is not required holds none.
void readRelationships(Package& package, const QString& part, bool required, const QString& sourceFolder,
                       const std::function<void(const Relationship&)>& visit) {
    const qint64 limit = WorkbookReader::maxPartBytes;
    const std::unique_ptr<ZipPartStream> stream = package.open(part, required, limit);
    if (!stream)
        return;
    QSet<QString> ids;
    QXmlStreamReader reader(stream.get());
    while (nextStart(reader, part)) {
        if (XmlText::localName(reader.qualifiedName()) != u"Relationship")
            continue;
        if (ids.size() >= WorkbookReader::maxRelationships)
            failDamaged(part, QStringLiteral("中的关系超过 %1 个").arg(WorkbookReader::maxRelationships));
        const QXmlStreamAttributes attributes = reader.attributes();
        const QStringView id = attributes.value(QStringLiteral("Id"));
        const QStringView type = attributes.value(QStringLiteral("Type"));
        const QStringView target = attributes.value(QStringLiteral("Target"));
        if (qMax(id.size(), qMax(type.size(), target.size())) > WorkbookReader::maxRelationshipText)
            failDamaged(part, QStringLiteral("中的关系过长"));
        // Two relationships of one ID leave open which one a reference means.
        if (ids.contains(id.toString()))
            failDamaged(part, QStringLiteral("中的关系编号“%1”重复").arg(id.left(40).toString()));
        ids.insert(id.toString());
        if (attributes.value(QStringLiteral("TargetMode")) == u"External")
            continue;
        visit({id, type, resolveTarget(part, sourceFolder, target.toString())});
    }
    if (reader.hasError()) {
        const bool empty = !required && stream->bytesUnpacked() == 0 &&
                           reader.error() == QXmlStreamReader::PrematureEndOfDocumentError;
        if (!empty)
            failReading(reader, stream.get(), part, limit);
    }
    Package::finish(*stream, part, limit);
}

// A text as the file writes it is longer than the text it stands for by at
// most this much: "_xHHHH_" writes one character in seven.
constexpr qsizetype maxWrittenCharacters = 7 * WorkbookReader::maxCellCharacters;

// Spreadsheet text as read: empty and marked when it is longer than a cell holds.
struct CellText {
    QString text;
    bool tooLong = false;
};

CellText decodedCellText(const QString& written, bool writtenTooLong) {
    CellText cell{XmlText::decodeSpreadsheetText(written), writtenTooLong};
    if (cell.tooLong || cell.text.size() > WorkbookReader::maxCellCharacters)
        cell = {QString(), true};
    return cell;
}

const QString kSpreadsheetNamespace =
    QStringLiteral("http://schemas.openxmlformats.org/spreadsheetml/2006/main");
const QString kStrictSpreadsheetNamespace = QStringLiteral("http://purl.oclc.org/ooxml/spreadsheetml/main");

// Whether the element the reader stands on is the spreadsheet's own `name`. A
// spreadsheet program shows nothing of an element of another namespace, so no
// such element is part of a value, whatever its local name.
bool isSpreadsheet(const QXmlStreamReader& reader, QStringView name) {
    if (reader.name() != name)
        return false;
    const QStringView space = reader.namespaceUri();
    return space == kSpreadsheetNamespace || space == kStrictSpreadsheetNamespace;
}

// The text of an <si> or <is> element: its <t> and the <t> of its runs, without
// phonetic guides or anything else. Returns with the reader on the element's
// end, or on an error the caller reports.
CellText readRichText(QXmlStreamReader& reader) {
    QString text;
    bool tooLong = false;
    const auto readText = [&] {
        bool pieceTooLong = false;
        text += XmlText::readElementText(reader, maxWrittenCharacters - text.size(), &pieceTooLong);
        tooLong = tooLong || pieceTooLong;
    };
    while (XmlText::nextChild(reader)) {
        if (isSpreadsheet(reader, u"t")) {
            readText();
        } else if (isSpreadsheet(reader, u"r")) {
            while (XmlText::nextChild(reader)) {
                if (isSpreadsheet(reader, u"t"))
                    readText();
                else
                    reader.skipCurrentElement();
            }
        } else {
            reader.skipCurrentElement();
        }
    }
    return decodedCellText(text, tooLong);
}

// A count that the part states of itself, such as the shared texts' uniqueCount; -1 without one.
qint64 statedCount(const QXmlStreamAttributes& attributes, const QString& name) {
    bool ok = false;
    const qint64 count = attributes.value(name).toLongLong(&ok);
    return ok ? count : -1;
}

[[noreturn]] void failTooManyStrings(const QString& part) {
    fail(QStringLiteral("工作簿中的 %1 含有太多不同的文字（超过 %2 个），无法读取。")
             .arg(part)
             .arg(WorkbookReader::maxSharedStrings));
}

SharedStringTable readSharedStrings(Package& package, const QString& part) {
    SharedStringTable strings;
    // The part streams through: what it holds is bounded below, its size only by the
    // time a reading may take.
    const qint64 limit = WorkbookReader::maxSheetBytes;
    const std::unique_ptr<ZipPartStream> stream = package.open(part, false, limit);
    if (!stream)
        return strings;
    const qint64 declared = package.declaredSize();
    qint64 characters = 0;
    QXmlStreamReader reader(stream.get());
    while (nextStart(reader, part)) {
        const QStringView name = XmlText::localName(reader.qualifiedName());
        if (name == u"sst") {
            // A workbook that says how many texts it holds is refused before they are read.
            const qint64 stated = statedCount(reader.attributes(), QStringLiteral("uniqueCount"));
            if (stated > WorkbookReader::maxSharedStrings)
                failTooManyStrings(part);
            // Room for what the part can hold at most, taken once: growing by doubling
            // would hold twice the texts for a moment.
            strings.reserve(stated, qMin(declared, 3 * WorkbookReader::maxSharedCharacters));
            continue;
        }
        if (!isSpreadsheet(reader, u"si"))
            continue;
        if (strings.size() >= WorkbookReader::maxSharedStrings)
            failTooManyStrings(part);
        const CellText text = readRichText(reader);
        if (text.tooLong) {
            strings.appendTooLong();
            continue;
        }
        characters += text.text.size();
        if (characters > WorkbookReader::maxSharedCharacters)
            fail(QStringLiteral("工作簿中的 %1 含有太多文字（超过 %2 个字），无法读取。")
                     .arg(part)
                     .arg(WorkbookReader::maxSharedCharacters));
        strings.append(text.text);
    }
    if (reader.hasError())
        failReading(reader, stream.get(), part, limit);
    Package::finish(*stream, part, limit);
    return strings;
}

struct FirstSheet {
    QString part;
    QString sharedStrings; // empty when the workbook has no shared text
    bool date1904 = false;
};

FirstSheet findFirstSheet(Package& package) {
    QString workbookPart = QStringLiteral("xl/workbook.xml");
    bool documentFound = false;
    readRelationships(package, QStringLiteral("_rels/.rels"), false, QString(),
                      [&](const Relationship& found) {
                          if (!documentFound && found.type.endsWith(u"/officeDocument")) {
                              documentFound = true;
                              if (!found.target.isEmpty())
                                  workbookPart = found.target;
                          }
                      });
    FirstSheet sheet;
    QString sheetId;
    {
        const qint64 limit = WorkbookReader::maxPartBytes;
        const std::unique_ptr<ZipPartStream> stream = package.open(workbookPart, true, limit);
        QXmlStreamReader reader(stream.get());
        while (nextStart(reader, workbookPart)) {
            const QStringView name = XmlText::localName(reader.qualifiedName());
            if (name == u"workbookPr") {
                const QStringView value = reader.attributes().value(QStringLiteral("date1904"));
                sheet.date1904 = value == u"1" || value == u"true";
            } else if (name == u"sheet" && sheetId.isEmpty()) {
                for (const QXmlStreamAttribute& attribute : reader.attributes()) {
                    if (XmlText::localName(attribute.qualifiedName()) == u"id")
                        sheetId = attribute.value().left(WorkbookReader::maxRelationshipText + 1).toString();
                }
                if (sheetId.isEmpty())
                    fail(QStringLiteral("工作簿中的 %1 无法读取（工作表没有编号）。").arg(workbookPart));
            }
        }
        if (reader.hasError())
            failReading(reader, stream.get(), workbookPart, limit);
        Package::finish(*stream, workbookPart, limit);
    }
    if (sheetId.isEmpty())
        fail(QStringLiteral("该工作簿中没有工作表。"));
    bool sharedStringsFound = false;
    readRelationships(package, relationshipsOf(workbookPart), true, folderOf(workbookPart),
                      [&](const Relationship& found) {
                          if (found.id == sheetId)
                              sheet.part = found.target;
                          if (!sharedStringsFound && found.type.endsWith(u"/sharedStrings")) {
                              sharedStringsFound = true;
                              sheet.sharedStrings = found.target;
                          }
                      });
    if (sheet.part.isEmpty())
        fail(QStringLiteral("该工作簿不完整，找不到它的第一个工作表。"));
    return sheet;
}

// Streams the rows of a worksheet part to a sink, parsing the part once: its
// head up to the rows first, then, once the shared texts are read, its rows.
class SheetParser {
public:
    SheetParser(ZipPartStream& stream, const QString& part, SheetRowSink& sink)
        : m_stream(stream)
        , m_reader(&stream)
        , m_part(part)
        , m_sink(sink) {}

    // Reads up to the start of the rows; returns the last row that the sheet's
    // dimension names, 0 when it names none.
    int readHead() {
        int lastRow = 0;
        while (nextStart(m_reader, m_part)) {
            const QStringView name = XmlText::localName(m_reader.qualifiedName());
            if (name == u"sheetData") {
                m_started = true;
                break;
            }
            if (name == u"dimension" && lastRow == 0) {
                const QStringView reference = m_reader.attributes().value(QStringLiteral("ref"));
                const qsizetype colon = reference.indexOf(u':');
                int column = 0;
                if (!CellRange::parseCell(colon < 0 ? reference : reference.mid(colon + 1), &lastRow,
                                          &column))
                    lastRow = 0;
            }
        }
        if (m_reader.hasError())
            failReading(m_reader, &m_stream, m_part, WorkbookReader::maxSheetBytes);
        return lastRow;
    }

    void readRows(const SharedStringTable& strings) {
        m_strings = &strings;
        QXmlStreamReader& reader = m_reader;
        while (nextStart(reader, m_part)) {
            if (isSpreadsheet(reader, u"sheetData")) {
                m_started = true;
            } else if (m_started && isSpreadsheet(reader, u"row")) {
                if (!readRow(reader))
                    return;
            }
        }
        if (reader.hasError())
            failReading(reader, &m_stream, m_part, WorkbookReader::maxSheetBytes);
        Package::finish(m_stream, m_part, WorkbookReader::maxSheetBytes);
    }

private:
    // False when the sink asked to stop.
    bool readRow(QXmlStreamReader& reader) {
        int number = m_row + 1;
        const QStringView given = reader.attributes().value(QStringLiteral("r"));
        if (!given.isEmpty()) {
            bool ok = false;
            number = given.toInt(&ok);
            if (!ok)
                number = 0;
        }
        if (given.isEmpty() && number > CellRange::maxRow)
            fail(QStringLiteral("工作簿中的 %1 有无效的行号（第 %2 行之后的一行）。").arg(m_part).arg(m_row));
        if (number < 1 || number > CellRange::maxRow)
            fail(QStringLiteral("工作簿中的 %1 有无效的行号 %2。").arg(m_part, given.left(20).toString()));
        // Rows stream through once: one that comes back or goes back cannot be merged any more.
        if (number <= m_row)
            failDamaged(m_part, QStringLiteral("中的第 %1 行出现在第 %2 行之后").arg(number).arg(m_row));
        m_row = number;
        m_rowCharacters = 0;
        SheetRow row;
        row.number = number;
        int column = 0;
        int cells = 0;
        while (XmlText::nextChild(reader, u"c")) {
            if (!isSpreadsheet(reader, u"c")) {
                reader.skipCurrentElement();
                continue;
            }
            // Empty cells cost as much to read as full ones.
            if (++cells > WorkbookReader::maxRowCells)
                fail(QStringLiteral("工作表第 %1 行的单元格太多（超过 %2 个），无法读取。")
                         .arg(m_row)
                         .arg(WorkbookReader::maxRowCells));
            column = readCell(reader, column, row);
        }
        if (reader.hasError())
            failReading(reader, &m_stream, m_part, WorkbookReader::maxSheetBytes);
        if (row.cells.empty())
            return true;
        sortColumns(row);
        return m_sink.row(row);
    }

    // Cells may come in any order; a later cell of the same column replaces an earlier one.
    static void sortColumns(SheetRow& row) {
        auto& cells = row.cells;
        if (std::is_sorted(cells.begin(), cells.end(),
                           [](const auto& a, const auto& b) { return a.first <= b.first; }))
            return;
        std::stable_sort(cells.begin(), cells.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        std::vector<std::pair<int, SheetCell>> unique;
        unique.reserve(cells.size());
        for (auto& entry : cells) {
            if (!unique.empty() && unique.back().first == entry.first)
                unique.back() = std::move(entry);
            else
                unique.push_back(std::move(entry));
        }
        cells = std::move(unique);
    }

    // Reads one <c> element into `row`; returns its column.
    int readCell(QXmlStreamReader& reader, int previousColumn, SheetRow& row) {
        int column = previousColumn + 1;
        const QXmlStreamAttributes attributes = reader.attributes();
        const QStringView reference = attributes.value(QStringLiteral("r"));
        if (!reference.isEmpty()) {
            int cellRow = 0;
            if (!CellRange::parseCell(reference, &cellRow, &column) || cellRow != m_row)
                fail(QStringLiteral("工作簿中的 %1 有无效的单元格位置 %2。")
                         .arg(m_part, reference.left(20).toString()));
        }
        if (column > CellRange::maxColumn) {
            QString last;
            CellRange::appendCellName(last, m_row, previousColumn);
            fail(QStringLiteral("工作簿中的 %1 有无效的单元格位置（%2 之后的一格）。").arg(m_part, last));
        }
        const QString type = attributes.value(QStringLiteral("t")).toString();
        QString value;
        bool valueTooLong = false;
        CellText inlineText;
        bool hasValue = false;
        bool hasInline = false;
        while (XmlText::nextChild(reader)) {
            if (isSpreadsheet(reader, u"v")) {
                value = XmlText::readElementText(reader, maxWrittenCharacters, &valueTooLong);
                hasValue = true;
            } else if (isSpreadsheet(reader, u"is")) {
                inlineText = readRichText(reader);
                hasInline = true;
            } else {
                reader.skipCurrentElement();
            }
        }
        if (reader.hasError())
            failReading(reader, &m_stream, m_part, WorkbookReader::maxSheetBytes);

        SheetCell cell;
        if (type == u"inlineStr") {
            if (!hasInline)
                return column;
            cell.kind = SheetCell::Kind::Text;
            cell.text = inlineText.text;
            cell.tooLong = inlineText.tooLong;
        } else if (!hasValue) {
            return column; // a formatted empty cell
        } else if (type == u"s") {
            bool ok = false;
            const qint64 index = value.trimmed().toLongLong(&ok);
            if (!ok || index < 0 || index >= m_strings->size())
                fail(QStringLiteral("工作簿中的 %1 引用了不存在的共享文字 %2。").arg(m_part, value.left(20)));
            cell.kind = SheetCell::Kind::Text;
            cell.text = m_strings->at(index);
            cell.tooLong = m_strings->isTooLong(index);
        } else if (type == u"str" || type == u"d") {
            const CellText text = decodedCellText(value, valueTooLong);
            cell.kind = SheetCell::Kind::Text;
            cell.text = text.text;
            cell.tooLong = text.tooLong;
        } else if (type == u"b") {
            cell.kind = SheetCell::Kind::Boolean;
            cell.text = value.trimmed() == u"1" ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
            cell.number = value.trimmed() == u"1" ? 1 : 0;
        } else if (type == u"e") {
            cell.kind = SheetCell::Kind::Error;
            cell.text = value.left(WorkbookReader::maxCellCharacters);
        } else {
            bool ok = false;
            cell.number = value.trimmed().toDouble(&ok);
            if (!ok)
                fail(QStringLiteral("工作簿中的 %1 有无效的数字 %2。").arg(m_part, value.left(20)));
            cell.kind = SheetCell::Kind::Number;
        }
        if (++m_cells > WorkbookReader::maxCells)
            fail(QStringLiteral("工作表中的数据太多（超过 %1 个单元格），无法读取。")
                     .arg(WorkbookReader::maxCells));
        // Shared texts cost nothing more per cell, but a row of long inline texts would.
        m_rowCharacters += cell.text.size();
        if (m_rowCharacters > WorkbookReader::maxRowCharacters)
            fail(QStringLiteral("工作表第 %1 行的内容太多（超过 %2 个字符），无法读取。")
                     .arg(m_row)
                     .arg(WorkbookReader::maxRowCharacters));
        // Each cell's text is decoded anew when too many long texts were kept decoded.
        m_sheetCharacters += cell.text.size();
        if (m_sheetCharacters > WorkbookReader::maxSheetCharacters)
            fail(QStringLiteral("工作表中的文字太多（超过 %1 个字符），无法读取。")
                     .arg(WorkbookReader::maxSheetCharacters));
        row.cells.emplace_back(column, std::move(cell));
        return column;
    }

    ZipPartStream& m_stream;
    QXmlStreamReader m_reader;
    const QString& m_part;
    const SharedStringTable* m_strings = nullptr;
    SheetRowSink& m_sink;
    bool m_started = false; // within <sheetData>
    int m_row = 0;
    qint64 m_cells = 0;
    qint64 m_rowCharacters = 0;
    qint64 m_sheetCharacters = 0;
};

void refuseOtherFormats(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        fail(QStringLiteral("无法打开文件：%1").arg(path), 1);
    const QByteArray start = file.read(8);
    if (start == QByteArray::fromHex("D0CF11E0A1B11AE1"))
        fail(QStringLiteral("该文件是旧版Excel格式（.xls），本系统无法读取。请在Excel中打开该文件，"
                            "另存为“Excel工作簿(*.xlsx)”后再导入。"),
             4);
    if (!start.startsWith("PK"))
        fail(QStringLiteral("该文件不是Excel工作簿（.xlsx），无法读取。"), 3);
}

const SheetCell& emptyCell() {
    static const SheetCell empty;
    return empty;
}

} // namespace

const SheetCell& SheetRow::cell(int column) const {
    const auto at = std::lower_bound(cells.begin(), cells.end(), column,
                                     [](const auto& entry, int value) { return entry.first < value; });
    return at != cells.end() && at->first == column ? at->second : emptyCell();
}

QString SheetRow::text(int column) const {
    const SheetCell& value = cell(column);
    return value.kind == SheetCell::Kind::Number ? plainNumber(value.number) : value.text;
}

std::vector<int> SheetTable::rowNumbers() const {
    std::vector<int> numbers;
    numbers.reserve(m_rows.size());
    for (const auto& row : m_rows)
        numbers.push_back(row.first);
    return numbers;
}

const SheetRow* SheetTable::find(int row) const {
    const auto found = m_rows.find(row);
    return found == m_rows.end() ? nullptr : &found->second;
}

int SheetTable::lastColumn(int row) const {
    const SheetRow* found = find(row);
    return found ? found->lastColumn() : 0;
}

const SheetCell& SheetTable::cell(int row, int column) const {
    const SheetRow* found = find(row);
    return found ? found->cell(column) : emptyCell();
}

QString SheetTable::text(int row, int column) const {
    const SheetRow* found = find(row);
    return found ? found->text(column) : QString();
}

void SheetTable::addRow(SheetRow row) {
    const int number = row.number;
    m_rows[number] = std::move(row);
}

namespace WorkbookReader {

void readRows(const QString& path, SheetRowSink& sink, const Progress& progress,
              const std::atomic<bool>* stop) {
    if (!QFileInfo(path).isFile())
        fail(QStringLiteral("找不到文件：%1").arg(path), 1);
    refuseOtherFormats(path);
    XmlReadBudget budget = freshBudget();
    budget.stop = stop;
    // Progress goes by the bytes unpacked of every part read, as they come out, so
    // that it moves whatever the parts hold: out of what all the archive's entries
    // hold while the parts to read are found, then out of those parts.
    qint64 total = 1;
    int shown = -1;
    const auto unpacked = [&budget] { return maxWorkbookBytes - budget.bytesLeft; };
    budget.unpacked = [&] {
        const int percent = int(qMin<qint64>(100, unpacked() * 100 / total));
        if (progress && percent > shown)
            progress(shown = percent);
    };
    Package package(path, budget);
    total = package.declaredTotal();
    const FirstSheet first = findFirstSheet(package);
    const qint64 stringsSize = package.has(first.sharedStrings) ? package.declaredSize() : 0;
    if (!package.has(first.part))
        fail(QStringLiteral("该工作簿不完整，缺少其中的 %1。").arg(first.part));
    // The bytes so far and what the two parts still hold; the bar only ever moves forward.
    total = qMax<qint64>(1, unpacked() + stringsSize + package.declaredSize());
    const QuaZipFileInfo64 sheetEntry = package.currentInfo();
    // The worksheet is read through a second handle on the file, so that its head
    // is read before the shared texts and its rows after them, in one pass.
    Package sheetPackage(path, budget);
    const std::unique_ptr<ZipPartStream> sheet = sheetPackage.open(first.part, true, maxSheetBytes, false);
    const QuaZipFileInfo64 seen = sheetPackage.currentInfo();
    if (seen.crc != sheetEntry.crc || seen.compressedSize != sheetEntry.compressedSize ||
        seen.uncompressedSize != sheetEntry.uncompressedSize || seen.method != sheetEntry.method)
        fail(QStringLiteral("该工作簿在读取时被更改，请再试一次。"), 3);
    SheetParser parser(*sheet, first.part, sink);
    // A sheet that states a size too large is refused before its texts are read.
    if (!sink.sheetStarts(first.date1904, parser.readHead()))
        return;
    const SharedStringTable strings =
        first.sharedStrings.isEmpty() ? SharedStringTable() : readSharedStrings(package, first.sharedStrings);
    parser.readRows(strings);
    if (progress)
        progress(100);
}

SheetTable readFirstSheet(const QString& path, const Progress& progress) {
    class Collector : public SheetRowSink {
    public:
        SheetTable table;
        bool sheetStarts(bool date1904, int) override {
            table.date1904 = date1904;
            return true;
        }
        bool row(const SheetRow& row) override {
            table.addRow(row);
            return true;
        }
    } collector;
    readRows(path, collector, progress);
    return std::move(collector.table);
}

} // namespace WorkbookReader
