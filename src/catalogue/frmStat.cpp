/*
 * Builds and shows the supplier statistics dialog: a toolbar with export and exit, an embossed
 * name plate and a rich text report box. Loading removes the previous report file and writes the
 * heading. It then takes the counts from the session's held draw index copy, straight from the
 * database when a transaction is under way, or from a SupplierCountReading whose callback runs
 * countingDone. Each successful path ends in finishReport, which writes the body and closing lines
 * and saves the document as RTF at reportPath; export hands that file to the desktop. Esc in the
 * report closes the window, and a double-click on the name opens the about box stored by
 * setAboutBox.
 */
#include "frmStat.h"

#include "AppError.h"
#include "AppState.h"
#include "ClassStore.h"
#include "Clock.h"
#include "ControlName.h"
#include "Database.h"
#include "DateTimeText.h"
#include "Desktop.h"
#include "Help.h"
#include "MenuIcons.h"
#include "MessageBox.h"
#include "RtfWriter.h"
#include "SupplierCountReading.h"
#include "SupplierCounts.h"
#include "SupplierDrawIndex.h"
#include "ToolBarKeys.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QToolBar>
#include <QVBoxLayout>
#include <optional>

namespace {

// One callback shared by every statistics window; empty until setAboutBox stores one.
std::function<void(QWidget*)>& aboutBox() {
    static std::function<void(QWidget*)> open;
    return open;
}

// A rule of 25 light horizontal box-drawing characters, placed under the heading and after the
// body.
const QString kSeparator = QString(25, QChar(0x2500));

QTextCharFormat characterFormat(const QString& family, double points, bool bold = false) {
    QTextCharFormat format;
    format.setFontFamilies({family});
    format.setFontPointSize(points);
    format.setFontWeight(bold ? QFont::Bold : QFont::Normal);
    return format;
}

// The figures are read, not glanced at: the program's normal text size.
double figureSize() {
    const double normal = QApplication::font().pointSizeF();
    // pointSizeF is -1 when the font was set in pixels; 9 points is used then.
    return normal > 0 ? normal : 9;
}

QTextBlockFormat aligned(Qt::Alignment alignment) {
    QTextBlockFormat format;
    format.setAlignment(alignment);
    return format;
}

// The embossed name: a grey label with a white one 1 pixel (15 twips) up and to the left of it.
QWidget* makeNamePlate(QWidget* parent, QLabel** grey, QLabel** white) {
    auto* plate = new QWidget(parent);
    QFont font(QStringLiteral("Arial"), 12);
    font.setBold(true);
    font.setItalic(true);
    *grey = new QLabel(QStringLiteral("Dravolen"), plate);
    *white = new QLabel(QStringLiteral("Dravolen"), plate);
    // Same font and text, so the two labels differ only by colour and the 1 pixel offset.
    for (QLabel* label : {*grey, *white}) {
        label->setFont(font);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->adjustSize();
    }
    (*grey)->setStyleSheet(QStringLiteral("color: #808080; background: transparent"));
    (*white)->setStyleSheet(QStringLiteral("color: #ffffff; background: transparent"));
    // The double-click belongs to the grey label underneath.
    (*white)->setAttribute(Qt::WA_TransparentForMouseEvents);
    (*white)->move(0, 0);
    (*grey)->move(1, 1);
    (*grey)->raise();
    (*white)->raise();
    // Two pixels larger than a label, so the grey label moved 1 pixel right and down is not
    // clipped.
    plate->setFixedSize((*grey)->width() + 2, (*grey)->height() + 2);
    return plate;
}

} // namespace

