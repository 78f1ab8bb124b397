/*
 * Builds the backup window, fills it with the stored automatic-backup settings, and then either
 * stores edited settings or makes a manual backup at once. The constructor builds every widget,
 * loads the settings (a load failure is reported and the defaults stay), and only then calls
 * chkOpen_Click so the enabled state matches the loaded switch. cmdOK_Click checks the folder,
 * stores the settings and logs a real change before closing. cmdBack_Click asks for a target file
 * until it gets one it may use, then copies the data file while the window is disabled and the
 * progress bar runs.
 */
#include "frmBackupData.h"

#include "AppError.h"
#include "AppState.h"
#include "BackupEngine.h"
#include "BackupSettings.h"
#include "Clock.h"
#include "ColumnLimit.h"
#include "CopyWhileEventsRun.h"
#include "DateTimeText.h"
#include "ErrorReport.h"
#include "FileDialogs.h"
#include "Help.h"
#include "MakerLogo.h"
#include "MenuIcons.h"
#include "MessageBox.h"
#include "OperationLog.h"
#include "WindowGeometry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The design size of the window, in twips.
constexpr qint32 kWidthTwips = 6870;
constexpr qint32 kHeightTwips = 3495;
// The window stands this far above the screen's centre.
constexpr qint32 kAboveCentreTwips = 1500;

// The intervals offered in comTimes, in days; a stored interval that is not one of them leaves the
// default selected.
const int kDayCounts[] = {1, 2, 3, 5, 7, 10, 15, 20, 25, 30, 40, 50, 60};
// Index 2 of kDayCounts is 3, so a window with no stored interval offers a backup every 3 days.
const int kDefaultDayIndex = 2; // 3 days

// The picker's lowest date stands for "no start date stored".
const QDate kNoStartDate(2000, 1, 1);

// The save dialog of the manual backup offers only .KVB files; cmdBack_Click adds that suffix when
// the typed name has none.
const QString kBackupFilter = QStringLiteral("Tenvora数据格式(*.KVB)");

// A sunken horizontal line; buildWindow puts one above and one below the manual-backup button and
// its progress bar.
QFrame* greyRule() {
    auto* rule = new QFrame;
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Sunken);
    return rule;
}

// An empty path is never taken as a folder, whatever QFileInfo would make of it, so cmdOK_Click
// and cmdBack_Click treat a blank box as no folder.
bool isFolder(const QString& path) {
    return !path.isEmpty() && QFileInfo(path).isDir();
}

} // namespace

