/*
 * Runs a three-page wizard that imports suppliers from a filled spreadsheet template. Page 1 saves
 * a blank copy of the template, page 2 picks the filled file, and page 3 runs the import and shows
 * how many suppliers were appended or the problems that stopped it. cmdNext_Click and
 * cmdPrevious_Click move currStep, and showStep shows the matching page and sets the buttons;
 * entering step 3 runs the import through enterStep3 and importSuppliers. Any close goes through
 * reject, which asks before leaving a started wizard. During an import reject only requests a
 * stop, and the wizard closes via closeNow once the import returns. suppliersImported is emitted
 * only when the closing wizard has appended suppliers.
 */
#include "frmInData.h"

#include "AppError.h"
#include "AppState.h"
#include "FileDialogs.h"
#include "Help.h"
#include "ImportRights.h"
#include "MenuIcons.h"
#include "MessageBox.h"
#include "SupplierImport.h"
#include "WindowGeometry.h"

#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSaveFile>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <new>

namespace {

const QString kTemplate = QStringLiteral("Support/MOD/InData.xlsx");
const QString kPicture = QStringLiteral("Support/Pic/InData.jpg");
const QString kFilter = QStringLiteral("Microsoft Excel (*.xlsx)");
// The colours of the result text: green after a successful import, red after a failed one.
const QColor kSuccess(0x00, 0x80, 0x00);
const QColor kFailure(0xFF, 0x00, 0x00);
// The caption of the Next button; after a successful import enterStep3 renames it to 完成.
const QString kNext = QStringLiteral("下步(&N)");

QLabel* wrappedLabel(const QString& text = QString()) {
    auto* label = new QLabel(text);
    label->setWordWrap(true);
    return label;
}

void setTextColor(QWidget* widget, const QColor& color) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, color);
    widget->setPalette(palette);
}

// The lines of the introduction on page 1 are joined with CR LF.
QString infoText() {
    return QStringList{
        QStringLiteral("在以下情况下建议您使用数据导入功能:"),
        QString(),
        QStringLiteral("    1、原先已经有Excel等格式的供应商信息文件。不想再重新输入供应商信息。"),
        QStringLiteral("    2、供应商数量比较多，很多资料重复较多，用本系统逐个输入工作量太大、不方便，"
                       "希望在Excel中输入供应商信息，然后再转到本系统数据库。"),
        QString(),
        QStringLiteral(
            "    导入数据用的Excel文件必须使用本系统自带的标准EXCEL摸板才能导入，请在本界面获取。"),
        QStringLiteral("    导入数据是在供应商库中追加供应商信息，不会影响已有供应商信息。"),
    }
        .join(QStringLiteral("\r\n"));
}

} // namespace

