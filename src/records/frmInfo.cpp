// The supplier editor: building the window, its load and its openings.
#include "frmInfo.h"

#include "AppError.h"
#include "ErrorReport.h"
#include "FormWidgets.h"
#include "Help.h"
#include "ListView.h"
#include "MakerLogo.h"
#include "MenuIcons.h"
#include "MessageBox.h"
#include "OptionalDateEdit.h"
#include "SupplierRecord.h"
#include "ToolBarKeys.h"
#include "ToolCommands.h"
#include "WindowGeometry.h"
#include "WindowRules.h"
#include "frmMain.h"
#include "frmShortCut.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTabBar>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// The one editor that exists at a time. The constructor sets it, and the destructor or
// forgetInstance clears it, so loadEditor reuses an open editor instead of making a second.
frmInfo* openEditor = nullptr;

using Tool = frmInfo::ToolCommand;
// The two toolbar buttons, listed in ToolCommand order. The static_assert stops the build unless
// ToolCommands::coversInOrder accepts the table up to Tool::Next.
constexpr ToolCommands::Table<Tool, 2> kToolButtons = {{
    {Tool::Previous, {"Previous", "上一个", "PREVIOUS", "上一个  Alt + <--"}},
    {Tool::Next, {"Next", "下一个", "NEXT", "下一个  Alt + -->"}},
}};
static_assert(ToolCommands::coversInOrder(kToolButtons, Tool::Next));

// A drop-down that also takes typed text. NoInsert keeps typed text out of its item list, so the
// list holds only the loaded choices.
QComboBox* editableList() {
    QComboBox* box = FormWidgets::dropDownList(6);
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    return box;
}

// Each remarks box keeps its scroll bar shown and lets Tab move focus instead of inserting a tab.
QPlainTextEdit* remarksBox() {
    auto* box = new QPlainTextEdit;
    box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    box->setTabChangesFocus(true);
    // The page of the company data sets the window's height; these boxes share what it leaves.
    box->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);
    // With the Ignored vertical policy the box could shrink to nothing; 80 pixels keeps a few
    // lines visible.
    box->setMinimumHeight(80);
    // The box takes at most 10000 characters, as the single-line boxes their own limits.
    QObject::connect(box, &QPlainTextEdit::textChanged, box, [box] {
        constexpr int limit = 10000;
        // characterCount includes the document's closing paragraph separator, hence the minus 1.
        // For example, 10000 typed characters count as 10001 and pass.
        if (box->document()->characterCount() - 1 <= limit)
            return;
        QTextCursor cursor = box->textCursor();
        // The cursor position is kept but clamped. Typing at 9990 in a 10005-character text
        // restores 9990, and pasting at the end leaves the cursor at 10000.
        const int position = qMin(cursor.position(), limit);
        // setPlainText emits textChanged again. That second call finds the text within the limit
        // and returns, so the handler does not loop.
        box->setPlainText(box->toPlainText().left(limit));
        cursor = box->textCursor();
        cursor.setPosition(position);
        box->setTextCursor(cursor);
    });
    return box;
}

QLabel* requiredMark() {
    auto* mark = new QLabel(QStringLiteral("*"));
    mark->setStyleSheet(QStringLiteral("color: red"));
    return mark;
}

QFrame* separator() {
    auto* line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

} // namespace

