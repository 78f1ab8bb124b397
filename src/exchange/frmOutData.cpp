/*
 * Runs one list export inside a modal window. The constructor builds the description labels,
 * progress bar and buttons. OK looks up the exporter registered for the chosen list in a table
 * shared by the whole process. The exporter passes rows to Report, which checks the template and
 * source and switches to the busy layout. It then runs ListExport either here or on a worker while
 * this thread paints, returns to the idle layout and opens the workbook. m_stopFlag is 0 only
 * during a run; the progress callbacks keep the export going only while it stays 0, and closing is
 * refused during a run.
 */
#include "frmOutData.h"

#include "AppError.h"
#include "Desktop.h"
#include "ErrorReport.h"
#include "HeapTrim.h"
#include "ListExport.h"
#include "MakerLogo.h"
#include "MenuIcons.h"
#include "MessageBox.h"
#include "WhileEventsTurn.h"
#include "WindowGeometry.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The dialog built last; instance() returns it, and only that dialog's destructor clears it.
frmOutData* openDialog = nullptr;

const QColor kPreparing(0, 130, 0);
const QColor kProgress(0x0A, 0x24, 0x6A);
// How often the window shows the rows written: often enough to look smooth.
constexpr int kEventPassMs = 40;

// A function-local static, so the table exists on first use from any file's registration.
// QHash::insert replaces an earlier exporter for the same list.
QHash<frmOutData::List, frmOutData::Exporter>& exporters() {
    static QHash<frmOutData::List, frmOutData::Exporter> registered;
    return registered;
}

// The name becomes Action. A value outside the enum gives an empty name, and cmdOK_Click then does
// nothing.
QString listName(frmOutData::List list) {
    switch (list) {
    case frmOutData::List::Supplier:
        return QStringLiteral("Supplier");
    case frmOutData::List::Project:
        return QStringLiteral("Project");
    case frmOutData::List::Log:
        return QStringLiteral("Log");
    }
    return {};
}

} // namespace

frmOutData::frmOutData(const Session& session, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
    , m_session(session) {
    setObjectName(QStringLiteral("frmOutData"));
    setWindowTitle(QStringLiteral("导出数据"));
    setWindowIcon(MenuIcons::icon(QStringLiteral("OUTDATA")));
    // A dialog built later replaces this one as instance().
    openDialog = this;

    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    m_frame = new QWidget;
    m_frame->setObjectName(QStringLiteral("Frame1"));
    m_frame->setAutoFillBackground(true);
    QPalette white = m_frame->palette();
    white.setColor(QPalette::Window, Qt::white);
    m_frame->setPalette(white);
    auto* frameLayout = new QHBoxLayout(m_frame);
    auto* image = new QLabel;
    image->setObjectName(QStringLiteral("Image1"));
    image->setPixmap(MenuIcons::icon(QStringLiteral("OUTDATA")).pixmap(32, 32));
    image->setAlignment(Qt::AlignTop);
    frameLayout->addWidget(image);
    auto* texts = new QVBoxLayout;
    for (size_t i = 0; i < lblU.size(); ++i) {
        lblU[i] = new QLabel;
        lblU[i]->setTextFormat(Qt::PlainText);
        lblU[i]->setObjectName(QStringLiteral("lblU(%1)").arg(i));
        lblU[i]->setWordWrap(true);
    }
    // Shown in this order: what, the range, then the hint or the range.
    texts->addWidget(lblU[0]);
    texts->addWidget(lblU[2]);
    texts->addWidget(lblU[1]);
    texts->addStretch();
    frameLayout->addLayout(texts, 1);
    m_frame->setMinimumSize(360, 100);
    layout->addWidget(m_frame);

    lblInfo = new QLabel;
    lblInfo->setTextFormat(Qt::PlainText); // file names and error texts
    lblInfo->setObjectName(QStringLiteral("lblInfo"));
    lblInfo->setAlignment(Qt::AlignCenter);
    layout->addWidget(lblInfo);
    ProgressBar = new QProgressBar;
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    ProgressBar->setTextVisible(false);
    ProgressBar->setFixedWidth(355);
    QPalette bar = ProgressBar->palette();
    bar.setColor(QPalette::Highlight, kProgress);
    ProgressBar->setPalette(bar);
    layout->addWidget(ProgressBar, 0, Qt::AlignHCenter);
    cmdStop = new QPushButton(QStringLiteral(" 停止(&S)"));
    cmdStop->setObjectName(QStringLiteral("cmdStop"));
    layout->addWidget(cmdStop, 0, Qt::AlignHCenter);
    lblResult = new QLabel;
    lblResult->setObjectName(QStringLiteral("lblResult"));
    lblResult->setWordWrap(true);
    layout->addWidget(lblResult);

    cmdOK = new QPushButton(QStringLiteral(" 确定(&O)"));
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral(" 取消(&C)"));
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    auto* buttons = new QHBoxLayout;
    m_logo = makerLogo();
    buttons->addWidget(m_logo);
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    layout->addLayout(buttons);

    connect(cmdOK, &QPushButton::clicked, this, &frmOutData::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(cmdStop, &QPushButton::clicked, this, &frmOutData::cmdStop_Click);
    // Starts idle: the stop flag is -1, so the window can close before any run.
    showIdle();
}

frmOutData::~frmOutData() {
    // Only cleared while still current, so destroying an older dialog does not forget a newer one.
    if (openDialog == this)
        openDialog = nullptr;
}

void frmOutData::describe(int line, const QString& text, bool warning) {
    // std::array::at throws std::out_of_range for any line outside 0 to 2.
    QLabel* label = lblU.at(size_t(line));
    label->setText(text);
    // The red style is never removed, so a label once warned stays red for later texts.
    if (warning)
        label->setStyleSheet(QStringLiteral("color: #FF0000;"));
}

frmOutData* frmOutData::instance() {
    return openDialog;
}

void frmOutData::registerExporter(List list, Exporter exporter) {
    exporters().insert(list, std::move(exporter));
}

bool frmOutData::hasExporter(List list) {
    return exporters().contains(list);
}

bool frmOutData::exportListSource(frmOutData* dialog) {
    dialog->Report(dialog->listSource());
    // Always false, so this exporter never closes the dialog through accept; it stays open after
    // the export.
    return false;
}

void frmOutData::setAction(List list) {
    m_list = list;
    Action = listName(list);
}

void frmOutData::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Only the first show places the window; later shows keep the position the user chose.
    if (m_placed)
        return;
    m_placed = true;
    // Half its height above the centre.
    placeAboveScreenCentre(this, height() / 2);
}