frmInData::frmInData(const Session& session, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
    , m_session(session) {
    setObjectName(QStringLiteral("frmInData"));
    setWindowTitle(QStringLiteral("导入数据"));
    setWindowIcon(MenuIcons::icon(QStringLiteral("IN")));
    Help::setTopic(this, helpTopic);

    auto* layout = new QVBoxLayout(this);
    auto* body = new QHBoxLayout;
    imgLeft = new QLabel;
    imgLeft->setObjectName(QStringLiteral("imgLeft"));
    // The picture column is 2240 twips wide counted from the window's edge, so the layout's left
    // margin and the spacing to the pages are taken off the label's width.
    imgLeft->setFixedWidth(twipsToPixels(2240) - layout->contentsMargins().left() - body->spacing());
    imgLeft->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    // Without the picture file the column stays empty but keeps its width.
    if (QFileInfo::exists(appPath + kPicture))
        imgLeft->setPixmap(QPixmap(appPath + kPicture));
    body->addWidget(imgLeft);
    m_pages = new QStackedWidget;
    // fme[0] is never set; fme is indexed by currStep, 1 to 3, and the pages are added to m_pages
    // in that order.
    fme[1] = makePage1();
    fme[2] = makePage2();
    fme[3] = makePage3();
    for (int i = 1; i <= 3; ++i) {
        fme[size_t(i)]->setObjectName(QStringLiteral("fme(%1)").arg(i));
        m_pages->addWidget(fme[size_t(i)]);
    }
    body->addWidget(m_pages, 1);
    layout->addLayout(body, 1);

    auto* rule = new QFrame;
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Sunken);
    layout->addWidget(rule);
    auto* status = new QHBoxLayout;
    lblStep = new QLabel;
    lblStep->setObjectName(QStringLiteral("lblStep"));
    status->addWidget(lblStep, 1);
    ProgressBar = new QProgressBar;
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    ProgressBar->setRange(0, 100);
    ProgressBar->setFixedWidth(180);
    ProgressBar->hide();
    status->addWidget(ProgressBar);
    layout->addLayout(status);

    cmdHelp = new QPushButton(QStringLiteral("帮助(&H)"));
    cmdPrevious = new QPushButton(QStringLiteral("上步(&P)"));
    cmdNext = new QPushButton(kNext);
    cmdCancel = new QPushButton(QStringLiteral("取消(&C)"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdHelp);
    buttons->addStretch();
    for (QPushButton* button : {cmdHelp, cmdPrevious, cmdNext, cmdCancel}) {
        button->setAutoDefault(false); // the wizard has no default button
        if (button != cmdHelp)
            buttons->addWidget(button);
    }
    cmdHelp->setObjectName(QStringLiteral("cmdHelp"));
    cmdPrevious->setObjectName(QStringLiteral("cmdPrevious"));
    cmdNext->setObjectName(QStringLiteral("cmdNext"));
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    layout->addLayout(buttons);

    connect(cmdNext, &QPushButton::clicked, this, &frmInData::cmdNext_Click);
    connect(cmdPrevious, &QPushButton::clicked, this, &frmInData::cmdPrevious_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmInData::reject);
    connect(cmdHelp, &QPushButton::clicked, this, &frmInData::cmdHelp_Click);
    // These two connections must come after makePage1 and makePage2, which create cmdView and
    // cmdInPath.
    connect(cmdView, &QToolButton::clicked, this, &frmInData::cmdView_Click);
    connect(cmdInPath, &QToolButton::clicked, this, &frmInData::cmdInPath_Click);

    setFixedSize(twipsToPixels(8040), twipsToPixels(5610) - 30); // the design size holds the title bar
    txtOutPath->clear();
    currStep = 1;
    // Shows page 1 with Next enabled and Previous disabled.
    showStep();
    importOK = false;
}

// Page 1: the name under which the blank template is saved, its save button, and the introduction,
// which takes the spare height.
QWidget* frmInData::makePage1() {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* heading = wrappedLabel(QStringLiteral("获取“导入数据”标准EXCEL模版，请选择保存目录及名称："));
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    setTextColor(heading, QColor(0x00, 0x00, 0x80));
    layout->addWidget(heading);
    auto* path = new QHBoxLayout;
    txtOutPath = new QLineEdit;
    txtOutPath->setObjectName(QStringLiteral("txtOutPath"));
    path->addWidget(txtOutPath, 1);
    cmdView = new QToolButton;
    cmdView->setObjectName(QStringLiteral("cmdView"));
    cmdView->setIcon(QIcon::fromTheme(QStringLiteral("document-save-as")));
    cmdView->setToolTip(QStringLiteral("保存模版至..."));
    path->addWidget(cmdView);
    layout->addLayout(path);
    auto* rule = new QFrame;
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Sunken);
    layout->addWidget(rule);
    lblInfo = wrappedLabel(infoText());
    lblInfo->setObjectName(QStringLiteral("lblInfo"));
    lblInfo->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    layout->addWidget(lblInfo, 1);
    return page;
}

QWidget* frmInData::makePage2() {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* label = wrappedLabel(QStringLiteral("浏览已经录入完毕的模版文件，然后点“下步”(&B):"));
    layout->addWidget(label);
    auto* path = new QHBoxLayout;
    txtInPath = new QLineEdit;
    txtInPath->setObjectName(QStringLiteral("txtInPath"));
    label->setBuddy(txtInPath);
    path->addWidget(txtInPath, 1);
    cmdInPath = new QToolButton;
    cmdInPath->setObjectName(QStringLiteral("cmdInPath"));
    cmdInPath->setIcon(QIcon::fromTheme(QStringLiteral("document-open")));
    cmdInPath->setToolTip(QStringLiteral("浏览文件"));
    path->addWidget(cmdInPath);
    layout->addLayout(path);
    layout->addStretch();
    return page;
}

