// The draw window: building its pages, its load, the class and region
// cascades and the look of ticked conditions.
#include "frmRand2.h"

#include "AppError.h"
#include "AppState.h"
#include "ChoiceList.h"
#include "ControlName.h"
#include "ErrorReport.h"
#include "MakerLogo.h"
#include "MenuIcons.h"
#include "PropertyValueStore.h"
#include "PublicSettingsStore.h"
#include "RegionStore.h"
#include "RememberedValueStore.h"
#include "SupplierDrawIndex.h"
#include "SupplierSearchIndex.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

namespace {

// The one draw window that instance() returns. Each constructor sets it, and the destructor clears
// it only while it still points at that window. It is null when none is open.
frmRand2* openWindow = nullptr;

// The first entry of most choice lists, paired with id 0, for a condition left open.
const QString kIgnore = QStringLiteral("==忽略==");

// Numerals one to six for the captions of custom fields and properties 1 to 6.
const char* const kNumbers[] = {"一", "二", "三", "四", "五", "六"};

// A white, bold, centred heading on the given background colour, placed over each page.
QLabel* banner(const QString& text, const QString& colour) {
    auto* label = new QLabel(text);
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(
        QStringLiteral("color: white; background: %1; font-weight: bold; padding: 3px;").arg(colour));
    return label;
}

// The width comes from eight characters, not from the entries, so a long list does not widen the
// fixed-size dialog.
QComboBox* dropDownList() {
    auto* box = new QComboBox;
    box->setMinimumContentsLength(8);
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    return box;
}

QLineEdit* textBox(int maxLength) {
    auto* box = new QLineEdit;
    box->setMaxLength(maxLength);
    return box;
}

} // namespace

int frmRand2::rollStep = 0;

// Builds pages 0 and 1 for the two condition sides and page 2 for the hints, in tab order, so a
// tab index is a page index. Naming and connecting need every control built. loadWindow runs last,
// so its fills already reach the connected cascades.
frmRand2::frmRand2(QWidget* owner, const Session& session, const DrawHost& host, DrawMode mode,
                   const QString& project)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                         Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
    , m_session(session)
    , m_host(host)
    , m_mode(mode)
    , reRndNo(project) {
    setObjectName(QStringLiteral("frmRand2"));
    setWindowTitle(QStringLiteral("随机抽签"));
    setWindowIcon(MenuIcons::icon(QStringLiteral("RND")));
    openWindow = this;

    m_pages = new QStackedWidget;
    for (int side = 0; side < 2; ++side)
        m_pages->addWidget(buildConditionPage(side));
    m_pages->addWidget(buildHintPage());
    TabStrip1 = new QTabBar;
    TabStrip1->setObjectName(QStringLiteral("TabStrip1"));
    for (const char* caption : {"符 合", "回 避", "使用提示"})
        TabStrip1->addTab(QString::fromUtf8(caption));
    cmdView = new QPushButton(QStringLiteral("查看条件"));
    cmdView->setFlat(true);
    cmdView->setAutoDefault(false);
    txtNum = new QLineEdit;
    txtNum->setObjectName(QStringLiteral("txtNum"));
    txtNum->setMaxLength(2);
    txtNum->setAlignment(Qt::AlignCenter);
    txtNum->setFixedWidth(48);
    QFont bold = txtNum->font();
    bold.setBold(true);
    txtNum->setFont(bold);
    auto* numberLabel = new QLabel(QStringLiteral("抽取数量(&N)"));
    numberLabel->setBuddy(txtNum);
    cmdOK = new QPushButton(QStringLiteral(" 确 定(&O)"));
    cmdCancel = new QPushButton(QStringLiteral(" 取 消(&C)"));
    cmdCancel->setAutoDefault(false);

    // What the condition state shows below the pages; the rolling state hides it.
    m_conditionBar = new QWidget;
    auto* separator = new QFrame;
    separator->setFrameShape(QFrame::HLine);
    separator->setFrameShadow(QFrame::Sunken);
    auto* tabRow = new QHBoxLayout;
    tabRow->addWidget(TabStrip1);
    tabRow->addStretch();
    tabRow->addWidget(cmdView);
    auto* buttonRow = new QHBoxLayout;
    buttonRow->addStretch();
    buttonRow->addWidget(numberLabel);
    buttonRow->addWidget(txtNum);
    buttonRow->addSpacing(16);
    buttonRow->addWidget(cmdOK);
    buttonRow->addWidget(cmdCancel);
    auto* barLayout = new QVBoxLayout(m_conditionBar);
    barLayout->setContentsMargins(0, 0, 0, 0);
    barLayout->addWidget(separator);
    barLayout->addLayout(tabRow);
    barLayout->addLayout(buttonRow);

    // The rolling frame stays hidden until the rolling state; the conditions show first.
    Frame1 = buildRollingFrame();
    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(m_pages);
    layout->addWidget(Frame1);
    layout->addWidget(m_conditionBar);
    layout->addWidget(makerLogo(), 0, Qt::AlignLeft);
    Frame1->setVisible(false);

    // Enter presses OK, or Stop while the names roll (see showRollingState);
    // set once the buttons have their dialog.
    cmdStop->setAutoDefault(false);
    cmdOK->setDefault(true);

    Timer1.setObjectName(QStringLiteral("Timer1"));
    tmrCloseMe.setObjectName(QStringLiteral("tmrCloseMe"));
    // Timer1 ticks every 120 ms once started; tmrCloseMe fires once, 50 ms after it is started.
    Timer1.setInterval(120);
    tmrCloseMe.setInterval(50);
    tmrCloseMe.setSingleShot(true);
    // After a saved draw the operator goes on to the project list.
    connect(&tmrCloseMe, &QTimer::timeout, this, &frmRand2::reject);
    nameAllControls();
    connectHandlers();
    loadWindow();
}

