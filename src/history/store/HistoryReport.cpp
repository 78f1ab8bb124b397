/*
 * Builds the history report workbook of one project. produce opens the template, has fill write
 * the sheet, stores the options, refuses to go on while a lock file of the previous report exists,
 * and then saves to the temp folder. fill writes the field captions, inserts the custom-field rows
 * and then writes one row per drawn supplier below the header. After that come the project cells
 * in rows 1 to 3, the signature line, and the conditions and memo blocks. Each of these later rows
 * is an offset from `last`, the last table row. Progress gets count+1 steps, and the final step is
 * reported once the conditions are written.
 */
#include "HistoryReport.h"

#include "AppError.h"
#include "AppState.h"
#include "Database.h"
#include "DateTimeText.h"
#include "Workbook.h"

#include <QFileInfo>
#include <algorithm>

namespace {

constexpr int kFirstColumn = 2; // B: the running number
constexpr int kNameColumn = 3;  // C
constexpr int kFieldColumn = 4; // D … I: the chosen fields
constexpr int kMarkColumn = 10; // J: supplementary-draw mark
constexpr int kLastColumn = 11; // K: condition number or remarks
// The template's column-caption row. The field captions are written here before writeCustomFields
// inserts its rows at this same row, so those rows push the captions down to row `header` in fill.
constexpr int kHeaderRow = 4;

// This one name builds the output path and both lock-file names that produce checks, so every
// report overwrites the previous one.
const QString kOutputName = QStringLiteral("History.xlsx");

// The tallest row a spreadsheet allows, in points.
constexpr double kMaxRowHeight = 409;

// Columns are numbered from 1 (B is 2). For example, rowRange(3, 7, 11) spans G3 to K3.
CellRange rowRange(int row, int first, int last) {
    return {row, first, row, last};
}

// Spreadsheets break lines only at line feeds; the data keeps CR LF.
QString withLineFeeds(QString text) {
    // CR LF must be replaced first: otherwise the lone-CR step would turn each CR LF into two line
    // feeds and an extra empty line.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

// Display width in the spreadsheet's character units: Chinese characters count twice.
int displayWidth(const QString& line) {
    int width = 0;
    // Any code unit from U+2E80 up counts as 2. For example, "ab" followed by one Chinese
    // character gives 4.
    for (const QChar c : line)
        width += c.unicode() >= 0x2E80 ? 2 : 1;
    return width;
}

// Lines the text takes when each line wraps after `perLine` units (`chinese` counting Chinese
// characters twice); an empty line still takes one.
int wrappedLines(const QString& text, int perLine, bool chinese) {
    int lines = 0;
    // Splits on line feeds only, so callers pass text through withLineFeeds first. A trailing line
    // feed adds one empty line, which still counts as 1.
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        const int width = chinese ? displayWidth(line) : int(line.size());
        // Ceiling division. A width of 250 with perLine 120 gives (250+119)/120 = 3 lines, and a
        // width of 0 gives 0, which is raised to 1.
        lines += std::max(1, (width + perLine - 1) / perLine);
    }
    return lines;
}

// Thin edges of a row of the conditions block: around B, right of K, above and below B to K.
void blockBorders(Worksheet& sheet, int row) {
    // C to K are merged in every condition row, so the only vertical edges drawn are left and
    // right of B and right of K.
    for (int column = kFirstColumn; column <= kLastColumn; ++column) {
        sheet.setBorder(row, column, BorderEdge::Top, BorderWeight::Thin);
        sheet.setBorder(row, column, BorderEdge::Bottom, BorderWeight::Thin);
    }
    sheet.setBorder(row, kFirstColumn, BorderEdge::Left, BorderWeight::Thin);
    sheet.setBorder(row, kFirstColumn, BorderEdge::Right, BorderWeight::Thin);
    sheet.setBorder(row, kLastColumn, BorderEdge::Right, BorderWeight::Thin);
}

// A supplier column as stored: numbers as numbers, the founding date as a date, texts as text.
void writeField(Worksheet& sheet, int row, int column, const RecordSet& supplier, const QString& name) {
    // Reads the first row of the supplier result. A null value leaves the cell empty.
    const QVariant value = supplier.value(0, name);
    if (value.isNull())
        return;
    if (name == u"Star" || name == u"Money") {
        sheet.setNumber(row, column, value.toDouble());
        return;
    }
    const QString text = value.toString();
    if (name == u"foundDate") {
        const QDateTime date = dateTimeFromText(text);
        // A midnight time is written as a plain date, any other time as a date-time. An
        // unparseable foundDate falls through and is written as text.
        if (date.isValid()) {
            if (date.time() == QTime(0, 0))
                sheet.setDate(row, column, date.date());
            else
                sheet.setDateTime(row, column, date);
            return;
        }
    }
    sheet.setText(row, column, text);
}

} // namespace