frmBackupData::frmBackupData(const Session& session, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
    , m_session(session) {
    setObjectName(QStringLiteral("frmBackupData"));
    setWindowTitle(QStringLiteral("备份数据"));
    Help::setTopic(this, 16);
    setWindowIcon(MenuIcons::icon(QStringLiteral("BACKUP")));
    buildWindow();
    // A failed load is only reported: the window still opens with the defaults that buildWindow
    // set.
    try {
        loadSettings();
    } catch (const AppError& error) {
        reportError(m_session, error,
                    {QStringLiteral("备份数据窗体装载"), QString(), nullptr, ReportVariant::Full});
    }
    // setChecked in loadSettings does not emit clicked, so the controls are enabled or disabled
    // here by hand to match the loaded switch; this needs every label and control from buildWindow
    // to exist already.
    chkOpen_Click();
}

void frmBackupData::buildWindow() {
    chkOpen = new QCheckBox(QStringLiteral("启用自动备份功能(&A)"));
    chkOpen->setObjectName(QStringLiteral("chkOpen"));
    chkBackUpMsg = new QCheckBox(QStringLiteral("自动备份后跳出对话框(&M)"));
    chkBackUpMsg->setObjectName(QStringLiteral("chkBackUpMsg"));
    connect(chkOpen, &QCheckBox::clicked, this, &frmBackupData::chkOpen_Click);
    auto* switches = new QHBoxLayout;
    switches->addWidget(chkOpen);
    switches->addSpacing(twipsToPixels(300));
    switches->addWidget(chkBackUpMsg);
    switches->addStretch();

    cmdBack = new QPushButton(QStringLiteral("马上手动备份数据..."));
    cmdBack->setObjectName(QStringLiteral("cmdBack"));
    cmdBack->setFlat(true);
    // Only cmdOK is the default button, so Enter saves the settings and never starts a backup.
    cmdBack->setAutoDefault(false);
    QFont bold = cmdBack->font();
    bold.setBold(true);
    cmdBack->setFont(bold);
    cmdBack->setIcon(MenuIcons::icon(QStringLiteral("BACKUP")));
    connect(cmdBack, &QPushButton::clicked, this, &frmBackupData::cmdBack_Click);

    cmdOK = new QPushButton(QStringLiteral(" 保存(&O)"));
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral(" 取消(&C)"));
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setAutoDefault(false);
    connect(cmdOK, &QPushButton::clicked, this, &frmBackupData::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    // The maker's logo sits at the bottom left, and the stretch pushes 保存 and 取消 to the right.
    buttons->addWidget(makerLogo(), 0, Qt::AlignBottom);
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(switches);
    layout->addLayout(buildScheduleLine());
    layout->addLayout(buildFolderLine());
    layout->addWidget(greyRule());
    layout->addWidget(cmdBack);
    // Shown only while a backup copies; the stretch below gives it its room.
    ProgressBar = new QProgressBar(this);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    ProgressBar->setTextVisible(false);
    ProgressBar->hide();
    layout->addWidget(ProgressBar);
    layout->addWidget(greyRule());
    layout->addStretch();
    layout->addLayout(buttons);

    // The window keeps its design size unless the layout needs more: each side is the larger of
    // the design size and the layout's size hint, and then it is fixed.
    const QSize design(twipsToPixels(kWidthTwips), twipsToPixels(kHeightTwips));
    setFixedSize(design.expandedTo(layout->sizeHint()));
}

// Makes lbl[0] to lbl[3] and puts them around the picker and the list, so the line reads as one
// sentence; lbl[4] is made in buildFolderLine, and chkOpen_Click needs all five.
QLayout* frmBackupData::buildScheduleLine() {
    const QString captions[4] = {QStringLiteral("从(&F)"), QStringLiteral("开始，"),
                                 QStringLiteral("每隔(&I)"), QStringLiteral("天自动备份一次")};
    for (int i = 0; i < 4; ++i) {
        lbl[i] = new QLabel(captions[i]);
        lbl[i]->setObjectName(QStringLiteral("lbl(%1)").arg(i));
    }
    DT = new QDateEdit;
    DT->setObjectName(QStringLiteral("DT"));
    DT->setCalendarPopup(true);
    DT->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    // Because the lowest date is kNoStartDate, the special text "尚未备份" shows exactly while the
    // picker stands on that date, which startDateText turns into an empty string.
    DT->setMinimumDate(kNoStartDate);
    DT->setSpecialValueText(QStringLiteral("尚未备份"));
    DT->setDate(kNoStartDate);
    comTimes = new QComboBox;
    comTimes->setObjectName(QStringLiteral("comTimes"));
    for (int days : kDayCounts)
        comTimes->addItem(QString::number(days));
    comTimes->setCurrentIndex(kDefaultDayIndex);
    lbl[0]->setBuddy(DT);
    lbl[2]->setBuddy(comTimes);

    auto* line = new QHBoxLayout;
    line->addWidget(lbl[0]);
    line->addWidget(DT);
    line->addWidget(lbl[1]);
    line->addWidget(lbl[2]);
    line->addWidget(comTimes);
    line->addWidget(lbl[3]);
    line->addStretch();
    return line;
}

QLayout* frmBackupData::buildFolderLine() {
    lbl[4] = new QLabel(QStringLiteral("保存在(&S)"));
    lbl[4]->setObjectName(QStringLiteral("lbl(4)"));
    txtPath = new QLineEdit;
    txtPath->setObjectName(QStringLiteral("txtPath"));
    ColumnLimit::limit(txtPath, QStringLiteral("publicSet"), QStringLiteral("BackupPath"));
    lbl[4]->setBuddy(txtPath);
    cmdDown = new QToolButton;
    cmdDown->setObjectName(QStringLiteral("cmdDown"));
    cmdDown->setAutoRaise(true);
    cmdDown->setIcon(MenuIcons::icon(QStringLiteral("OPEN")));
    cmdDown->setToolTip(QStringLiteral("浏览备份目录"));
    connect(cmdDown, &QToolButton::clicked, this, &frmBackupData::cmdDown_Click);

    auto* line = new QHBoxLayout;
    line->addWidget(lbl[4]);
    line->addWidget(txtPath, 1);
    line->addWidget(cmdDown);
    return line;
}

// With no stored record every widget keeps its default. A blank stored path leaves the box empty,
// and only the first ten characters of the stored date are parsed as yyyy-MM-dd, so a time after
// the date is ignored. A date that does not parse leaves m_fromDate invalid and the picker on
// "尚未备份", and an interval text that findText does not find leaves the 3-day default.
void frmBackupData::loadSettings() {
    const std::optional<BackupSettings> stored = BackupSettingsStore::load(m_session.db());
    if (!stored)
        return;
    chkOpen->setChecked(stored->opened);
    chkBackUpMsg->setChecked(stored->showMessage);
    if (!stored->path.trimmed().isEmpty())
        txtPath->setText(stored->path.trimmed());
    m_fromDate = QDate::fromString(stored->fromDate.left(10), QStringLiteral("yyyy-MM-dd"));
    if (m_fromDate.isValid())
        DT->setDate(m_fromDate);
    if (!stored->times.isEmpty()) {
        const int index = comTimes->findText(stored->times);
        if (index >= 0)
            comTimes->setCurrentIndex(index);
    }
}

// The window lives on the stack, and exec blocks until it closes.
void frmBackupData::showModalOver(QWidget* owner, const Session& session) {
    frmBackupData window(session, owner);
    window.exec();
}

void frmBackupData::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Only the first show places the window above the screen's centre; a later show keeps wherever
    // the user moved it.
    if (m_placed)
        return;
    m_placed = true;
    placeAboveScreenCentre(this, twipsToPixels(kAboveCentreTwips));
}