void frmRand2::nameAllControls() {
    nameControls({{cmdView, "cmdView"},
                  {cmdOK, "cmdOK"},
                  {cmdCancel, "cmdCancel"},
                  {chkShow, "chkShow"},
                  {cmdStop, "cmdStop"}});
    // Each pair holds a reference to the member array, so naming works on the controls themselves.
    const std::pair<const std::array<QCheckBox*, 2>&, const char*> checks[] = {
        {chkBigClass, "chkBigClass"}, {chkSmallClass, "chkSmallClass"},
        {chkProvince, "chkProvince"}, {chkCity, "chkCity"},
        {chkStar, "chkStar"},         {chkCopProperty, "chkCopProperty"},
        {chkMoney, "chkMoney"},       {chkIntroduce, "chkIntroduce"},
        {chkBound, "chkBound"},       {chkMemo, "chkMemo"}};
    for (const auto& [controls, name] : checks)
        nameControlArray(controls, name);
    const std::pair<const std::array<QComboBox*, 2>&, const char*> lists[] = {
        {comBigClass, "comBigClass"},  {comSmallClass, "comSmallClass"},
        {comProvince, "comProvince"},  {comCity, "comCity"},
        {comStar, "comStar"},          {comCopProperty, "comCopProperty"},
        {comMoneyType, "comMoneyType"}};
    for (const auto& [controls, name] : lists)
        nameControlArray(controls, name);
    const std::pair<const std::array<QLineEdit*, 2>&, const char*> boxes[] = {{txtMoney, "txtMoney"},
                                                                              {txtMoney2, "txtMoney2"},
                                                                              {txtIntroduce, "txtIntroduce"},
                                                                              {txtBound, "txtBound"},
                                                                              {txtMemo, "txtMemo"}};
    for (const auto& [controls, name] : boxes)
        nameControlArray(controls, name);
    nameControlArray(chkU, "chkU");
    nameControlArray(chkPro, "chkPro");
    nameControlArray(txtU, "txtU");
    nameControlArray(comPro, "comPro");
}

frmRand2::~frmRand2() {
    // A newer window may already have replaced the pointer; only its own entry is cleared.
    if (openWindow == this)
        openWindow = nullptr;
}

frmRand2* frmRand2::instance() {
    return openWindow;
}

