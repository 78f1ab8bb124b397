#include "WorkbookReader.h"

#include "AppError.h"
#include "CellRange.h"
#include "XmlText.h"

#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>
#include <algorithm>
#include <cmath>
#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipfileinfo.h>

namespace {

const QString kSource = QStringLiteral("WorkbookReader");

// Throws AppError; every message names the part in question, never the file's data.
[[noreturn]] void fail(const QString& description, qint64 number = 2) {
    throw AppError(description, kSource, number);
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

// The zip archive of the workbook, read one part at a time within the size limit.
class Package {
public:
    explicit Package(const QString& path)
        : m_zip(path) {
        if (!m_zip.open(QuaZip::mdUnzip))
            fail(QStringLiteral("该文件不是有效的Excel工作簿（.xlsx），无法读取。"), 3);
    }
    ~Package() { m_zip.close(); }

    // Empty when the part is missing and not required.
    QByteArray part(const QString& name, bool required) {
        if (name.isEmpty() || !m_zip.setCurrentFile(name, QuaZip::csInsensitive)) {
            if (required)
                fail(QStringLiteral("该工作簿不完整，缺少其中的 %1。").arg(name));
            return {};
        }
        const QString tooBig = QStringLiteral("工作簿中的 %1 太大（超过 %2 MB），无法读取。")
                                   .arg(name)
                                   .arg(WorkbookReader::maxPartBytes / (1024 * 1024));
        QuaZipFileInfo64 info;
        if (m_zip.getCurrentFileInfo(&info) && info.uncompressedSize > quint64(WorkbookReader::maxPartBytes))
            fail(tooBig);
        QuaZipFile file(&m_zip);
        if (!file.open(QIODevice::ReadOnly))
            fail(QStringLiteral("工作簿中的 %1 已损坏，无法读取。").arg(name), 3);
        // The declared size may lie: count what really comes out.
        QByteArray data;
        char buffer[65536];
        for (;;) {
            const qint64 got = file.read(buffer, sizeof buffer);
            if (got < 0)
                fail(QStringLiteral("工作簿中的 %1 已损坏，无法读取。").arg(name), 3);
            if (got == 0)
                break;
            if (data.size() + got > WorkbookReader::maxPartBytes)
                fail(tooBig);
            data.append(buffer, got);
        }
        file.close();
        if (file.getZipError() != UNZ_OK)
            fail(QStringLiteral("工作簿中的 %1 已损坏，无法读取。").arg(name), 3);
        return data;
    }

private:
    QuaZip m_zip;
};

// Moves the reader to the next start element; false at the end of the document.
bool nextStart(QXmlStreamReader& reader, const QString& part) {
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.tokenType() == QXmlStreamReader::DTD)
            fail(QStringLiteral("工作簿中的 %1 含有不允许的文档类型声明。").arg(part));
        if (reader.isStartElement())
            return true;
    }
    if (reader.hasError())
        failUnreadable(part, reader);
    return false;
}

// "xl/" + "worksheets/sheet1.xml", or an absolute "/xl/…"; ".." steps up.
QString resolveTarget(const QString& folder, const QString& target) {
    QStringList parts;
    const QString joined = target.startsWith(u'/') ? target.mid(1) : folder + target;
    for (const QString& piece : joined.split(u'/', Qt::SkipEmptyParts)) {
        if (piece == QStringLiteral(".."))
            parts.removeLast();
        else if (piece != QStringLiteral("."))
            parts << piece;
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
    QString id;
    QString type;
    QString target; // resolved part name
};

std::vector<Relationship> readRelationships(const QByteArray& xml, const QString& part,
                                            const QString& sourceFolder) {
    std::vector<Relationship> found;
    QXmlStreamReader reader(xml);
    while (nextStart(reader, part)) {
        if (XmlText::localName(reader.qualifiedName()) != u"Relationship")
            continue;
        const QXmlStreamAttributes attributes = reader.attributes();
        if (attributes.value(QStringLiteral("TargetMode")) == u"External")
            continue;
        found.push_back({attributes.value(QStringLiteral("Id")).toString(),
                         attributes.value(QStringLiteral("Type")).toString(),
                         resolveTarget(sourceFolder, attributes.value(QStringLiteral("Target")).toString())});
    }
    return found;
}

QString targetOfType(const std::vector<Relationship>& relationships, QStringView typeEnd) {
    for (const Relationship& relationship : relationships) {
        if (relationship.type.endsWith(typeEnd))
            return relationship.target;
    }
    return {};
}

// The text of an <si> or <is> element: its <t> and the <t> of its runs, without phonetic guides.
QString readRichText(QXmlStreamReader& reader, const QString& part) {
    QString text;
    int depth = 1;
    int phonetic = 0;
    while (depth > 0 && !reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            ++depth;
            const QStringView name = XmlText::localName(reader.qualifiedName());
            if (name == u"rPh") {
                ++phonetic;
            } else if (name == u"t") {
                const QString piece = reader.readElementText(QXmlStreamReader::IncludeChildElements);
                --depth;
                if (phonetic == 0)
                    text += piece;
            }
        } else if (reader.isEndElement()) {
            --depth;
            if (XmlText::localName(reader.qualifiedName()) == u"rPh")
                --phonetic;
        }
    }
    if (reader.hasError())
        failUnreadable(part, reader);
    return XmlText::decodeSpreadsheetText(text);
}