// Page 3: a centred result line and, below it, a read-only box for the import's problems, hidden
// until importSuppliers fills it.
QWidget* frmInData::makePage3() {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addStretch();
    lblResult = wrappedLabel();
    lblResult->setObjectName(QStringLiteral("lblResult"));
    lblResult->setAlignment(Qt::AlignCenter);
    setTextColor(lblResult, kSuccess);
    layout->addWidget(lblResult);
    txtProblems = new QPlainTextEdit;
    txtProblems->setObjectName(QStringLiteral("txtProblems"));
    txtProblems->setReadOnly(true);
    txtProblems->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    txtProblems->hide();
    layout->addWidget(txtProblems, 4);
    layout->addStretch();
    return page;
}

void frmInData::openOver(QWidget* owner, const Session& session, const std::function<void()>& imported) {
    // The menu item is disabled below level 2; whatever else calls here is refused too.
    if (!ImportRights::mayImport(session.userLevel()))
        return;
    frmInData wizard(session, owner);
    // The handler is connected with the wizard as context, so the connection ends with the wizard;
    // it runs only when closeNow emits suppliersImported.
    if (imported)
        connect(&wizard, &frmInData::suppliersImported, &wizard, imported);
    wizard.move(onScreenOver(&wizard, owner));
    wizard.exec();
}

void frmInData::showStep() {
    try {
        switch (currStep) {
        case 1:
            lblStep->setText(QStringLiteral("第1/3步:导出标准模版，并录入数据"));
            cmdNext->setEnabled(true);
            break;
        case 2:
            lblStep->setText(QStringLiteral("第2/3步:选择将要导入的模版文件"));
            // Entering step 2, whether from step 1 or back from step 3, forgets the chosen file
            // and both paths, so another import needs the file browsed again.
            inFile.clear();
            txtInPath->clear();
            txtOutPath->clear();
            cmdNext->setEnabled(true);
            break;
        case 3:
            lblStep->setText(QStringLiteral("第3/3步:导入数据结果"));
            // When enterStep3 refuses, it has already gone back to step 2 and shown it, so this
            // call must not go on to show page 3.
            if (!enterStep3())
                return;
            break;
        default:
            return;
        }
        // The buttons are set only after the page is shown. At step 3 they stay as enterStep3 and
        // importSuppliers left them, and only the keys are moved after a failure.
        m_pages->setCurrentWidget(fme[size_t(currStep)]);
        if (currStep == 1) {
            cmdNext->setEnabled(true);
            cmdPrevious->setEnabled(false);
        } else if (currStep == 2) {
            cmdNext->setEnabled(true);
            cmdPrevious->setEnabled(true);
        } else if (!importOK) {
            // The keys go where the user goes next: the problems to read, or back to another file.
            if (txtProblems->isVisible())
                txtProblems->setFocus();
            else
                cmdPrevious->setFocus();
        }
    } catch (const AppError& error) {
        // An AppError while a step is shown is only displayed; the wizard stays on whatever page
        // and buttons it had reached.
        MessageBox::show(error.description(), QMessageBox::Ok, MessageBox::Icon::Critical,
                         QStringLiteral("错误"));
    }
}

bool frmInData::enterStep3() {
    // The import reads only inFile, which cmdInPath_Click sets; a missing choice and a path that
    // is no longer a file get different warnings, and both go back to step 2.
    if (inFile.isEmpty() || !QFileInfo(inFile).isFile()) {
        MessageBox::show(inFile.isEmpty()
                             ? QStringLiteral("请先浏览要导入的模版文件的路径！")
                             : QStringLiteral("找不到您指定的文件，请重新浏览要导入的模版文件！"),
                         QMessageBox::Ok, MessageBox::Icon::Warning, QStringLiteral("警告"));
        currStep = 2;
        txtInPath->setFocus();
        showStep();
        return false;
    }
    importOK = importSuppliers();
    // When the user chose to quit during the import, page 3 is not filled; cmdNext_Click then
    // closes the wizard.
    if (m_quitAfterImport)
        return true; // the wizard closes
    if (importOK) {
        lblResult->setText(QStringLiteral("导入数据成功,共导入") + QString::number(importCount) +
                           QStringLiteral("个供应商，导入数据向导结束！"));
        txtProblems->clear();
        txtProblems->hide();
        cmdNext->setEnabled(true);
        cmdNext->setText(QStringLiteral("完成(&F)"));
        cmdPrevious->setEnabled(false);
        // The keys stay on the button the user pressed to get here, and Enter on it finishes.
        cmdNext->setAutoDefault(true);
        cmdNext->setFocus();
    } else {
        lblResult->setText(QStringLiteral("导入数据失败，请检测选择的文件是否是系统要求的标准模版格式！"));
        setTextColor(lblResult, kFailure);
        // With Next disabled after a failure, only Previous (back to choose another file), 帮助 or
        // 取消 remain.
        cmdNext->setEnabled(false);
    }
    return true;
}