// Builds one side's conditions: side 0 the matching ones under a green banner, side 1 the avoided
// ones under a dark red one. Each control is element side of its two-element array. Pairs of a
// tick and its input sit in grid columns 0–1 and 2–3, and the three text conditions span columns 1
// to 3.
QWidget* frmRand2::buildConditionPage(int side) {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("fme(%1)").arg(side));
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(4);
    // Places a tick and its inputs, a single widget directly or several in one row. It records the
    // inputs under the tick so applyTickLook colours them.
    auto condition = [this, grid](QCheckBox*& box, const QString& caption, QList<QWidget*> inputs, int row,
                                  int column, int span = 1) {
        box = new QCheckBox(caption);
        grid->addWidget(box, row, column);
        if (inputs.size() == 1) {
            grid->addWidget(inputs.first(), row, column + 1, 1, span);
        } else {
            auto* holder = new QHBoxLayout;
            for (QWidget* input : inputs)
                holder->addWidget(input);
            grid->addLayout(holder, row, column + 1, 1, span);
        }
        m_inputsOfBox.insert(box, inputs);
    };

    comBigClass[size_t(side)] = dropDownList();
    comSmallClass[size_t(side)] = dropDownList();
    comProvince[size_t(side)] = dropDownList();
    comCity[size_t(side)] = dropDownList();
    comStar[size_t(side)] = dropDownList();
    comCopProperty[size_t(side)] = dropDownList();
    // Editable so a nature can be typed. NoInsert keeps typed text out of the list, and the text
    // is capped at 50 characters.
    comCopProperty[size_t(side)]->setEditable(true);
    comCopProperty[size_t(side)]->setInsertPolicy(QComboBox::NoInsert);
    comCopProperty[size_t(side)]->lineEdit()->setMaxLength(50);
    comMoneyType[size_t(side)] = dropDownList();
    comMoneyType[size_t(side)]->setMinimumContentsLength(4);
    txtMoney[size_t(side)] = textBox(18);
    txtMoney2[size_t(side)] = textBox(18);
    for (QLineEdit* bound : {txtMoney[size_t(side)], txtMoney2[size_t(side)]}) {
        bound->setAlignment(Qt::AlignRight);
        bound->setMinimumWidth(60);
    }
    txtIntroduce[size_t(side)] = textBox(1000);
    txtBound[size_t(side)] = textBox(1000);
    txtMemo[size_t(side)] = textBox(1000);

    condition(chkBigClass[size_t(side)], QStringLiteral("大类"), {comBigClass[size_t(side)]}, 0, 0);
    condition(chkSmallClass[size_t(side)], QStringLiteral("小类"), {comSmallClass[size_t(side)]}, 0, 2);
    condition(chkProvince[size_t(side)], QStringLiteral("所在省份"), {comProvince[size_t(side)]}, 1, 0);
    condition(chkCity[size_t(side)], QStringLiteral("所在城市"), {comCity[size_t(side)]}, 1, 2);
    condition(chkStar[size_t(side)], QStringLiteral("星级"), {comStar[size_t(side)]}, 2, 0);
    condition(chkCopProperty[size_t(side)], QStringLiteral("企业性质"), {comCopProperty[size_t(side)]}, 2, 2);
    auto* tilde = new QLabel(QStringLiteral("～"));
    auto* tenThousand = new QLabel(QStringLiteral("万"));
    condition(chkMoney[size_t(side)], QStringLiteral("注册资金"),
              {txtMoney[size_t(side)], tilde, txtMoney2[size_t(side)], tenThousand}, 3, 0);
    grid->addWidget(comMoneyType[size_t(side)], 3, 3);
    // Replaces the four inputs recorded above. The two labels drop out of the tick's look, and the
    // money-type list in column 3 joins it.
    m_inputsOfBox[chkMoney[size_t(side)]] = {txtMoney[size_t(side)], txtMoney2[size_t(side)],
                                             comMoneyType[size_t(side)]};
    for (int k = 1; k <= 6; ++k) {
        // Side 0 uses elements 1 to 6 and side 1 elements 7 to 12; element 0 is not used here. For
        // k = 3, row is 1 and column is 0, so the custom field sits on grid row 5 and the property
        // on row 8.
        const size_t element = size_t(k + side * 6);
        txtU[element] = textBox(25);
        comPro[element] = dropDownList();
        const int row = (k - 1) / 2;
        const int column = (k - 1) % 2 * 2;
        condition(chkU[element], QStringLiteral("自定义") + QString::fromUtf8(kNumbers[k - 1]),
                  {txtU[element]}, 4 + row, column);
        condition(chkPro[element], QStringLiteral("属性") + QString::fromUtf8(kNumbers[k - 1]),
                  {comPro[element]}, 7 + row, column);
    }
    condition(chkIntroduce[size_t(side)], QStringLiteral("企业简介"), {txtIntroduce[size_t(side)]}, 10, 0, 3);
    condition(chkBound[size_t(side)], QStringLiteral("经营范围"), {txtBound[size_t(side)]}, 11, 0, 3);
    condition(chkMemo[size_t(side)], QStringLiteral("备注"), {txtMemo[size_t(side)]}, 12, 0, 3);
    // Only the input columns take extra width.
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);

    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(side == 0 ? banner(QStringLiteral("符 合"), QStringLiteral("green"))
                                : banner(QStringLiteral("回 避"), QStringLiteral("#8b0000")));
    layout->addLayout(grid);
    layout->addStretch();
    return page;
}