std::vector<QString> readSharedStrings(const QByteArray& xml, const QString& part) {
    std::vector<QString> strings;
    QXmlStreamReader reader(xml);
    while (nextStart(reader, part)) {
        if (XmlText::localName(reader.qualifiedName()) != u"si")
            continue;
        if (qint64(strings.size()) >= WorkbookReader::maxCells)
            fail(QStringLiteral("工作簿中的 %1 含有太多文字，无法读取。").arg(part));
        strings.push_back(readRichText(reader, part));
    }
    return strings;
}

struct FirstSheet {
    QString part;
    QString sharedStrings; // empty when the workbook has no shared text
    bool date1904 = false;
};

FirstSheet findFirstSheet(Package& package) {
    QString workbookPart = QStringLiteral("xl/workbook.xml");
    const QByteArray rootRelationships = package.part(QStringLiteral("_rels/.rels"), false);
    if (!rootRelationships.isEmpty()) {
        const QString found =
            targetOfType(readRelationships(rootRelationships, QStringLiteral("_rels/.rels"), QString()),
                         u"/officeDocument");
        if (!found.isEmpty())
            workbookPart = found;
    }
    const QByteArray workbookXml = package.part(workbookPart, true);
    FirstSheet sheet;
    QString sheetId;
    QXmlStreamReader reader(workbookXml);
    while (nextStart(reader, workbookPart)) {
        const QStringView name = XmlText::localName(reader.qualifiedName());
        if (name == u"workbookPr") {
            const QStringView value = reader.attributes().value(QStringLiteral("date1904"));
            sheet.date1904 = value == u"1" || value == u"true";
        } else if (name == u"sheet" && sheetId.isEmpty()) {
            for (const QXmlStreamAttribute& attribute : reader.attributes()) {
                if (XmlText::localName(attribute.qualifiedName()) == u"id")
                    sheetId = attribute.value().toString();
            }
            if (sheetId.isEmpty())
                fail(QStringLiteral("工作簿中的 %1 无法读取（工作表没有编号）。").arg(workbookPart));
        }
    }
    if (sheetId.isEmpty())
        fail(QStringLiteral("该工作簿中没有工作表。"));
    const QString relationshipsPart = relationshipsOf(workbookPart);
    const auto relationships =
        readRelationships(package.part(relationshipsPart, true), relationshipsPart, folderOf(workbookPart));
    for (const Relationship& relationship : relationships) {
        if (relationship.id == sheetId)
            sheet.part = relationship.target;
    }
    sheet.sharedStrings = targetOfType(relationships, u"/sharedStrings");
    if (sheet.part.isEmpty())
        fail(QStringLiteral("该工作簿不完整，找不到它的第一个工作表。"));
    return sheet;
}

class SheetParser {
public:
    SheetParser(const QByteArray& xml, const QString& part, const std::vector<QString>& strings,
                SheetTable& table, const WorkbookReader::Progress& progress)
        : m_xml(xml)
        , m_part(part)
        , m_strings(strings)
        , m_table(table)
        , m_progress(progress) {}

    void parse() {
        QXmlStreamReader reader(m_xml);
        while (nextStart(reader, m_part)) {
            if (XmlText::localName(reader.qualifiedName()) == u"row")
                readRow(reader);
        }
    }

private:
    void readRow(QXmlStreamReader& reader) {
        int number = m_row + 1;
        const QStringView given = reader.attributes().value(QStringLiteral("r"));
        if (!given.isEmpty()) {
            bool ok = false;
            number = given.toInt(&ok);
            if (!ok)
                number = 0;
        }
        if (number < 1 || number > CellRange::maxRow)
            fail(QStringLiteral("工作簿中的 %1 有无效的行号 %2。").arg(m_part, given.toString()));
        m_row = number;
        int column = 0;
        while (XmlText::nextChild(reader, u"c"))
            column = readCell(reader, column);
        if (reader.hasError())
            failUnreadable(m_part, reader);
        m_table.finishRow(m_row);
        if (m_progress && ++m_rowsRead % 500 == 0)
            m_progress(int(reader.characterOffset() * 100 / qMax<qint64>(1, m_xml.size())));
    }