// A parentless top-level dialog with a fixed size and only a close box. The stepper's main-list
// lookup reads the guarded m_main, so it gives null once the main window is gone.
frmInfo::frmInfo(frmMain& main)
    : QDialog(nullptr, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
    , m_main(&main)
    , m_session(main.session())
    , m_stepper([this]() -> SteppedList* { return m_main.data(); }) {
    setObjectName(QStringLiteral("frmInfo"));
    // Closing deletes the editor, and its destructor then clears openEditor.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("供应商信息"));
    Help::setTopic(this, 301);
    // Set before the widgets are built, so instance() already returns this editor for the rest of
    // construction.
    openEditor = this;
    buildWidgets();
    // The filler asks the main window for class nodes through a guarded pointer, and gets an empty
    // list once that window is gone.
    const QPointer<frmMain> classTree = &main;
    m_filler =
        std::make_unique<SupplierFormFiller>(m_form, m_session, [classTree](QChar kind, int parentNode) {
            return classTree ? classTree->classNodes(kind, parentNode) : QList<frmMain::ClassNode>();
        });
    // The saver works on the same form and the filler's choices, and is given selectTab so it can
    // switch the visible page.
    m_saver = std::make_unique<SupplierFormSaver>(m_form, m_filler->choices(), m_session, this,
                                                  [this](int tab) { selectTab(tab); });
    // Order matters here. The helpers need m_form and lstView, so they come after buildWidgets,
    // and connectHandlers comes after the helpers whose signals it connects.
    m_projects = std::make_unique<SupplierProjectsTab>(lstView, m_session);
    connectHandlers();
    // The main window owns the editor without being its parent, since disabling
    // the main window would disable a child window too.
    connect(&main, &QObject::destroyed, this, [this] { delete this; });
    // A successful save refreshes the main list, and a print request is handed to the main window
    // with the supplier's id.
    connect(this, &frmInfo::supplierSaved, &main, &frmMain::showListKeepingRow);
    connect(this, &frmInfo::printRequested, &main, &frmMain::printSupplierById);
}

// Only clears the slot if it still points here, so a newer editor registered after forgetInstance
// keeps its slot.
frmInfo::~frmInfo() {
    if (openEditor == this)
        openEditor = nullptr;
}

frmInfo* frmInfo::instance() {
    return openEditor;
}

// An open editor is returned as it is, without loadWindow. Only a new editor gets its lists filled
// and its read timer started.
frmInfo* frmInfo::loadEditor(frmMain& main) {
    if (openEditor)
        return openEditor;
    auto* editor = new frmInfo(main);
    editor->loadWindow();
    return editor;
}

void frmInfo::registerSteppedList(SteppedList::Kind kind, std::function<SteppedList*()> lookup) {
    SupplierStepper::registerList(kind, std::move(lookup));
}

// Opens the editor for a new supplier in the main window's current big and small class. The
// toolbar is hidden, and the projects tab is removed.
void frmInfo::addNew(frmMain& owner) {
    frmInfo* editor = loadEditor(owner);
    editor->addSupplier(owner.currBig, owner.currSmall);
    editor->picToolBar->hide();
    // Tabs are matched by their data 4 rather than by index. The loop counts down, so a removal
    // does not shift the indexes still to be visited.
    for (int index = editor->TabStrip1->count() - 1; index >= 0; --index) {
        if (editor->TabStrip1->tabData(index).toInt() == 4)
            editor->TabStrip1->removeTab(index);
    }
    editor->Add_Modify_Flag = 1;
    // The owner is disabled directly, and the editor stays non-modal and is kept above it.
    owner.setEnabled(false);
    editor->m_openedFrom = &owner;
    editor->setWindowModality(Qt::NonModal);
    editor->adjustSize();
    editor->move(onScreenOver(editor, &owner));
    keepAboveOwner(editor, &owner);
    // Focus is given before show, so the name box has the keys as soon as the window appears.
    editor->giveFirstFieldTheKeys();
    editor->show();
}

// Flag 2 means modify and flag 3 means view. Both go through modifySupplier, which loads the row
// and shows the window if it is hidden.
void frmInfo::modify(frmMain& main, qint64 id) {
    frmInfo* editor = loadEditor(main);
    editor->Add_Modify_Flag = 2;
    editor->modifySupplier(id, SteppedList::Kind::MainList);
}

void frmInfo::viewSupplier(frmMain& main, qint64 id, SteppedList::Kind from) {
    // Ids of 0 or below are refused before any editor is created.
    if (id <= 0) {
        MessageBox::error(QStringLiteral("参数错误，找不到该供应商信息。"));
        return;
    }
    frmInfo* editor = loadEditor(main);
    editor->Add_Modify_Flag = 3;
    // The controls are locked before the load, so the fill lands in read-only controls.
    editor->lockForViewing();
    editor->modifySupplier(id, from);
}

void frmInfo::buildWidgets() {
    TabStrip1 = new QTabBar;
    TabStrip1->setObjectName(QStringLiteral("TabStrip1"));
    TabStrip1->setExpanding(false);
    TabStrip1->setDrawBase(false);
    const QStringList captions = {QStringLiteral("基本信息"), QStringLiteral("类 / 属性"),
                                  QStringLiteral("备注信息"), QStringLiteral("参与项目")};
    // Each tab carries its page number 1 to 4 as data. Tabs are found by that data, which still
    // works after addNew removes tab 4.
    for (int tab = 1; tab <= 4; ++tab) {
        TabStrip1->addTab(captions.at(tab - 1));
        TabStrip1->setTabData(tab - 1, tab);
    }

    picToolBar = new QWidget;
    picToolBar->setObjectName(QStringLiteral("picToolBar"));
    Toolbar1 = new QToolBar(picToolBar);
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    Toolbar1->setIconSize(QSize(16, 16));
    Toolbar1->setToolButtonStyle(Qt::ToolButtonIconOnly);
    ToolBarKeys::reachByTab(Toolbar1);
    // addButtons returns the created actions by command. The two kept here are enabled or disabled
    // for stepping.
    const auto buttons = ToolCommands::addButtons(
        Toolbar1, kToolButtons, this, [this](ToolCommand command) { Toolbar1_ButtonClick(command); });
    btnPrevious = buttons[ToolCommand::Previous];
    btnNext = buttons[ToolCommand::Next];
    auto* toolbarLayout = new QHBoxLayout(picToolBar);
    toolbarLayout->setContentsMargins(0, 0, 0, 0);
    toolbarLayout->addWidget(Toolbar1);

    // fme is indexed 1 to 4 to match the tab data; index 0 is not set here.
    m_pages = new QStackedWidget;
    m_form.fme[1] = buildBasicPage();
    m_form.fme[2] = buildClassPage();
    m_form.fme[3] = buildRemarksPage();
    m_form.fme[4] = buildProjectsPage();
    for (int page = 1; page <= 4; ++page) {
        m_form.fme[size_t(page)]->setObjectName(QStringLiteral("fme(%1)").arg(page));
        m_pages->addWidget(m_form.fme[size_t(page)]);
    }

    cmdOk = new QPushButton(QStringLiteral(" 确 定(&O)"));
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    // OK is the default button, pressed by Enter. With autoDefault off, a focused button does not
    // take that role from it.
    cmdOk->setDefault(true);
    cmdOk->setAutoDefault(false);
    cmdCancel = new QPushButton(QStringLiteral(" 取 消(&C)"));
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setAutoDefault(false);

    auto* top = new QHBoxLayout;
    top->setContentsMargins(0, 0, 0, 0);
    top->addWidget(TabStrip1);
    top->addStretch(1);
    top->addWidget(picToolBar);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(makerLogo());
    bottom->addStretch(1);
    bottom->addWidget(cmdOk);
    bottom->addWidget(cmdCancel);

    auto* layout = new QVBoxLayout(this);
    // SetFixedSize sizes the window to the layout's size hint, so it follows the content and
    // cannot be resized by the user.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addLayout(top);
    layout->addWidget(separator());
    layout->addWidget(m_pages);
    layout->addWidget(separator());
    layout->addLayout(bottom);
    // Called last, once every form control exists.
    m_form.nameControls();
}

// The company data page: a four-column grid of label and box pairs. Columns 1 and 3 take the spare
// width.
QWidget* frmInfo::buildBasicPage() {
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    grid->setContentsMargins(4, 6, 4, 6);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(5);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);

    m_form.txtName = FormWidgets::lineEdit(60);
    m_form.lblName =
        FormWidgets::fieldLabel(QStringLiteral("名称<span style=\"color:red\">*</span>"), m_form.txtName);
    m_form.lblName->setTextFormat(Qt::RichText); // our own caption, with the red mark of a required field
    m_form.txtCode = FormWidgets::lineEdit(30);
    m_form.comEnabled = FormWidgets::dropDownList(6);
    m_form.foundDate = new OptionalDateEdit;
    m_form.comStar = FormWidgets::dropDownList(6);
    m_form.lblStar = FormWidgets::fieldLabel(QStringLiteral("星级"), m_form.comStar);
    m_form.comProvince = FormWidgets::dropDownList(6);
    m_form.comCity = FormWidgets::dropDownList(6);
    m_form.comCopProperty = editableList();
    m_form.txtMoney = FormWidgets::lineEdit(18);
    m_form.txtMoney->setMinimumWidth(60);
    m_form.comMoneyType = FormWidgets::dropDownList(6);
    m_form.comMoneyType->setMinimumContentsLength(4);
    m_form.txtZhuCeHao = FormWidgets::lineEdit(50);
    m_form.txtTaxNo = FormWidgets::lineEdit(50);
    m_form.txtBank = FormWidgets::lineEdit(30);
    m_form.txtBankAccount = FormWidgets::lineEdit(50);
    m_form.txtCopoPerson = FormWidgets::lineEdit(5);
    m_form.comCopoPersonDuty = editableList();
    m_form.txtChairman = FormWidgets::lineEdit(5);
    m_form.txtZip = FormWidgets::lineEdit(6);
    m_form.txtAddress = FormWidgets::lineEdit(50);
    m_form.txtTel1 = FormWidgets::lineEdit(20);
    m_form.txtFax1 = FormWidgets::lineEdit(20);
    m_form.txtHttp = FormWidgets::lineEdit(60);
    m_form.txtContactPerson = FormWidgets::lineEdit(10);
    m_form.comContactPersonDuty = editableList();
    m_form.txtTel2 = FormWidgets::lineEdit(40);
    m_form.txtMobile = FormWidgets::lineEdit(40);
    m_form.txtFax2 = FormWidgets::lineEdit(40);
    m_form.txtEmail = FormWidgets::lineEdit(80);
    // Custom fields are indexed 1 to 6, and their labels start with no text.
    for (int i = 1; i <= 6; ++i) {
        m_form.txtU[size_t(i)] = FormWidgets::lineEdit(25);
        m_form.lblU[size_t(i)] = FormWidgets::fieldLabel(QString(), m_form.txtU[size_t(i)]);
        m_form.lblU[size_t(i)]->setToolTip(
            QStringLiteral("鼠标双击 或 到“工具”-“参数设置”中设置该自定义字段的名称"));
    }

    auto* money = new QHBoxLayout;
    money->setSpacing(3);
    money->addWidget(m_form.txtMoney, 1);
    money->addWidget(new QLabel(QStringLiteral("万")));
    money->addWidget(m_form.comMoneyType, 1);

    int row = 0;
    // pair fills one row with two label and box pairs in columns 0-1 and 2-3. whole stretches one
    // box over columns 1 to 3. Both advance row.
    auto pair = [&](const QString& left, QWidget* leftBox, const QString& right, QWidget* rightBox) {
        grid->addWidget(FormWidgets::fieldLabel(left, leftBox), row, 0);
        grid->addWidget(leftBox, row, 1);
        grid->addWidget(FormWidgets::fieldLabel(right, rightBox), row, 2);
        grid->addWidget(rightBox, row, 3);
        ++row;
    };
    auto whole = [&](const QString& left, QWidget* box) {
        grid->addWidget(FormWidgets::fieldLabel(left, box), row, 0);
        grid->addWidget(box, row, 1, 1, 3);
        ++row;
    };
    grid->addWidget(m_form.lblName, row, 0);
    grid->addWidget(m_form.txtName, row, 1, 1, 3);
    ++row;
    pair(QStringLiteral("代码"), m_form.txtCode, QStringLiteral("状态"), m_form.comEnabled);
    grid->addWidget(FormWidgets::fieldLabel(QStringLiteral("成立日期"), m_form.foundDate), row, 0);
    grid->addWidget(m_form.foundDate, row, 1);
    grid->addWidget(m_form.lblStar, row, 2);
    grid->addWidget(m_form.comStar, row, 3);
    ++row;
    pair(QStringLiteral("所在省份"), m_form.comProvince, QStringLiteral("所在城市"), m_form.comCity);
    grid->addWidget(FormWidgets::fieldLabel(QStringLiteral("企业性质"), m_form.comCopProperty), row, 0);
    grid->addWidget(m_form.comCopProperty, row, 1);
    grid->addWidget(FormWidgets::fieldLabel(QStringLiteral("注册资金"), m_form.txtMoney), row, 2);
    grid->addLayout(money, row, 3);
    ++row;
    pair(QStringLiteral("营业执照号"), m_form.txtZhuCeHao, QStringLiteral("税务登记证"), m_form.txtTaxNo);
    pair(QStringLiteral("开户银行"), m_form.txtBank, QStringLiteral("银行账号"), m_form.txtBankAccount);
    pair(QStringLiteral("法人代表"), m_form.txtCopoPerson, QStringLiteral("法人职务"),
         m_form.comCopoPersonDuty);
    pair(QStringLiteral("董事长"), m_form.txtChairman, QStringLiteral("邮政编码"), m_form.txtZip);
    whole(QStringLiteral("公司地址"), m_form.txtAddress);
    pair(QStringLiteral("公司电话"), m_form.txtTel1, QStringLiteral("公司传真"), m_form.txtFax1);
    whole(QStringLiteral("公司网址"), m_form.txtHttp);
    pair(QStringLiteral("联系人"), m_form.txtContactPerson, QStringLiteral("联系人职务"),
         m_form.comContactPersonDuty);
    pair(QStringLiteral("联系人电话"), m_form.txtTel2, QStringLiteral("联系人手机"), m_form.txtMobile);
    pair(QStringLiteral("联系人传真"), m_form.txtFax2, QStringLiteral("联系人邮箱"), m_form.txtEmail);
    // Custom fields go two per row: 1-2, 3-4 and 5-6.
    for (int i = 1; i <= 6; i += 2) {
        grid->addWidget(m_form.lblU[size_t(i)], row, 0);
        grid->addWidget(m_form.txtU[size_t(i)], row, 1);
        grid->addWidget(m_form.lblU[size_t(i + 1)], row, 2);
        grid->addWidget(m_form.txtU[size_t(i + 1)], row, 3);
        ++row;
    }
    // The stretch row after the last field takes any spare height, keeping the fields at the top.
    grid->setRowStretch(row, 1);
    return page;
}

