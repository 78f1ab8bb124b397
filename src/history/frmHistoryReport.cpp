/*
 * Shows a modal dialog for building one project's report. The dialog's controls are filled from
 * the ReportOptions stored in the session's database. On OK, the dialog checks that the Excel
 * template file exists, collects the controls into a ReportOptions through options(), and hands
 * them to HistoryReport. HistoryReport writes the workbook and reports progress through a callback
 * that drives a thin progress bar. The saved file is then opened, and the dialog stays open. A
 * file-scope pointer records the open window for instance(). Failures are passed to reportError
 * along with a context naming the step.
 */
#include "frmHistoryReport.h"

#include "ColumnLimit.h"
#include "Desktop.h"
#include "ErrorReport.h"
#include "Help.h"
#include "HistoryIcons.h"
#include "HistoryReport.h"
#include "MakerLogo.h"
#include "MessageBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Set by the constructor and cleared by the destructor only while it still points to that window,
// so destroying an older window never clears a newer one.
frmHistoryReport* openWindow = nullptr;

// 18 blanks between the two parts, one at the end.
const QString kStandardSign = QStringLiteral("抽签人签字:                  监督人签字: ");

// A sunken horizontal rule; one is placed above the options and one below them.
QFrame* separator() {
    auto* line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

// Gives the box an object name as well as its caption, so it can be found by name like the other
// controls.
QCheckBox* checkBox(const QString& name, const QString& caption) {
    auto* box = new QCheckBox(caption);
    box->setObjectName(name);
    return box;
}

} // namespace