    // Reads one <c> element; returns its column.
    int readCell(QXmlStreamReader& reader, int previousColumn) {
        int column = previousColumn + 1;
        const QXmlStreamAttributes attributes = reader.attributes();
        const QStringView reference = attributes.value(QStringLiteral("r"));
        if (!reference.isEmpty()) {
            int row = 0;
            if (!CellRange::parseCell(reference, &row, &column) || row != m_row)
                fail(QStringLiteral("工作簿中的 %1 有无效的单元格位置 %2。")
                         .arg(m_part, reference.toString()));
        }
        if (column > CellRange::maxColumn)
            fail(QStringLiteral("工作簿中的 %1 有无效的单元格位置。").arg(m_part));
        const QString type = attributes.value(QStringLiteral("t")).toString();
        QString value;
        QString inlineText;
        bool hasValue = false;
        bool hasInline = false;
        while (XmlText::nextChild(reader)) {
            const QStringView name = XmlText::localName(reader.qualifiedName());
            if (name == u"v") {
                value = reader.readElementText(QXmlStreamReader::IncludeChildElements);
                hasValue = true;
            } else if (name == u"is") {
                inlineText = readRichText(reader, m_part);
                hasInline = true;
            } else {
                reader.skipCurrentElement();
            }
        }
        if (reader.hasError())
            failUnreadable(m_part, reader);

        SheetCell cell;
        if (type == u"inlineStr") {
            if (!hasInline)
                return column;
            cell.kind = SheetCell::Kind::Text;
            cell.text = inlineText;
        } else if (!hasValue) {
            return column; // a formatted empty cell
        } else if (type == u"s") {
            bool ok = false;
            const qint64 index = value.trimmed().toLongLong(&ok);
            if (!ok || index < 0 || index >= qint64(m_strings.size()))
                fail(QStringLiteral("工作簿中的 %1 引用了不存在的共享文字 %2。").arg(m_part, value.left(20)));
            cell.kind = SheetCell::Kind::Text;
            cell.text = m_strings[size_t(index)];
        } else if (type == u"str" || type == u"d") {
            cell.kind = SheetCell::Kind::Text;
            cell.text = XmlText::decodeSpreadsheetText(value);
        } else if (type == u"b") {
            cell.kind = SheetCell::Kind::Boolean;
            cell.text = value.trimmed() == u"1" ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
            cell.number = value.trimmed() == u"1" ? 1 : 0;
        } else if (type == u"e") {
            cell.kind = SheetCell::Kind::Error;
            cell.text = value;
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
        m_table.setCell(m_row, column, std::move(cell));
        return column;
    }

    const QByteArray& m_xml;
    const QString& m_part;
    const std::vector<QString>& m_strings;
    SheetTable& m_table;
    const WorkbookReader::Progress& m_progress;
    int m_row = 0;
    qint64 m_cells = 0;
    qint64 m_rowsRead = 0;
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

} // namespace

std::vector<int> SheetTable::rowNumbers() const {
    std::vector<int> numbers;
    numbers.reserve(m_rows.size());
    for (const auto& row : m_rows)
        numbers.push_back(row.first);
    return numbers;
}

int SheetTable::lastColumn(int row) const {
    const auto found = m_rows.find(row);
    return found == m_rows.end() || found->second.empty() ? 0 : found->second.back().first;
}

const SheetCell& SheetTable::cell(int row, int column) const {
    static const SheetCell empty;
    const auto found = m_rows.find(row);
    if (found == m_rows.end())
        return empty;
    const auto& cells = found->second;
    const auto at = std::lower_bound(cells.begin(), cells.end(), column,
                                     [](const auto& entry, int value) { return entry.first < value; });
    return at != cells.end() && at->first == column ? at->second : empty;
}

QString SheetTable::text(int row, int column) const {
    const SheetCell& value = cell(row, column);
    return value.kind == SheetCell::Kind::Number ? plainNumber(value.number) : value.text;
}

void SheetTable::setCell(int row, int column, SheetCell cell) {
    m_rows[row].emplace_back(column, std::move(cell));
}

void SheetTable::finishRow(int row) {
    const auto found = m_rows.find(row);
    if (found == m_rows.end())
        return;
    auto& cells = found->second;
    std::stable_sort(cells.begin(), cells.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    // A later cell of the same column replaces an earlier one.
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

namespace WorkbookReader {

SheetTable readFirstSheet(const QString& path, const Progress& progress) {
    if (!QFileInfo(path).isFile())
        fail(QStringLiteral("找不到文件：%1").arg(path), 1);
    refuseOtherFormats(path);
    Package package(path);
    const FirstSheet first = findFirstSheet(package);
    std::vector<QString> strings;
    if (!first.sharedStrings.isEmpty()) {
        const QByteArray xml = package.part(first.sharedStrings, false);
        if (!xml.isEmpty())
            strings = readSharedStrings(xml, first.sharedStrings);
    }
    const QByteArray sheetXml = package.part(first.part, true);
    SheetTable table;
    table.date1904 = first.date1904;
    SheetParser(sheetXml, first.part, strings, table, progress).parse();
    if (progress)
        progress(100);
    return table;
}

} // namespace WorkbookReader