// The class page: big and small class side by side, then six property lists in two columns.
QWidget* frmInfo::buildClassPage() {
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    grid->setContentsMargins(8, 10, 8, 8);
    grid->setHorizontalSpacing(16);
    grid->setVerticalSpacing(4);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);

    m_form.comBigClass = FormWidgets::dropDownList(6);
    m_form.comSmallClass = FormWidgets::dropDownList(6);
    auto* bigLabel = new QHBoxLayout;
    bigLabel->setSpacing(0);
    auto* bigCaption = new QLabel(QStringLiteral("大类(&B)"));
    bigCaption->setBuddy(m_form.comBigClass);
    bigLabel->addWidget(bigCaption);
    bigLabel->addWidget(requiredMark());
    bigLabel->addStretch(1);
    auto* smallCaption = new QLabel(QStringLiteral("小类(&S)"));
    smallCaption->setBuddy(m_form.comSmallClass);
    grid->addLayout(bigLabel, 0, 0);
    grid->addWidget(m_form.comBigClass, 1, 0);
    grid->addWidget(smallCaption, 0, 1);
    grid->addWidget(m_form.comSmallClass, 1, 1);
    grid->setRowMinimumHeight(2, 12);

    for (int i = 1; i <= 6; ++i) {
        m_form.comPro[size_t(i)] = FormWidgets::dropDownList(6);
        m_form.lblPro[size_t(i)] = new QLabel;
        m_form.lblPro[size_t(i)]->setTextFormat(Qt::PlainText);
        m_form.lblPro[size_t(i)]->setBuddy(m_form.comPro[size_t(i)]);
        m_form.lblPro[size_t(i)]->setToolTip(
            QStringLiteral("鼠标双击改变属性名称 ；主界面“工具”-“参数设置”中设置属性名称、增加或修改属性值"));
        // Each property takes three grid rows: label, box and an 8-pixel gap. Property 1 gets rows
        // 3-5 in column 0 and property 2 the same rows in column 1. Property 3 gets rows 6-8 and
        // property 5 rows 9-11. Rows 0 to 2 hold the classes and their gap, and row 12 takes spare
        // height.
        const int row = 3 + (i - 1) / 2 * 3;
        const int column = (i - 1) % 2;
        grid->addWidget(m_form.lblPro[size_t(i)], row, column);
        grid->addWidget(m_form.comPro[size_t(i)], row + 1, column);
        grid->setRowMinimumHeight(row + 2, 8);
    }
    grid->setRowStretch(12, 1);
    return page;
}