frmStat::frmStat(const Session& session, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint)
    , m_session(session) {
    setObjectName(QStringLiteral("frmStat"));
    setWindowTitle(QStringLiteral("供应商统计"));
    Help::setTopic(this, 3);
    // The window is not deleted on close: showStatistics makes it on the stack, and exec returns
    // before it goes out of scope.
    setAttribute(Qt::WA_DeleteOnClose, false);
    resize(460, 520);

    Toolbar1 = new QToolBar(this);
    Toolbar1->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    Toolbar1->setIconSize(QSize(24, 24));
    ToolBarKeys::reachByTab(Toolbar1);
    Save_Open = Toolbar1->addAction(MenuIcons::icon(QStringLiteral("WORD")), QStringLiteral("导出"));
    Save_Open->setObjectName(QStringLiteral("Save_Open"));
    Save_Open->setToolTip(QStringLiteral("导出到Word中"));
    Exit = Toolbar1->addAction(MenuIcons::icon(QStringLiteral("EXIT")), QStringLiteral("退出"));
    Exit->setObjectName(QStringLiteral("Exit"));
    Exit->setToolTip(QStringLiteral("退出 Esc"));
    // All toolbar actions reach one slot, which tells them apart by pointer.
    connect(Toolbar1, &QToolBar::actionTriggered, this, &frmStat::Toolbar1_ButtonClick);

    picDravolen = makeNamePlate(this, &Label6, &Label7);
    // Filters let the dialog catch the name's double-click and the report's Esc without
    // subclassing the widgets.
    Label6->installEventFilter(this);

    RTBox1 = new QTextEdit(this);
    RTBox1->setAcceptRichText(true);
    RTBox1->setFont(QFont(QStringLiteral("宋体"), 9));
    RTBox1->installEventFilter(this);
    // Tab goes on to the toolbar, as from every text box of the program.
    RTBox1->setTabChangesFocus(true);

    auto* top = new QHBoxLayout;
    top->setContentsMargins(0, 0, 6, 0);
    top->addWidget(Toolbar1);
    top->addStretch();
    top->addWidget(picDravolen, 0, Qt::AlignVCenter);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(top);
    layout->addWidget(RTBox1, 1);
    NAME_CONTROL(Toolbar1);
    NAME_CONTROL(picDravolen);
    NAME_CONTROL(Label6);
    NAME_CONTROL(Label7);
    NAME_CONTROL(RTBox1);

    // Last, because loading writes into RTBox1 and may show errors.
    Form_Load();
}

// Out of line: the reading is only declared in the header.
frmStat::~frmStat() = default;

void frmStat::showStatistics(QWidget* owner, const Session& session) {
    frmStat window(session, owner);
    // The keys start in the report, not on the toolbar above it.
    window.RTBox1->setFocus();
    window.exec();
}

void frmStat::setAboutBox(std::function<void(QWidget*)> open) {
    aboutBox() = std::move(open);
}

QString frmStat::reportPath() {
    return tempPath + QStringLiteral("结果报告.rtf");
}

void frmStat::Form_Load() {
    try {
        setWindowIcon(MenuIcons::icon(QStringLiteral("STAT")));
        // A report of an earlier session must never pass for this one.
        if (!tempPath.isEmpty())
            QFile::remove(reportPath());
        writeHeading();
        Database& db = m_session.db();
        // held gives counts only when the in-memory copy can answer; then the report is finished
        // at once, with no thread.
        if (const std::optional<SupplierCounts::Counts> counts =
                SupplierCounts::held(m_session.copy<SupplierDrawIndex>(), db)) {
            finishReport(*counts);
            return;
        }
        // A reading connection would not see the rows of a transaction under way.
        if (db.inTransaction()) {
            finishReport(SupplierCounts::read(db));
            return;
        }
        // A large register takes seconds to count: the window shows and paints meanwhile,
        // and the report is not typed into before it is complete.
        RTBox1->setReadOnly(true);
        setCursor(Qt::BusyCursor);
        // m_counting owns the reading; its callback brings the counts or the failure to
        // countingDone after Form_Load has returned.
        m_counting = std::make_unique<SupplierCountReading>(
            db, this, [this](const SupplierCounts::Counts& counts, std::exception_ptr failure) {
                countingDone(counts, failure);
            });
    } catch (const AppError& error) {
        MessageBox::show(error.description());
    } catch (const std::exception& error) {
        MessageBox::show(QString::fromLocal8Bit(error.what()));
    }
}

void frmStat::countingDone(const SupplierCounts::Counts& counts, std::exception_ptr failure) {
    // Done first, so the box is editable and the cursor normal whether the counts came or failed.
    RTBox1->setReadOnly(false);
    unsetCursor();
    try {
        if (failure)
            std::rethrow_exception(failure);
        finishReport(counts);
    } catch (const AppError& error) {
        MessageBox::show(error.description());
    } catch (const std::exception& error) {
        MessageBox::show(QString::fromLocal8Bit(error.what()));
    }
    // Emitted in both cases, after any failure was shown.
    emit reportFinished();
}

void frmStat::finishReport(const SupplierCounts::Counts& counts) {
    // The body is written before the temp folder is checked, so without a folder the counts still
    // show and only the save fails.
    writeBody(counts);
    if (tempPath.isEmpty())
        throw AppError(QStringLiteral("没有可用的临时文件夹，无法保存统计结果。"), programTitle, -1);
    // The cursor goes back to the top so the report opens at its heading.
    RTBox1->moveCursor(QTextCursor::Start);
    RtfWriter::save(*RTBox1->document(), reportPath());
}