bool frmInData::importSuppliers() {
    // Every run starts from a count of zero and an empty, hidden problem box, so a retry shows
    // nothing left over from an earlier one.
    importCount = 0;
    txtProblems->clear();
    txtProblems->hide();
    SupplierImport::Outcome outcome;
    bool dataFileFailed = false;
    m_busy = true;
    m_stopImport = false;
    // The workbook is read on a thread of its own and the rows written on another, through a
    // connection of their own: the wizard paints meanwhile, and 取消 stays usable.
    for (QWidget* widget : std::initializer_list<QWidget*>{m_pages, cmdHelp, cmdPrevious, cmdNext})
        widget->setEnabled(false);
    ProgressBar->setValue(0);
    ProgressBar->show();
    try {
        outcome = SupplierImport::importSuppliersWhileEventsRun(
            m_session.db(), inFile, {m_session.userName(), m_session.userLevel()},
            [this](int percent) { ProgressBar->setValue(qBound(0, percent, 100)); }, m_stopImport);
    } catch (const AppError& error) {
        // The data file failed or memory ran out: the transaction was rolled back and nothing was imported.
        outcome = {};
        outcome.problems << error.description();
        dataFileFailed = true;
    } catch (const std::bad_alloc&) {
        outcome = {};
        outcome.problems << QStringLiteral("内存不足，无法完成导入，没有导入任何供应商。");
        dataFileFailed = true;
    }
    m_busy = false;
    for (QWidget* widget : std::initializer_list<QWidget*>{m_pages, cmdHelp, cmdPrevious, cmdNext})
        widget->setEnabled(true);
    ProgressBar->hide();
    // A run stopped at the user's request returns at once, without a message or listed problems,
    // since the wizard is about to close.
    if (outcome.stopped)
        return false;
    if (dataFileFailed)
        MessageBox::show(outcome.problems.first(), QMessageBox::Ok, MessageBox::Icon::Critical,
                         QStringLiteral("错误"));
    if (outcome.imported) {
        importCount = outcome.count;
        return true;
    }
    // Problems are listed one per line, and the box is shown only when there is at least one.
    txtProblems->setPlainText(outcome.problems.join(u'\n'));
    txtProblems->setVisible(!outcome.problems.isEmpty());
    return false;
}

void frmInData::cmdNext_Click() {
    // Step 3 plus one is 4, which ends the wizard through reject; at step 3 Next is enabled only
    // after a successful import, so mayClose lets it close without asking.
    ++currStep;
    if (currStep < 4)
        showStep();
    else
        reject();
    // An import that ran inside showStep may have been asked to stop meanwhile; the wizard closes
    // only here, after the import has returned.
    if (m_quitAfterImport)
        closeNow();
}

void frmInData::cmdPrevious_Click() {
    // Previous is disabled on page 1, so currStep never drops below 1 here; going back from step 3
    // clears the chosen file.
    --currStep;
    showStep();
}