// Three remarks boxes, each under a label that moves focus to it, share the page's height equally.
QWidget* frmInfo::buildRemarksPage() {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(4, 6, 4, 6);
    m_form.txtIntroduce = remarksBox();
    m_form.txtBound = remarksBox();
    m_form.txtMemo = remarksBox();
    const std::pair<QString, QPlainTextEdit*> boxes[] = {{QStringLiteral("简介(&I)"), m_form.txtIntroduce},
                                                         {QStringLiteral("经营范围(&B)"), m_form.txtBound},
                                                         {QStringLiteral("备注信息(&M)"), m_form.txtMemo}};
    for (const auto& [caption, box] : boxes) {
        auto* label = new QLabel(caption);
        label->setBuddy(box);
        layout->addWidget(label);
        layout->addWidget(box, 1);
    }
    return page;
}

QWidget* frmInfo::buildProjectsPage() {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(4, 6, 4, 6);
    auto* list = new ListView;
    lstView = list;
    lstView->setObjectName(QStringLiteral("lstView"));
    lstView->setSelectionMode(QAbstractItemView::SingleSelection);
    lstView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lstView->header()->setSectionsClickable(false);
    // The Ignored vertical policy lets the list take what the company page leaves, like the
    // remarks boxes; 120 pixels keeps some rows visible.
    lstView->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);
    lstView->setMinimumHeight(120);
    const struct {
        const char* caption;
        int twips;
        int alignment;
    } columns[] = {{"项目编号", 1700, 0}, {"项目名称", 3600, 0}, {"归档", 600, 2},     {"评标地点", 3000, 0},
                   {"评标时间", 1700, 0}, {"抽签人", 1200, 0},   {"抽签时间", 1900, 2}};
    // Widths are given in twips and divided by 15 for pixels, so 1700 gives a 113-pixel column.
    for (const auto& column : columns)
        list->addColumn(
            {QString(), QString::fromUtf8(column.caption), column.twips / 15, column.alignment, 0});

    auto* caption = new QHBoxLayout;
    auto* picture = new QLabel;
    picture->setPixmap(MenuIcons::icon(QStringLiteral("HISTORY")).pixmap(16, 16));
    auto* label = new QLabel(QStringLiteral("该供应商参与的项目列表(&J):"));
    label->setBuddy(lstView);
    caption->addWidget(picture);
    caption->addWidget(label);
    caption->addStretch(1);
    layout->addLayout(caption);
    layout->addWidget(lstView, 1);
    return page;
}