// Only a reference to the database is held, so the Database must outlive the report. prjNo and
// options are kept as given.
HistoryReport::HistoryReport(Database& db, QString prjNo, ReportOptions options)
    : m_db(db)
    , m_prjNo(std::move(prjNo))
    , m_options(std::move(options)) {}

QString HistoryReport::templatePath() {
    // Built from the global appPath with no separator added, so appPath is expected to end with
    // one.
    return appPath + QStringLiteral("Support/MOD/History.xltx");
}

QString HistoryReport::outputPath() {
    // Like the template path, this is a plain concatenation onto the global tempPath.
    return tempPath + kOutputName;
}

// Fill runs before the options are stored. If fill throws, the options are not stored. If only the
// later checks or the save fail, they are already stored.
QString HistoryReport::produce(const Progress& progress) const {
    Workbook workbook = Workbook::open(templatePath());
    fill(workbook.worksheet(QStringLiteral("Dravolen")), progress);
    m_options.store(m_db);

    if (tempPath.isEmpty())
        throw AppError(QStringLiteral("没有可用的临时文件夹，无法保存工作簿。"), programTitle, -1);
    // A report still open in a spreadsheet program would keep showing the old
    // content when the new one is handed over: the user has to close it first.
    for (const QString& lock :
         {QStringLiteral(".~lock.") + kOutputName + QLatin1Char('#'), QStringLiteral("~$") + kOutputName}) {
        // Checks the lock files that spreadsheet programs leave beside an open document, in both
        // naming styles; finding either one stops the save.
        if (QFileInfo::exists(tempPath + lock))
            throw AppError(QStringLiteral("上一份报表“%1”仍在电子表格程序中打开，请先关闭它，再生成报表。")
                               .arg(outputPath()),
                           kOutputName, -1);
    }
    // Saving replaces the previous report in one step; a failed save leaves it as it was.
    workbook.saveAs(outputPath());
    // The returned path is recomputed and equals the one just saved to.
    return outputPath();
}