void frmStat::writeHeading() {
    const QString song = QStringLiteral("宋体");
    QTextCursor cursor(RTBox1->document());
    // The opening lines use the box's own font at 7 points, as small spacing lines above the
    // title.
    const QTextCharFormat opening = characterFormat(RTBox1->font().family(), 7);
    cursor.setBlockCharFormat(opening); // the first, empty line is 7 point too
    cursor.insertText(QStringLiteral("\n\n"), opening);
    cursor.setBlockFormat(aligned(Qt::AlignHCenter));
    cursor.insertText(QStringLiteral("供应商统计"), characterFormat(QStringLiteral("华文中宋"), 14, true));
    cursor.insertText(QStringLiteral("\n"), characterFormat(song, 7));
    cursor.setBlockFormat(aligned(Qt::AlignLeft));
    cursor.insertText(QStringLiteral("\n"), characterFormat(song, 7));
    cursor.insertText(kSeparator + QStringLiteral("\n"), characterFormat(song, 7));
}

// Appends the total and the number of big classes, then each big class by ID with its count,
// followed by its small classes with theirs. It closes with the rule and a 10 point line giving
// the program title and the time of counting.
void frmStat::writeBody(const SupplierCounts::Counts& counts) {
    const QString song = QStringLiteral("宋体");
    QTextCursor cursor(RTBox1->document());
    cursor.movePosition(QTextCursor::End);
    // The body is inserted as it grows, so that a failed read of the classes leaves the lines before it.
    const QTextCharFormat body = characterFormat(song, figureSize());
    cursor.insertText(QStringLiteral(" ※ 共有供应商 %1 个\n").arg(counts.total), body);
    const QList<ClassStore::ClassRow> bigClasses = ClassStore::bigClassesById(m_session.db());
    cursor.insertText(QStringLiteral(" ※ 共有供应商大类 %1 个\n").arg(bigClasses.size()), body);
    for (const ClassStore::ClassRow& big : bigClasses) {
        cursor.insertText(
            QStringLiteral("  · %1 共 %2 个\n").arg(big.name).arg(counts.perBigClass.value(big.id)), body);
        // One query per big class, on the session's database.
        for (const ClassStore::ClassRow& small : ClassStore::smallClassesById(m_session.db(), big.id))
            cursor.insertText(QStringLiteral("      · %1 ( %2 )\n")
                                  .arg(small.name)
                                  .arg(counts.perSmallClass.value(small.id)),
                              body);
    }
    cursor.insertText(kSeparator, body);

    const QTextCharFormat closing = characterFormat(song, 10);
    cursor.insertText(QStringLiteral("\n") + programTitle + QStringLiteral("\n统计时间:") +
                          dateTimeText(currentDateTime()),
                      closing);
}

void frmStat::Toolbar1_ButtonClick(QAction* button) {
    if (button == Exit)
        close();
    else if (button == Save_Open)
        openReport();
}

void frmStat::openReport() {
    try {
        const QString path = reportPath();
        // No temp folder, or no file because the save failed or counting has not finished, means
        // there is nothing to export.
        if (tempPath.isEmpty() || !QFileInfo(path).isFile())
            throw AppError(QStringLiteral("统计结果文件 %1 没有保存成功，无法导出。").arg(path), programTitle,
                           -1);
        // The fallback runs when the desktop has no program for the file.
        Desktop::instance().openPathChecked(path, [path] {
            MessageBox::show(QStringLiteral("没有找到可以打开 %1 的程序。").arg(path), QMessageBox::Ok,
                             MessageBox::Icon::Critical, QStringLiteral("错误"));
        });
    } catch (const AppError& error) {
        MessageBox::show(error.description(), QMessageBox::Ok, MessageBox::Icon::Critical,
                         QStringLiteral("错误"));
    }
}

bool frmStat::eventFilter(QObject* watched, QEvent* event) {
    // Esc in the report closes the window and is consumed.
    if (watched == RTBox1 && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        close();
        return true;
    }
    // The double-click on the grey label is consumed even when no about box is set.
    if (watched == Label6 && event->type() == QEvent::MouseButtonDblClick) {
        if (aboutBox())
            aboutBox()(this);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void frmStat::keyPressEvent(QKeyEvent* event) {
    // Esc closes the window only from the report box (handled there).
    if (event->key() == Qt::Key_Escape) {
        // Accepted so QDialog's own Esc handling, which would reject and close, never runs from
        // the other widgets.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