void frmInfo::connectHandlers() {
    connect(m_filler.get(), &SupplierFormFiller::modified, this, &frmInfo::setModified);
    connect(m_filler.get(), &SupplierFormFiller::classChanged, this, &frmInfo::refreshCaption);
    connect(m_filler.get(), &SupplierFormFiller::pausedChanged, this, &frmInfo::showPaused);
    connect(TabStrip1, &QTabBar::currentChanged, this, &frmInfo::TabStrip1_Click);
    connect(cmdOk, &QPushButton::clicked, this, &frmInfo::cmdOk_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmInfo::cmdCancel_Click);

    // A single-shot 10 ms timer. loadWindow starts it, so it fires only after control returns to
    // the event loop, after the caller has loaded the record or chosen the classes.
    tmrRead.setSingleShot(true);
    tmrRead.setInterval(10);
    connect(&tmrRead, &QTimer::timeout, this, &frmInfo::tmrRead_Timer);

    // The two shortcut handlers act on whichever property and custom field currPro and currU hold
    // when they fire.
    frmShortCut::instance().setHandler(QStringLiteral("m_editProName"), this,
                                       [this] { lblPro_DblClick(currPro); });
    frmShortCut::instance().setHandler(QStringLiteral("m_editUName"), this, [this] { lblU_DblClick(currU); });
    // Keyboard preview: the window sees every key before the focused control.
    WindowRules::previewEvents(this);
}