void HistoryReport::fill(Worksheet& sheet, const Progress& progress) const {
    // A project deleted since the list was shown stops the report with an AppError.
    const RecordSet project =
        m_db.query(QStringLiteral("SELECT * FROM Project WHERE prjNo = ? LIMIT 1"), {m_prjNo});
    if (project.isEmpty())
        throw AppError(QStringLiteral("项目“%1”已不存在。").arg(m_prjNo), QStringLiteral("Project"), -1);

    // There are 16 entries (10 fixed captions and then the six custom labels), indexed by the same
    // positions as ReportOptions::fieldColumn. value() gives an empty caption for a position
    // outside them.
    const QStringList entries = m_options.fieldEntries();
    for (int i = 0; i < ReportOptions::columnCount; ++i)
        sheet.setText(kHeaderRow, kFieldColumn + i, entries.value(m_options.columns[size_t(i)]));

    // header is kHeaderRow plus the 0, 1 or 2 inserted rows, and supplier rows start just below
    // it.
    const int header = kHeaderRow + (m_options.include12Fields ? writeCustomFields(sheet, project) : 0);

    // Draw order; unconfirmed suppliers are not read at all when they are left out.
    const RecordSet drawn =
        m_db.query(m_options.includeNotConfirmed
                       ? QStringLiteral("SELECT * FROM P_S WHERE Project = ? ORDER BY ID")
                       : QStringLiteral("SELECT * FROM P_S WHERE Project = ? AND Confirm <> 0 ORDER BY ID"),
                   {m_prjNo});
    // The progress maximum is count+1, so the bar stops one step short until the conditions are
    // written.
    const qint64 count = drawn.rowCount();
    if (progress)
        progress(0, count + 1);
    for (qint64 n = 1; n <= count; ++n) {
        // Row and running number both come from n. For example, with header 4, the first drawn row
        // goes to row 5 numbered 1.
        writeSupplier(sheet, int(header + n), n, drawn, n - 1);
        if (progress)
            progress(n, count + 1);
    }
    // With no drawn rows, last equals header and the blocks below still follow it.
    const int last = int(header + count);

    sheet.setText(1, kFirstColumn, project.text(0, QStringLiteral("Name")));
    sheet.setText(2, kFirstColumn, project.text(0, QStringLiteral("prjNo")));
    // Row 3 is split in two: B to C for the evaluation time and G to K for the address. Rows 1 to
    // 3 sit above the inserted rows, so they are written here without any offset.
    sheet.merge(rowRange(3, 2, 3), HorizontalAlignment::Left, VerticalAlignment::Center);
    sheet.setText(3, 2, QStringLiteral("评标时间:") + project.text(0, QStringLiteral("pbTime")));
    sheet.merge(rowRange(3, 7, 11), HorizontalAlignment::Left, VerticalAlignment::Center);
    sheet.setText(3, 7, QStringLiteral("评标地点:") + project.text(0, QStringLiteral("Address")));

    // One blank row separates the table from the signature, which spans B to K at a fixed 25
    // points.
    const int signRow = last + 2;
    sheet.merge(rowRange(signRow, kFirstColumn, kLastColumn), HorizontalAlignment::Left,
                VerticalAlignment::Center);
    sheet.setText(signRow, kFirstColumn, m_options.signContent);
    sheet.setHorizontalAlignment(signRow, kFirstColumn, HorizontalAlignment::Left);
    sheet.setRowHeight(signRow, 25);

    int conditions = 0;
    // The conditions title goes two rows below the signature. Without conditions K carries no
    // condition numbers, so its caption becomes the remarks caption.
    if (m_options.includeCondition)
        conditions = writeConditions(sheet, last + 4);
    else
        sheet.setText(header, kLastColumn, QStringLiteral("备注"));
    if (progress)
        progress(count + 1, count + 1);

    // With conditions, the title is at last+4, the captions at last+5 and the condition rows
    // follow, then one blank row. For example, last 10 with 3 conditions puts the memo title at 20
    // = 10+3+7.
    if (m_options.includeMemo)
        writeMemo(sheet, m_options.includeCondition ? last + conditions + 7 : last + 4, project);
}