// Widgets are built before loadOptions runs, because loadOptions fills the combo boxes and check
// boxes that buildWidgets creates.
frmHistoryReport::frmHistoryReport(const Session& session, QString prjNo, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                         Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
    , m_session(session)
    , m_prjNo(std::move(prjNo)) {
    setObjectName(QStringLiteral("frmHistoryReport"));
    setWindowTitle(QStringLiteral("项目报表"));
    Help::setTopic(this, 1003);
    setWindowIcon(HistoryIcons::icon(QStringLiteral("REPORT")));
    openWindow = this;
    buildWidgets();
    loadOptions();
}

frmHistoryReport::~frmHistoryReport() {
    if (openWindow == this)
        openWindow = nullptr;
}

frmHistoryReport* frmHistoryReport::instance() {
    return openWindow;
}

// The window lives on the stack and exec blocks until it closes; when it returns, the destructor
// resets the open-window pointer.
void frmHistoryReport::openFor(const Session& session, const QString& prjNo, QWidget* owner) {
    frmHistoryReport window(session, prjNo, owner);
    window.exec();
}

void frmHistoryReport::buildWidgets() {
    auto* picture = new QLabel;
    picture->setPixmap(windowIcon().pixmap(32, 32));
    auto* title = new QLabel(QStringLiteral("生成项目报表:"));
    auto* top = new QHBoxLayout;
    top->addWidget(picture);
    top->addWidget(title, 1);

    chkNotConfirmed = checkBox(QStringLiteral("chkNotConfirmed"), QStringLiteral("包含未被确认的供应商(&E)"));
    chkMemo = checkBox(QStringLiteral("chkMemo"), QStringLiteral("包含备注信息(&M)"));
    chkIncludeCondition = checkBox(QStringLiteral("chkIncludeCondition"), QStringLiteral("包含抽签条件(&D)"));
    chkReportDetail =
        checkBox(QStringLiteral("chkReportDetail"), QStringLiteral("项目信息显示自定义的12个字段信息"));

    auto* options = new QGridLayout;
    options->setColumnStretch(1, 1);
    options->setColumnStretch(3, 1);
    options->addWidget(chkNotConfirmed, 0, 0, 1, 2);
    options->addWidget(chkMemo, 0, 2, 1, 2);
    options->addWidget(chkIncludeCondition, 1, 0, 1, 2);
    options->addWidget(chkReportDetail, 1, 2, 1, 2);
    // Two column choices share a grid row, starting at row 2. For example, i=0 is labelled "D列"
    // with its label in column 0 and its box in column 1; i=1 is "E列" in columns 2 and 3; i=2
    // moves to row 3.
    for (int i = 0; i < ReportOptions::columnCount; ++i) {
        comCol[i] = new QComboBox;
        comCol[i]->setObjectName(QStringLiteral("comCol(%1)").arg(i));
        auto* label = new QLabel(QStringLiteral("%1列显示").arg(QChar(u'D' + i)));
        label->setBuddy(comCol[i]);
        options->addWidget(label, 2 + i / 2, (i % 2) * 2);
        options->addWidget(comCol[i], 2 + i / 2, (i % 2) * 2 + 1);
    }
    comSign = new QComboBox;
    comSign->setObjectName(QStringLiteral("comSign"));
    // Editable with NoInsert, so typed text stays in currentText and is never added to the list.
    comSign->setEditable(true);
    comSign->setInsertPolicy(QComboBox::NoInsert);
    ColumnLimit::limit(comSign, QStringLiteral("publicSet"), QStringLiteral("SignContent"));
    options->addWidget(new QLabel(QStringLiteral("签字栏内容:")), 5, 0);
    options->addWidget(comSign, 5, 1, 1, 3);
    // Hidden until the report's first progress callback shows it, and hidden again when the last
    // step arrives.
    ProgressBar = new QProgressBar;
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    ProgressBar->setTextVisible(false);
    ProgressBar->setMaximumHeight(10);
    ProgressBar->setStyleSheet(QStringLiteral("QProgressBar::chunk { background-color: #0a246a; }"));
    ProgressBar->hide();
    options->addWidget(ProgressBar, 6, 0, 1, 4);

    cmdOK = new QPushButton(QStringLiteral(" 确定(&O)"));
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral(" 取消(&C)"));
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setAutoDefault(false);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(makerLogo());
    bottom->addStretch();
    bottom->addWidget(cmdOK);
    bottom->addWidget(cmdCancel);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(separator());
    layout->addLayout(options);
    layout->addStretch();
    layout->addWidget(separator());
    layout->addLayout(bottom);
    resize(5925 / 15, 4695 / 15);

    connect(cmdOK, &QPushButton::clicked, this, &frmHistoryReport::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Every column box gets the same list of entries, and each box's stored index is selected. The
// standard signature line is always item 0. The stored signature is added and selected as item 1
// only when it is non-empty, so an empty stored value leaves the standard line chosen.
void frmHistoryReport::loadOptions() {
    try {
        const ReportOptions stored = ReportOptions::read(m_session.db());
        // Kept as loaded and returned unchanged by options(), since no control edits these labels.
        m_customLabels = stored.customLabels;
        const QStringList entries = stored.fieldEntries();
        for (int i = 0; i < ReportOptions::columnCount; ++i) {
            comCol[i]->addItems(entries);
            comCol[i]->setCurrentIndex(stored.columns[size_t(i)]);
        }
        comSign->addItem(kStandardSign);
        if (!stored.signContent.isEmpty()) {
            comSign->addItem(stored.signContent);
            comSign->setCurrentIndex(1);
        }
        chkNotConfirmed->setChecked(stored.includeNotConfirmed);
        chkMemo->setChecked(stored.includeMemo);
        chkIncludeCondition->setChecked(stored.includeCondition);
        chkReportDetail->setChecked(stored.include12Fields);
    } catch (const AppError& error) {
        reportError(m_session, error,
                    {QStringLiteral("项目报表设置--窗体装载"), QString(), nullptr, ReportVariant::Full});
    }
}

ReportOptions frmHistoryReport::options() const {
    ReportOptions chosen;
    for (int i = 0; i < ReportOptions::columnCount; ++i)
        chosen.columns[size_t(i)] = comCol[i]->currentIndex();
    chosen.includeNotConfirmed = chkNotConfirmed->isChecked();
    chosen.includeMemo = chkMemo->isChecked();
    chosen.includeCondition = chkIncludeCondition->isChecked();
    chosen.include12Fields = chkReportDetail->isChecked();
    // Because the box is editable, this returns whatever the user typed, not only a listed entry.
    chosen.signContent = comSign->currentText();
    chosen.customLabels = m_customLabels;
    return chosen;
}

void frmHistoryReport::cmdOK_Click() {
    // The template is checked first, so a missing file stops the command with a message before any
    // option is read.
    if (!QFileInfo(HistoryReport::templatePath()).isFile()) {
        MessageBox::show(QStringLiteral("Excel模版已经丢失，无法继续！"), QMessageBox::Ok,
                         MessageBox::Icon::Critical);
        return;
    }
    // Unlike the load error, this context names the dialog itself as the owner of the report.
    ErrorContext context{QStringLiteral("生成历史抽签详细报表"), QString(), this,
                         ReportVariant::ReportWithoutOffer};
    try {
        buildReport();
    } catch (const AppError& error) {
        reportError(m_session, error, context);
    } catch (const std::exception& error) {
        // Other standard exceptions are converted by asAppError, so they are reported the same way
        // as AppError.
        reportError(m_session, asAppError(error), context);
    }
}

void frmHistoryReport::buildReport() {
    const ReportOptions chosen = options();
    // A column left unselected (-1) throws before the window is disabled or any report work
    // starts.
    for (int column : chosen.columns)
        if (column < 0)
            throw AppError(QStringLiteral("没有选择报表各列显示的内容。"), QStringLiteral("frmHistoryReport"),
                           -1);

    // The window stays disabled while the report is produced. processEvents in the callback
    // repaints the bar during that time.
    setEnabled(false);
    const HistoryReport report(m_session.db(), m_prjNo, chosen);
    const QString path = report.produce([this](qint64 value, qint64 maximum) {
        if (value == 0) {
            // A value of 0 marks the start: the range is set once and the bar is shown. Both
            // numbers are clamped because QProgressBar takes int; a maximum of 5,000,000,000
            // becomes 2147483647.
            ProgressBar->setRange(0, int(std::min<qint64>(maximum, INT_MAX)));
            ProgressBar->show();
        }
        ProgressBar->setValue(int(std::min<qint64>(value, INT_MAX)));
        if (value == maximum)
            ProgressBar->hide();
        QCoreApplication::processEvents();
    });
    // The produced file's path is handed to the desktop helper before the window is enabled again.
    openSavedWorkbook(path);
    setEnabled(true);
}