void frmInfo::loadWindow() {
    // If fillLists throws, the error is reported, the first tab is not selected and the read timer
    // never starts.
    try {
        setWindowIcon(MenuIcons::icon(QStringLiteral("SUPPLIER")));
        m_filler->fillLists();
        selectTab(1);
        tmrRead.start();
    } catch (const AppError& error) {
        reportError(m_session, error,
                    {QStringLiteral("供应商信息-窗体装载"), QString(), nullptr, ReportVariant::Full});
    }
}

void frmInfo::lockForViewing() {
    m_locked = true;
    // Read-only boxes take the main window's window colour while it exists, otherwise this
    // dialog's own.
    QColor back = palette().color(QPalette::Window);
    if (m_main)
        back = m_main->palette().color(QPalette::Window);
    auto paint = [back](QWidget* control) {
        QPalette colours = control->palette();
        colours.setColor(QPalette::Base, back);
        control->setPalette(colours);
    };
    for (QLineEdit* box : findChildren<QLineEdit*>()) {
        box->setReadOnly(true);
        paint(box);
    }
    for (QPlainTextEdit* box : findChildren<QPlainTextEdit*>()) {
        box->setReadOnly(true);
        paint(box);
    }
    for (QComboBox* box : findChildren<QComboBox*>()) {
        paint(box);
        // A drop-down list draws its face with the button colour.
        QPalette colours = box->palette();
        colours.setColor(QPalette::Button, back);
        box->setPalette(colours);
        // Combo boxes are not disabled; only their colours and focus policy change.
        box->setFocusPolicy(Qt::TabFocus);
    }
    cmdOk->setText(QStringLiteral(" 打 印(&P)"));
    // The date box is the one control disabled outright.
    m_form.foundDate->setEnabled(false);
}