void frmOutData::cmdOK_Click() {
    // With no list chosen, or no exporter registered for it, OK does nothing.
    if (Action.isEmpty())
        return;
    const auto found = exporters().constFind(m_list);
    if (found == exporters().constEnd())
        return;
    if ((*found)(this))
        accept();
}

void frmOutData::cmdStop_Click() {
    // On Yes the flag becomes -1, so the next progress callback returns false and the export
    // stops.
    if (MessageBox::show(QStringLiteral("确实要停止操作吗？"), QMessageBox::Yes | QMessageBox::No,
                         MessageBox::Icon::Question, QStringLiteral("停止确认"),
                         QMessageBox::No) == QMessageBox::Yes)
        m_stopFlag = -1;
}

// While idle (-1) the close goes ahead. During a run the dialog never closes here: a Yes only
// requests the stop, and a later close succeeds once the flag is -1.
bool frmOutData::mayClose() {
    if (m_stopFlag.load() == -1)
        return true;
    if (MessageBox::show(QStringLiteral("当前不允许关闭窗体。确认停止生成报表吗？"),
                         QMessageBox::Yes | QMessageBox::No, MessageBox::Icon::Question,
                         QStringLiteral("停止确认"), QMessageBox::No) == QMessageBox::Yes)
        m_stopFlag = -1;
    return false;
}

void frmOutData::reject() {
    if (mayClose())
        QDialog::reject();
}

// Covers the title-bar close button, which does not pass through reject.
void frmOutData::closeEvent(QCloseEvent* event) {
    if (mayClose())
        QDialog::closeEvent(event);
    else
        event->ignore();
}

void frmOutData::setInfo(const QString& text, const QColor& color) {
    QPalette palette = lblInfo->palette();
    palette.setColor(QPalette::WindowText, color);
    lblInfo->setPalette(palette);
    lblInfo->setText(text);
    // Painted at once, because during a run events are only handled between progress passes.
    lblInfo->repaint();
}

void frmOutData::showBusy() {
    cmdOK->hide();
    cmdCancel->hide();
    m_logo->hide();
    m_frame->hide();
    lblResult->hide();
    lblResult->clear();
    lblInfo->show();
    ProgressBar->setValue(0);
    ProgressBar->show();
    cmdStop->show();
    cmdStop->setFocus();
    // 0 marks a run: isRunning becomes true, and mayClose asks before closing.
    m_stopFlag = 0;
}

void frmOutData::showIdle() {
    cmdOK->show();
    cmdCancel->show();
    m_logo->show();
    m_frame->show();
    ProgressBar->setValue(0);
    ProgressBar->hide();
    cmdStop->hide();
    lblInfo->hide();
    // Only text left by a stopped run keeps this label shown; showBusy clears it at the next run.
    lblResult->setVisible(!lblResult->text().isEmpty());
    m_stopFlag = -1;
}