QWidget* frmRand2::buildHintPage() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("fme(2)"));
    lblHelp = new QLabel;
    lblHelp->setObjectName(QStringLiteral("lblHelp"));
    lblHelp->setWordWrap(true);
    lblHelp->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(banner(QStringLiteral("提 示"), QStringLiteral("navy")));
    layout->addWidget(lblHelp, 1);
    return page;
}

// Builds the rolling state's frame: the name labels, the show-info box, the Stop button and two
// bars, the first with a range of 0 to 200.
QWidget* frmRand2::buildRollingFrame() {
    auto* frame = new QFrame;
    frame->setObjectName(QStringLiteral("Frame1"));
    frame->setFrameShape(QFrame::StyledPanel);
    auto* layout = new QVBoxLayout(frame);
    QFont rolling = font();
    rolling.setPointSize(rolling.pointSize() + 3);
    for (size_t i = 0; i < lblMove.size(); ++i) {
        lblMove[i] = new QLabel;
        // Supplier names roll here: shown as typed, never as markup.
        lblMove[i]->setTextFormat(Qt::PlainText);
        lblMove[i]->setObjectName(QStringLiteral("lblMove(%1)").arg(i));
        lblMove[i]->setAlignment(Qt::AlignCenter);
        lblMove[i]->setFont(rolling);
        lblMove[i]->setMinimumWidth(420);
        layout->addWidget(lblMove[i]);
    }
    chkShow = new QCheckBox(QStringLiteral("显示信息(&S)"));
    cmdStop = new QPushButton(QStringLiteral(" 停止滚动(&T)"));
    ProgressBar = new QProgressBar;
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    ProgressBar->setRange(0, 200);
    ProgressBar->setTextVisible(false);
    ProgressBar2 = new QProgressBar;
    ProgressBar2->setObjectName(QStringLiteral("ProgressBar2"));
    ProgressBar2->setTextVisible(false);
    const QString barColour = QStringLiteral("QProgressBar::chunk { background: #0a246a; }");
    ProgressBar->setStyleSheet(barColour);
    ProgressBar2->setStyleSheet(barColour);
    auto* row = new QHBoxLayout;
    row->addWidget(chkShow);
    row->addStretch();
    row->addWidget(cmdStop);
    layout->addLayout(row);
    layout->addWidget(ProgressBar);
    layout->addWidget(ProgressBar2);
    return frame;
}