void frmInData::cmdView_Click() {
    QString name;
    // The loop asks again only when the user refuses to overwrite an existing file; cancelling, or
    // a name whose folder does not exist, ends the attempt.
    for (;;) {
        name = FileDialogs::saveFileName(this, QStringLiteral("保存模版至"), QString(), kFilter).trimmed();
        if (name.isEmpty()) {
            cmdView->setFocus();
            return;
        }
        txtOutPath->setFocus();
        // Without the suffix the spreadsheet program would not know the file.
        if (QFileInfo(name).suffix().isEmpty())
            name += QStringLiteral(".xlsx");
        txtOutPath->setText(name);
        // The folder of the chosen name must exist; the name stays in the box even when it is
        // refused.
        if (!QFileInfo(QFileInfo(name).absolutePath()).isDir()) {
            MessageBox::show(name + QStringLiteral("不合法，导出模版失败！"), QMessageBox::Ok,
                             MessageBox::Icon::Critical);
            txtOutPath->setFocus();
            return;
        }
        if (!QFileInfo::exists(name))
            break;
        if (MessageBox::show(QStringLiteral("该文件已经存在，确实要覆盖已经存在的文件吗？"),
                             QMessageBox::Yes | QMessageBox::No, MessageBox::Icon::Question,
                             QStringLiteral("覆盖文件"), QMessageBox::No) == QMessageBox::Yes)
            break;
    }
    // The blank template is read from the application's folder; without it nothing is written.
    QFile blank(appPath + kTemplate);
    if (!blank.exists()) {
        txtOutPath->setFocus();
        MessageBox::show(QStringLiteral("找不到需要的文件，建议备份数据，重安装本软件！"), QMessageBox::Ok,
                         MessageBox::Icon::Critical, QStringLiteral("错误"));
        return;
    }
    // Written whole or not at all: a failed copy leaves any older file as it was.
    QString failure;
    if (!blank.open(QIODevice::ReadOnly)) {
        failure = blank.errorString();
    } else {
        const QByteArray bytes = blank.readAll();
        QSaveFile copy(name);
        // Each failing step sets the error text from the file that failed: opening or reading the
        // template, or writing or committing the copy.
        if (!copy.open(QIODevice::WriteOnly) || copy.write(bytes) != bytes.size() || !copy.commit())
            failure = copy.errorString();
    }
    if (!failure.isEmpty()) {
        MessageBox::show(QStringLiteral("无法保存模版至“%1”：%2").arg(name, failure), QMessageBox::Ok,
                         MessageBox::Icon::Critical, QStringLiteral("错误"));
        return;
    }
    // The success message quotes the name from the box, which is the name that was just written.
    MessageBox::show(QStringLiteral("“导入数据”标准EXCEL模版已经保存在: '") + QStringLiteral("\r\n") +
                         txtOutPath->text() + QStringLiteral("'") + QStringLiteral("\r\n") +
                         QStringLiteral("您可以打开该EXCEL文件，按要求录入相关的数据了。录入完成后，"
                                        "再使用本向导，导入相关数据至系统。") +
                         QStringLiteral("\r\n\r\n "),
                     QMessageBox::Ok, MessageBox::Icon::Information,
                     QStringLiteral("获取“导入数据”标准EXCEL模版成功"));
}

void frmInData::cmdInPath_Click() {
    const QString name =
        FileDialogs::openFileName(this, QStringLiteral("打开"), QString(), kFilter).trimmed();
    // Cancelled, the dialog hands the keys back to the button that opened it:
    // a path typed into the box would only be refused.
    if (name.isEmpty()) {
        cmdInPath->setFocus();
        return;
    }
    txtInPath->setFocus();
    // Only a browsed name reaches inFile, which is what enterStep3 checks and the import reads.
    inFile = name;
    txtInPath->setText(name);
}

void frmInData::cmdHelp_Click() {
    // Shows the help topic the constructor set on this window.
    Help::showTopic(Help::topicOf(this), this);
}

bool frmInData::mayClose() {
    // On page 1, or after a successful import, the wizard closes without a question; from page 2
    // on, before a successful import, it asks first.
    if (importOK || currStep < 2)
        return true;
    return userConfirmsQuit();
}

bool frmInData::userConfirmsQuit() {
    // Yes is the default button of the quit question.
    return MessageBox::show(QStringLiteral("确实要退出导入数据向导吗？"), QMessageBox::Yes | QMessageBox::No,
                            MessageBox::Icon::Question, QStringLiteral("退出"),
                            QMessageBox::Yes) == QMessageBox::Yes;
}

void frmInData::reject() {
    // After closeNow has run, any further close request is ignored.
    if (m_closed)
        return;
    // During an import the wizard closes once the import has stopped and rolled back.
    if (m_busy) {
        // Only the first request during an import asks; once a stop is requested, later requests
        // do nothing until the import returns.
        if (!m_quitAfterImport && userConfirmsQuit()) {
            m_quitAfterImport = true;
            m_stopImport = true;
        }
        return;
    }
    if (!mayClose())
        return;
    closeNow();
}

// m_closed is set before the dialog is rejected, so a reject that arrives meanwhile does nothing,
// and suppliersImported is emitted only when suppliers were appended.
void frmInData::closeNow() {
    m_closed = true;
    QDialog::reject();
    if (importOK)
        emit suppliersImported();
}