void frmOutData::Report(const ExportSource& source) {
    // An unknown action returns before showBusy, so the window does not change.
    if (!ListExport::isKnownAction(Action))
        return;
    if (!QFileInfo::exists(ListExport::templatePath(Action))) {
        MessageBox::show(QStringLiteral("Excel模版已经丢失，无法继续！"), QMessageBox::Ok,
                         MessageBox::Icon::Critical);
        return;
    }
    if (source.isEmpty()) {
        MessageBox::show(QStringLiteral("意外情况，请重新尝试。"), QMessageBox::Ok, MessageBox::Icon::Warning,
                         QStringLiteral("警告"));
        return;
    }
    showBusy();
    setInfo(QStringLiteral("正在准备...."), kPreparing);
    try {
        ListExport::Reading reading(m_session.db());
        // The program's connection is used only by this thread, so a reading through it runs here
        // rather than on a worker.
        const ListExport::Result result =
            reading.usesProgramConnection() ? runHere(reading, source) : runOnWorker(reading, source);
        HeapTrim::soon();
        setInfo(QStringLiteral("后期处理."), kPreparing);
        // A stopped run keeps its written and total counts in lblResult, which showIdle then
        // shows. openResult is called in both cases with whatever path the result carries.
        if (result.stopped)
            lblResult->setText(ListExport::stoppedText(result.written, result.total));
        showIdle();
        openResult(result.path);
    } catch (const std::exception& failure) {
        HeapTrim::soon();
        const auto* known = dynamic_cast<const AppError*>(&failure);
        // Other exceptions are wrapped with their what() text, the action and code -1. The window
        // goes idle before the report so that it stays usable behind it.
        const AppError error = known ? *known : AppError(QString::fromLocal8Bit(failure.what()), Action, -1);
        showIdle();
        ErrorContext context;
        context.location = QStringLiteral("导出") + Action + QStringLiteral("信息至Excel");
        reportError(m_session, error, context);
    }
}

void frmOutData::showProgress(qint64 written, qint64 total) {
    // A negative total, such as the worker's starting -1 before the first callback, shows nothing.
    if (total < 0)
        return;
    // Capped so the conversion to int cannot overflow; for example, 500 rows gives a range of 0 to
    // 501. The range is only reset when it changes.
    const int maximum = int(qMin<qint64>(total + 1, INT_MAX));
    if (ProgressBar->maximum() != maximum)
        ProgressBar->setRange(0, maximum);
    setInfo(QStringLiteral("%1 / %2").arg(written).arg(total), kProgress);
    ProgressBar->setValue(int(qMin<qint64>(written, INT_MAX)));
}

ListExport::Result frmOutData::runOnWorker(ListExport::Reading& reading, const ExportSource& source) {
    // The rows are read and written on a thread of the user's own priority (started
    // from this one, it is not lowered), which holds the file only while it reads;
    // this thread paints, shows the rows written and takes the stop.
    std::atomic<qint64> written{0};
    // Relaxed stores mean a pass may read the counts of two different callbacks. That is harmless
    // here, because the values are only displayed.
    std::atomic<qint64> total{-1};
    ListExport::Result result;
    // A copy, so the worker never reads the member the window's thread owns.
    const QString action = Action;
    WhileEventsTurn::run(
        [&] {
            result = ListExport::run(
                reading, action, source,
                [&](qint64 rows, qint64 all) {
                    written.store(rows, std::memory_order_relaxed);
                    total.store(all, std::memory_order_relaxed);
                    // A stop requested between two callbacks is seen at the next record.
                    return m_stopFlag.load() == 0;
                },
                m_heldBytes);
        },
        {QEventLoop::AllEvents, kEventPassMs, [&] { showProgress(written.load(), total.load()); }, {}});
    // The last timed pass may lag behind the end, so the final counts are shown once the run
    // returns.
    showProgress(result.written, result.total);
    return result;
}

ListExport::Result frmOutData::runHere(ListExport::Reading& reading, const ExportSource& source) {
    // Through the program's connection, which only this thread uses: the window is
    // painted and the stop taken between records.
    QElapsedTimer sincePass;
    sincePass.start();
    bool first = true;
    auto progress = [&](qint64 written, qint64 total) {
        // Painting is throttled to the first record, the last one and every 40 ms. For example,
        // 10,000 records over 2 s give about 50 passes instead of 10,000.
        if (first || written == total || sincePass.elapsed() >= kEventPassMs) {
            first = false;
            showProgress(written, total);
            // Lets a click on Stop run cmdStop_Click, so the flag can change before this callback
            // returns.
            QCoreApplication::processEvents();
            sincePass.restart();
        }
        return m_stopFlag.load() == 0;
    };
    return ListExport::run(reading, Action, source, progress, m_heldBytes);
}

void frmOutData::openResult(const QString& path) {
    openSavedWorkbook(path);
}