// Every tick recorded in m_inputsOfBox recolours itself when toggled, so the pages must be built
// first. The big-class and province ticks gate their dependants, and index changes of their lists
// refill the small-class and city lists.
void frmRand2::connectHandlers() {
    connect(TabStrip1, &QTabBar::currentChanged, this, &frmRand2::TabStrip1_Click);
    connect(cmdView, &QPushButton::clicked, this, &frmRand2::cmdView_Click);
    connect(cmdOK, &QPushButton::clicked, this, &frmRand2::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmRand2::reject);
    connect(cmdStop, &QPushButton::clicked, this, &frmRand2::cmdStop_Click);
    connect(&Timer1, &QTimer::timeout, this, &frmRand2::Timer1_Timer);
    for (auto it = m_inputsOfBox.constBegin(); it != m_inputsOfBox.constEnd(); ++it) {
        QCheckBox* box = const_cast<QCheckBox*>(it.key());
        connect(box, &QCheckBox::toggled, this, [this, box] { applyTickLook(box); });
    }
    for (int side = 0; side < 2; ++side) {
        connect(chkBigClass[size_t(side)], &QCheckBox::toggled, this,
                [this, side] { chkBigClass_Click(side); });
        connect(chkProvince[size_t(side)], &QCheckBox::toggled, this,
                [this, side] { chkProvince_Click(side); });
        connect(comBigClass[size_t(side)], &QComboBox::currentIndexChanged, this,
                [this, side] { bigClassCascade(side); });
        connect(comProvince[size_t(side)], &QComboBox::currentIndexChanged, this,
                [this, side] { provinceCascade(side); });
    }
}

// Fills every list of both sides, and sets the tick captions from the public settings and the hint
// text. An AppError, such as missing public settings, ends the fill where it stands and is
// reported; the window stays open with what was filled.
void frmRand2::loadWindow() {
    // The draw's memory index loads while the operator sets the conditions; while the
    // list's copy still loads after login, the main window starts it once that is in
    // (the two loads would share the processors with the first answers).
    if (m_session.copy<SupplierSearchIndex>().readiness().state != Readiness::Loading)
        m_session.copy<SupplierDrawIndex>().prepare();
    try {
        // With -1 as the last big-class index, the first addItems moves the index to 0, and the
        // connected cascade runs once. The explicit call below then finds 0 and returns. The
        // province's 0 keeps its cascade quiet when its list is first filled, and the cities are
        // filled for 0 directly.
        m_lastBigIndex = {-1, -1};
        m_lastProvinceIndex = {0, 0};
        for (int side = 0; side < 2; ++side) {
            comStar[size_t(side)]->addItems({kIgnore, QStringLiteral("1. ★"), QStringLiteral("2. ★★"),
                                             QStringLiteral("3. ★★★"), QStringLiteral("4. ★★★★"),
                                             QStringLiteral("5. ★★★★★")});
            comStar[size_t(side)]->setCurrentIndex(0);
        }

        // Each list in one insertion: a list at its table's bound is laid out once, not per entry.
        m_bigClassIDs = {{0, 0}};
        QStringList bigClasses = {kIgnore};
        if (m_host.treeClasses) {
            for (const DrawHost::TreeClass& node : m_host.treeClasses(u'B', 0)) {
                m_bigClassIDs.append({node.id, node.nodeIndex});
                bigClasses.append(node.name);
            }
        }
        for (int side = 0; side < 2; ++side)
            comBigClass[size_t(side)]->addItems(bigClasses);
        for (int side = 0; side < 2; ++side)
            bigClassCascade(side);

        const std::optional<PublicSettings> settings = PublicSettingsStore::load(m_session.db());
        if (!settings)
            throw AppError(QStringLiteral("读取公共设置失败：数据文件中没有公共设置。"), programTitle, -1);
        // Property n and custom field n share a caption on both sides, in elements n and n + 6.
        for (int n = 1; n <= 6; ++n) {
            const QString property = settings->propertyListNames[size_t(n - 1)];
            const QString custom = settings->supplierFieldNames[size_t(n - 1)].trimmed();
            for (int element : {n, n + 6}) {
                chkPro[size_t(element)]->setText(property);
                chkU[size_t(element)]->setText(custom);
            }
        }
        for (int n = 1; n <= 6; ++n)
            fillPropertyList(n);

        // Both sides fill the shared m_provinceIDs with the same ids; the cities keep one id list
        // per side.
        for (int side = 0; side < 2; ++side) {
            ChoiceList::fillFrom(
                comProvince[size_t(side)], m_provinceIDs,
                [this] { return RegionStore::provinces(m_session.db()); }, kIgnore);
            ChoiceList::fillFrom(
                comCity[size_t(side)], m_cityIDs[size_t(side)],
                [this] { return RegionStore::citiesOf(m_session.db(), 0); }, kIgnore);
            ChoiceList::fillFrom(comMoneyType[size_t(side)], m_moneyTypeIDs, [this] {
                return PropertyValueStore::values(m_session.db(), PropertyValueStore::kMoneyTypeList);
            });
            // The money-type list has no ignore entry of its own. Only when no values exist does
            // it get the ignore entry alone, with id 0.
            if (comMoneyType[size_t(side)]->count() == 0) {
                comMoneyType[size_t(side)]->addItem(kIgnore);
                m_moneyTypeIDs = {0};
                comMoneyType[size_t(side)]->setCurrentIndex(0);
            }
        }

        QStringList natures;
        for (const RememberedValueStore::Value& nature :
             RememberedValueStore::values(m_session.db(), QStringLiteral("CopProperty"))) {
            // Empty names are left out. The edit text is cleared below, so no nature is preset.
            if (!nature.name.isEmpty())
                natures.append(nature.name);
        }
        for (int side = 0; side < 2; ++side) {
            comCopProperty[size_t(side)]->addItems(natures);
            comCopProperty[size_t(side)]->setEditText(QString());
        }

        // Brings the page, the dependent ticks and every tick's look in line with the filled
        // controls.
        TabStrip1_Click();
        for (int side = 0; side < 2; ++side) {
            chkBigClass_Click(side);
            chkProvince_Click(side);
        }
        for (auto it = m_inputsOfBox.constBegin(); it != m_inputsOfBox.constEnd(); ++it)
            applyTickLook(const_cast<QCheckBox*>(it.key()));

        lblHelp->setText(QStringLiteral("   "
                                        "1、回避优先于符合条件，即如果选择的符合条件有“广东”，回避也有“广东”"
                                        "，则最后抽取的供应商中不会属于“广东”。\n\n"
                                        "    "
                                        "2、可以多次进行抽取（补抽），如果想抽取2个广州，3个珠海，则可以先抽2"
                                        "个广州，然后补抽（请参见“历史抽签”）3个珠海，"
                                        "这样就实现了多比较复杂的抽取。\n\n"
                                        "    "
                                        "3、企业简介、经营范围、备注都是按照包含进行匹配，即只要此字段中包含"
                                        "了输入的条件中的字符，该条件即为有效的条件。\n\n"
                                        "    4、点“查看条件”可以查看到选择的抽签条件。\n\n"
                                        "    "
                                        "5、“注册资金”使用了上限和下限进行限定条件，如果上限为空则即不限定上"
                                        "限；如果下限为空，则不限定下限。"
                                        "“注册资金”包括输入的那个数值，即按 >= 或 <= 进行匹配。\n\n"
                                        "    6、按 F1 键可获取更多帮助。"));
    } catch (const AppError& error) {
        reportError(m_session, error,
                    {QStringLiteral("随机抽签--装载窗体"), QString(), nullptr, ReportVariant::Full});
    }
}