void frmInfo::forgetInstance() {
    if (openEditor == this)
        openEditor = nullptr;
}

// For an editor that was never shown. The slot is freed at once, so the next open creates a new
// editor, and deletion waits until control returns to the event loop.
void frmInfo::discard() {
    forgetInstance();
    deleteLater();
}

void frmInfo::selectTab(int tab) {
    for (int index = 0; index < TabStrip1->count(); ++index) {
        if (TabStrip1->tabData(index).toInt() == tab) {
            // Signals are blocked, so the page switch runs once through the direct TabStrip1_Click
            // call below, even when the index does not change.
            const QSignalBlocker blocker(TabStrip1);
            TabStrip1->setCurrentIndex(index);
        }
    }
    TabStrip1_Click();
}

int frmInfo::currentTab() const {
    return TabStrip1->tabData(TabStrip1->currentIndex()).toInt();
}

void frmInfo::TabStrip1_Click() {
    const int tab = currentTab();
    // With no current tab the index is -1 and its data reads as 0, so nothing changes.
    if (tab < 1 || tab > 4)
        return;
    m_pages->setCurrentWidget(m_form.fme[size_t(tab)]);
    if (tab == 2)
        m_form.comBigClass->setFocus();
    else if (tab == 3)
        m_form.txtIntroduce->setFocus();
}

// Only the company data page has a first field to focus.
void frmInfo::giveFirstFieldTheKeys() {
    // Typing goes into the name at once, not into the tab strip that comes first in the tab order.
    if (currentTab() == 1)
        m_form.txtName->setFocus();
}

void frmInfo::setModified() {
    modifyFlag = true;
}

// A paused supplier shows the theme's warning icon as the window icon.
void frmInfo::showPaused(bool paused) {
    setWindowIcon(paused ? QIcon::fromTheme(QStringLiteral("dialog-warning"))
                         : MenuIcons::icon(QStringLiteral("SUPPLIER")));
}