int HistoryReport::writeCustomFields(Worksheet& sheet, const RecordSet& project) const {
    // No publicSet row means no labels and no rows inserted.
    const RecordSet labels = m_db.query(QStringLiteral("SELECT * FROM publicSet LIMIT 1"));
    if (labels.isEmpty())
        return 0;
    QString lines[2];
    // Fields 1 to 6 make the first line and 7 to 12 the second. A field enters only when both its
    // label and its value are non-blank, and each entry is followed by four spaces.
    for (int i = 1; i <= 12; ++i) {
        const QString column = QStringLiteral("P_Field%1").arg(i);
        const QString label = labels.text(0, column);
        const QString value = project.text(0, column);
        if (!label.trimmed().isEmpty() && !value.trimmed().isEmpty())
            lines[i <= 6 ? 0 : 1] += label + QStringLiteral("：") + value + QStringLiteral("    ");
    }
    const bool first = !lines[0].trimmed().isEmpty();
    const bool second = !lines[1].trimmed().isEmpty();
    const CellRange row4 = rowRange(kHeaderRow, kFirstColumn, kLastColumn);
    // With both lines filled, two rows are inserted at row 4 and each is merged B to K. The first
    // line goes to row 4 and the second to row 5.
    if (first && second) {
        sheet.insertRow(kHeaderRow);
        sheet.merge(row4, HorizontalAlignment::Left, VerticalAlignment::Center);
        sheet.insertRow(kHeaderRow);
        sheet.merge(row4, HorizontalAlignment::Left, VerticalAlignment::Center);
        sheet.merge(rowRange(kHeaderRow + 1, kFirstColumn, kLastColumn), HorizontalAlignment::Left,
                    VerticalAlignment::Center);
        sheet.setText(kHeaderRow, kFirstColumn, lines[0]);
        sheet.setText(kHeaderRow + 1, kFirstColumn, lines[1]);
        return 2;
    }
    // With only one line filled, a single row holds both lines trimmed and joined by four spaces.
    if (first || second) {
        sheet.insertRow(kHeaderRow);
        sheet.merge(row4, HorizontalAlignment::Left, VerticalAlignment::Center);
        sheet.setText(kHeaderRow, kFirstColumn,
                      lines[0].trimmed() + QStringLiteral("    ") + lines[1].trimmed());
        return 1;
    }
    return 0;
}

void HistoryReport::writeSupplier(Worksheet& sheet, int row, qint64 number, const RecordSet& drawn,
                                  qint64 index) const {
    // One lookup per drawn row, by the Supplier id stored in it.
    const RecordSet supplier = m_db.query(QStringLiteral("SELECT * FROM Supplier WHERE ID = ? LIMIT 1"),
                                          {drawn.value(index, QStringLiteral("Supplier"))});
    // A supplier removed since the draw leaves its row blank, its number skipped.
    if (supplier.isEmpty())
        return;
    // An unconfirmed supplier keeps its row and number, but its name is struck through and blue.
    const bool confirmed = drawn.integer(index, QStringLiteral("Confirm")) != 0;

    sheet.setNumber(row, kFirstColumn, double(number));
    sheet.setText(row, kNameColumn, supplier.text(0, QStringLiteral("Name")));
    sheet.setStrikeThrough(row, kNameColumn, !confirmed);
    if (!confirmed)
        sheet.setFontColor(row, kNameColumn, QColor(0, 0, 255));
    // Column D+i shows the field at position columns[i]. Positions 10 to 15 are the custom columns
    // U1 to U6.
    for (int i = 0; i < ReportOptions::columnCount; ++i)
        writeField(sheet, row, kFieldColumn + i, supplier,
                   ReportOptions::fieldColumn(m_options.columns[size_t(i)]));
    // A non-null reRndTime marks a supplementary draw: J gets the mark, and the time goes into a
    // cell comment.
    if (!drawn.isNull(index, QStringLiteral("reRndTime"))) {
        sheet.setText(row, kMarkColumn, QStringLiteral("√"));
        sheet.addComment(row, kMarkColumn,
                         QStringLiteral("补抽时间:") + drawn.text(index, QStringLiteral("reRndTime")));
    }
    // K holds the drawn row's condition number only when the conditions block is written.
    if (m_options.includeCondition)
        sheet.setNumber(row, kLastColumn, double(drawn.integer(index, QStringLiteral("rndCondition"))));
    // Every cell from B to K gets all thin borders, including a row left blank for a removed
    // supplier, since that return comes earlier.
    for (int column = kFirstColumn; column <= kLastColumn; ++column)
        sheet.setBorders(row, column, BorderWeight::Thin);
}