// Both sides' lists of property n are filled from the same values and share the id list
// m_proIDs[n].
void frmRand2::fillPropertyList(int n) {
    for (int element : {n, n + 6})
        ChoiceList::fillFrom(
            comPro[size_t(element)], m_proIDs[size_t(n)],
            [this, n] { return PropertyValueStore::values(m_session.db(), n); }, kIgnore);
}

// Refills one side's small-class list from the chosen big class's node index. It returns when the
// index is the one last handled, since both the signal and loadWindow call it. The blocker keeps
// the clear and the fill from emitting index changes. The ignore entry, or an index outside
// m_bigClassIDs, lists only the ignore entry, which is then selected.
void frmRand2::bigClassCascade(int side) {
    QComboBox* list = comBigClass[size_t(side)];
    const int index = list->currentIndex();
    if (index == m_lastBigIndex[size_t(side)])
        return;
    QComboBox* small = comSmallClass[size_t(side)];
    auto& ids = m_smallClassIDs[size_t(side)];
    const QSignalBlocker blocker(small);
    small->clear();
    ids = {{0, 0}};
    QStringList names = {kIgnore};
    if (m_host.treeClasses && index > 0 && index < m_bigClassIDs.size()) {
        for (const DrawHost::TreeClass& node : m_host.treeClasses(u'S', m_bigClassIDs.at(index).second)) {
            ids.append({node.id, node.nodeIndex});
            names.append(node.name);
        }
    }
    small->addItems(names);
    small->setCurrentIndex(0);
    m_lastBigIndex[size_t(side)] = index;
}