// Enables the date, the interval, the folder box, its browse button and all five labels only while
// automatic backup is on; chkBackUpMsg and the manual backup stay usable either way.
void frmBackupData::chkOpen_Click() {
    const bool on = chkOpen->isChecked();
    for (QWidget* part : {static_cast<QWidget*>(DT), static_cast<QWidget*>(comTimes),
                          static_cast<QWidget*>(txtPath), static_cast<QWidget*>(cmdDown)})
        part->setEnabled(on);
    for (QLabel* label : lbl)
        label->setEnabled(on);
}

// The folder dialog opens at the folder in the box, and cancelling it leaves the box as it was.
void frmBackupData::cmdDown_Click() {
    const QString folder = FileDialogs::existingFolder(
        this, QStringLiteral("选择备份目录: (系统备份时将自动命名备份文件，保存到备份目录)"),
        txtPath->text().trimmed());
    if (!folder.isEmpty())
        txtPath->setText(folder);
}

QString frmBackupData::startDateText() const {
    // Comparing with <= rather than == also turns any date at or below the picker's minimum into
    // "no start date".
    return DT->date() <= kNoStartDate ? QString() : dateText(DT->date());
}

// Returns true, after showing `text` as a warning, when the user's level is below SeniorOperator;
// callers then stop.
bool frmBackupData::refuseJunior(const QString& text) {
    if (m_session.userLevel() >= SeniorOperator)
        return false;
    MessageBox::warning(text, QStringLiteral("警告"));
    return true;
}