int HistoryReport::writeConditions(Worksheet& sheet, int titleRow) const {
    // The block is a bold title merged B to C, then a captions row, then one row per condition,
    // all framed by blockBorders.
    sheet.merge(rowRange(titleRow, 2, 3), HorizontalAlignment::Left, VerticalAlignment::Center);
    sheet.setText(titleRow, kFirstColumn, QStringLiteral("【抽签条件】"));
    sheet.setBold(titleRow, kFirstColumn, true);
    sheet.setRowHeight(titleRow, 20);

    const int captionRow = titleRow + 1;
    sheet.setText(captionRow, kFirstColumn, QStringLiteral("编号"));
    sheet.setBold(captionRow, kFirstColumn, true);
    sheet.setText(captionRow, kNameColumn, QStringLiteral("条件描述"));
    sheet.setBold(captionRow, kNameColumn, true);
    blockBorders(sheet, captionRow);
    sheet.merge(rowRange(captionRow, kNameColumn, kLastColumn), HorizontalAlignment::Left,
                VerticalAlignment::Center);

    // The subquery reads every drawn row of the project, unconfirmed ones too, even when the table
    // leaves those out. The conditions are listed by ID.
    const RecordSet conditions =
        m_db.query(QStringLiteral("SELECT DISTINCT * FROM rndCondition WHERE ID IN "
                                  "(SELECT rndCondition FROM P_S WHERE Project = ?) ORDER BY ID"),
                   {m_prjNo});
    // C to K are about 120 character widths across.
    constexpr int kConditionWidth = 120;
    for (qint64 s = 1; s <= conditions.rowCount(); ++s) {
        // Condition s goes to the row s below the captions.
        const int row = int(captionRow + s);
        blockBorders(sheet, row);
        sheet.merge(rowRange(row, kNameColumn, kLastColumn), HorizontalAlignment::Left,
                    VerticalAlignment::Center);
        sheet.setNumber(row, kFirstColumn, double(conditions.integer(s - 1, QStringLiteral("ID"))));
        const QString text = withLineFeeds(conditions.text(s - 1, QStringLiteral("TXT")));
        sheet.setText(row, kNameColumn, text);
        sheet.setWrapText(row, kNameColumn, true);
        // At least two lines high; more when the conditions take more lines.
        sheet.setRowHeight(row,
                           std::clamp(15.0 * wrappedLines(text, kConditionWidth, true), 30.0, kMaxRowHeight));
    }
    // fill uses this count to place the memo below the block.
    return int(conditions.rowCount());
}

void HistoryReport::writeMemo(Worksheet& sheet, int titleRow, const RecordSet& project) const {
    // Only the title is bold. The text row below is merged B to K and aligned to the top, so a
    // tall row reads from its first line.
    sheet.merge(rowRange(titleRow, 2, 3), HorizontalAlignment::Left, VerticalAlignment::Center);
    sheet.setBold(titleRow, kFirstColumn, true);
    sheet.setHorizontalAlignment(titleRow, kFirstColumn, HorizontalAlignment::Left);
    sheet.setText(titleRow, kFirstColumn, QStringLiteral("【备注信息】"));

    const int textRow = titleRow + 1;
    sheet.merge(rowRange(textRow, kFirstColumn, kLastColumn), HorizontalAlignment::Left,
                VerticalAlignment::Top);
    // wrappedLines is called with chinese false, so every character counts once. For example, a
    // 160-character line plus an empty line is 3+1 lines, which gives 72 points.
    const QString memo = withLineFeeds(project.text(0, QStringLiteral("Memo")));
    sheet.setText(textRow, kFirstColumn, memo);
    sheet.setWrapText(textRow, kFirstColumn, true);
    // 18 points for each started 75 characters of each line, up to the tallest row there is;
    // an empty memo hides the row.
    sheet.setRowHeight(textRow,
                       memo.isEmpty() ? 0 : std::min(18.0 * wrappedLines(memo, 75, false), kMaxRowHeight));
}