// Refills one side's city list for the chosen province, using 0 for an index outside
// m_provinceIDs. The last index is updated only after the fill succeeds, so after an error,
// choosing the same province tries again.
void frmRand2::provinceCascade(int side) {
    const int index = comProvince[size_t(side)]->currentIndex();
    if (index == m_lastProvinceIndex[size_t(side)])
        return;
    try {
        const qint64 province = index >= 0 && index < m_provinceIDs.size() ? m_provinceIDs.at(index) : 0;
        ChoiceList::fillFrom(
            comCity[size_t(side)], m_cityIDs[size_t(side)],
            [this, province] { return RegionStore::citiesOf(m_session.db(), province); }, kIgnore);
        m_lastProvinceIndex[size_t(side)] = index;
    } catch (const AppError& error) {
        reportError(m_session, error,
                    {QStringLiteral("随机抽签--选择省份"), QString(), nullptr, ReportVariant::Full});
    }
}

void frmRand2::TabStrip1_Click() {
    const int tab = TabStrip1->currentIndex();
    if (tab >= 0)
        m_pages->setCurrentIndex(tab);
}

// Unticking the big class clears the small-class tick and disables it and its list; ticking
// enables them. The small-class tick's look is refreshed either way.
void frmRand2::chkBigClass_Click(int side) {
    const bool ticked = chkBigClass[size_t(side)]->isChecked();
    QCheckBox* small = chkSmallClass[size_t(side)];
    if (!ticked)
        small->setChecked(false);
    small->setEnabled(ticked);
    comSmallClass[size_t(side)]->setEnabled(ticked);
    applyTickLook(small);
}

// The same rule for the province and its city.
void frmRand2::chkProvince_Click(int side) {
    const bool ticked = chkProvince[size_t(side)]->isChecked();
    QCheckBox* city = chkCity[size_t(side)];
    if (!ticked)
        city->setChecked(false);
    city->setEnabled(ticked);
    comCity[size_t(side)]->setEnabled(ticked);
    applyTickLook(city);
}

// A ticked condition shows its caption bold in the highlight colour, and its inputs on the
// highlight colour with highlighted, underlined text. An unticked one goes back to the window's
// palette. Widgets not recorded under the tick are left alone.
void frmRand2::applyTickLook(QCheckBox* box) {
    const bool ticked = box->isChecked();
    const QPalette window = palette();
    QPalette caption = window;
    caption.setColor(QPalette::WindowText,
                     ticked ? window.color(QPalette::Highlight) : window.color(QPalette::ButtonText));
    box->setPalette(caption);
    // A font set again, though unchanged, lays out every entry of the lists again.
    if (box->font().bold() != ticked) {
        QFont captionFont = box->font();
        captionFont.setBold(ticked);
        box->setFont(captionFont);
    }
    for (QWidget* input : m_inputsOfBox.value(box)) {
        QPalette look = window;
        if (ticked) {
            for (QPalette::ColorRole role : {QPalette::Base, QPalette::Button}) {
                look.setColor(role, window.color(QPalette::Highlight));
            }
            for (QPalette::ColorRole role : {QPalette::Text, QPalette::ButtonText})
                look.setColor(role, window.color(QPalette::HighlightedText));
        }
        input->setPalette(look);
        if (input->font().underline() != ticked) {
            QFont inputFont = input->font();
            inputFont.setUnderline(ticked);
            input->setFont(inputFont);
        }
    }
}

void frmRand2::closeEvent(QCloseEvent* event) {
    // The pick fills the result list; the window stays until it is done.
    if (m_picking) {
        event->ignore();
        return;
    }
    // Stopping Timer1 keeps the rolling tick from running after the window closes.
    Timer1.stop();
    QDialog::closeEvent(event);
}

// Cancel, Escape and tmrCloseMe all come here. During the pick nothing happens, as in closeEvent.
void frmRand2::reject() {
    if (m_picking)
        return;
    Timer1.stop();
    QDialog::reject();
}