void frmBackupData::cmdOK_Click() {
    if (refuseJunior(QStringLiteral("只有高级操作员和超级管理员才能修改自动备份设置！")))
        return;
    // The folder is stored with a trailing slash and written back into the box, so a box holding
    // D:/bak is stored and shown as D:/bak/; an empty box stays empty.
    QString path = txtPath->text().trimmed();
    if (!path.isEmpty() && !path.endsWith(u'/'))
        path += u'/';
    txtPath->setText(path);
    // With automatic backup off, a folder that is missing now is kept for later.
    if (!isFolder(path) && (path.isEmpty() || chkOpen->isChecked())) {
        // An empty path is refused even with automatic backup off, and the message then quotes an
        // empty name; a non-empty missing folder is refused only while automatic backup is on.
        MessageBox::warning(QStringLiteral("“") + path + QStringLiteral("” 不存在，请重新指定备份目录！"),
                            QStringLiteral("不存在的目录"));
        return;
    }
    BackupSettings wanted;
    wanted.opened = chkOpen->isChecked();
    wanted.showMessage = chkBackUpMsg->isChecked();
    wanted.path = path;
    wanted.fromDate = startDateText();
    wanted.times = comTimes->currentText();
    try {
        const std::optional<BackupSettings> stored = BackupSettingsStore::load(m_session.db());
        // store runs only when a record was loaded, and is called before the comparison, so an
        // unchanged record is stored again too. The change is logged only when store reports
        // success and the new values differ from the loaded ones.
        if (stored && BackupSettingsStore::store(m_session.db(), wanted) && *stored != wanted)
            writeLog(m_session, BackupSettingsStore::changeText(wanted), LogMessage);
    } catch (const AppError& error) {
        reportError(m_session, error,
                    {QStringLiteral("备份数据窗体保存数据"), QString(), nullptr,
                     ReportVariant::ReportWithoutOffer, true});
        // On failure the window stays open with the user's edits, so saving can be tried again.
        return;
    }
    accept();
}

void frmBackupData::cmdBack_Click() {
    if (refuseJunior(QStringLiteral("只有高级操作员和超级管理员才能备份数据！")))
        return;
    QString target;
    // The loop asks again for a name after a forbidden target or a refused overwrite, and ends
    // only on cancel or on a name that may be written. The dialog starts in the folder from the
    // box when that folder exists.
    for (;;) {
        const QString folder = txtPath->text().trimmed();
        target = FileDialogs::saveFileName(this, QStringLiteral("备份数据"),
                                           isFolder(folder) ? folder : QString(), kBackupFilter);
        if (target.isEmpty())
            return;
        // Without the suffix the restore would not offer the copy among the backups.
        if (QFileInfo(target.trimmed()).suffix().isEmpty())
            target = target.trimmed() + QStringLiteral(".KVB");
        if (BackupEngine::isForbiddenTarget(target)) {
            MessageBox::warning(
                QStringLiteral("“") + target +
                    QStringLiteral("”是系统正在使用的数据文件，不能作为备份文件，请另选文件名！"),
                QStringLiteral("警告"));
            continue;
        }
        // A new file is taken at once; an existing one only after Yes, where No is the default,
        // and a No asks for another name.
        if (!QFile::exists(target.trimmed()) ||
            MessageBox::show(QStringLiteral("备份数据文件已经存在，要覆盖已经存在的文件吗？"),
                             QMessageBox::Yes | QMessageBox::No, MessageBox::Icon::Question,
                             QStringLiteral("覆盖文件"), QMessageBox::No) == QMessageBox::Yes)
            break;
    }
    // The whole window is disabled while the copy runs, so neither the buttons nor the fields can
    // start anything else meanwhile.
    setEnabled(false);
    try {
        BackupEngine::copyDataFile(m_session.db(), target, false, m_session.userName(),
                                   copyWhileEventsRun(ProgressBar));
    } catch (const AppError& error) {
        // After a failed copy the window is enabled again, the error is reported and the window
        // closes.
        setEnabled(true);
        reportError(m_session, error, {QStringLiteral("备份数据"), QString(), nullptr, ReportVariant::Full});
        reject();
        return;
    }
    setEnabled(true);
    // After a successful copy the window stays open for the settings.
    MessageBox::information(BackupEngine::successText(target, false), QStringLiteral("备份数据成功"));
}