// For example, modifying supplier 12 in classes A and B gives "供应商信息[ID=12] - 『A』 - 『B』". With no
// small class the last part is left out.
void frmInfo::refreshCaption() {
    QString caption = Add_Modify_Flag == 1 ? QStringLiteral("增加供应商") : QStringLiteral("供应商信息");
    caption += supplierID != 0 ? QStringLiteral("[ID=%1] - ").arg(supplierID) : QStringLiteral(" - ");
    caption += QStringLiteral("『") + m_form.comBigClass->currentText() + QStringLiteral("』");
    if (!m_form.comSmallClass->currentText().isEmpty())
        caption += QStringLiteral(" - 『") + m_form.comSmallClass->currentText() + QStringLiteral("』");
    setWindowTitle(caption);
}

// Recent lists are read only when adding or modifying, not when viewing. Clearing modifyFlag
// afterwards drops the changes reported by the fill that ran before the timer fired, so only the
// user's edits count.
void frmInfo::tmrRead_Timer() {
    tmrRead.stop();
    try {
        if (Add_Modify_Flag == 1 || Add_Modify_Flag == 2)
            m_filler->fillRecentLists();
    } catch (const AppError& error) {
        reportError(m_session, error,
                    {QStringLiteral("供应商信息-窗体装载"), QString(), nullptr, ReportVariant::Full});
    }
    modifyFlag = false;
}

void frmInfo::addSupplier(qint64 bigClass, qint64 smallClass) {
    supplierID = 0;
    Add_Modify_Flag = 1;
    m_filler->chooseClasses(bigClass, smallClass);
}

// Used both for the first load and for each step. The source is set before the step buttons are
// enabled, so they read the right list.
void frmInfo::modifySupplier(qint64 ID, SteppedList::Kind from) {
    supplierID = ID;
    m_stepper.setSource(from);
    try {
        const RecordSet row = SupplierRecord::row(m_session.db(), ID);
        if (row.isEmpty()) {
            MessageBox::show(QStringLiteral("没有找到该供应商的信息。"), QMessageBox::Ok,
                             MessageBox::Icon::Critical, QStringLiteral("错误"));
            // An editor not yet shown is thrown away; one already shown stays open.
            if (!isVisible())
                discard();
            return;
        }
        enableStepButtons();
        m_filler->fillControls(row);
        refreshCaption();
        // The main window's enabled state is recorded only before the first showing. A later step
        // would find it already disabled.
        if (frmMain* main = m_main) {
            if (!isVisible())
                m_mainWasEnabled = main->isEnabled();
            main->setEnabled(false);
        }
        showProjects();
        if (!isVisible()) {
            // The window that had the keys before the editor opened; it may be null.
            m_openedFrom = QApplication::activeWindow();
            // Application-modal when opened to modify or view, unlike addNew, which disables its
            // owner and stays non-modal.
            setWindowModality(Qt::ApplicationModal);
            adjustSize();
            frmMain* main = m_main;
            if (main)
                move(onScreenOver(this, main));
            // Kept above the window it was opened from; the main window when no window had the keys.
            if (QWidget* owner = m_openedFrom ? m_openedFrom.data() : main)
                keepAboveOwner(this, owner);
            giveFirstFieldTheKeys();
            show();
        }
    } catch (const AppError& error) {
        reportError(m_session, error,
                    {QStringLiteral("供应商信息--浏览/修改供应商"), QString(), nullptr, ReportVariant::Full});
        // Closed as by its close box, without asking about a half-made fill.
        modifyFlag = false;
        // A shown editor goes through close(). A hidden one restores the main window's enabled
        // state itself and is then discarded.
        if (isVisible()) {
            close();
        } else {
            if (m_main && m_mainWasEnabled)
                m_main->setEnabled(true);
            discard();
        }
    }
}

void frmInfo::enableStepButtons() {
    m_stepper.enableButtons(btnPrevious, btnNext);
}

// Grid lines and hot tracking follow the main window's checked commands; without the main window
// both stay off.
void frmInfo::showProjects() {
    bool hotTracking = false;
    bool gridLines = false;
    if (frmMain* main = m_main) {
        if (QAction* hot = main->command(frmMain::Command::Hot))
            hotTracking = hot->isChecked();
        if (QAction* grid = main->command(frmMain::Command::GridLines))
            gridLines = grid->isChecked();
    }
    // A new supplier, flag 1, passes id 0, so the projects list stays empty.
    m_projects->show(Add_Modify_Flag != 1 ? supplierID : 0, gridLines, hotTracking);
}
