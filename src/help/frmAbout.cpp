#include "frmAbout.h"

#include "AppState.h"
#include "Desktop.h"
#include "Help.h"
#include "MakerLogo.h"
#include "MessageBox.h"
#include "ProgramIcon.h"
#include "ProgramSettings.h"
#include "WindowGeometry.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QUrlQuery>
#include <QVBoxLayout>

namespace {

std::function<frmAbout::MainWindowFace()>& faceProvider() {
    static std::function<frmAbout::MainWindowFace()> provider;
    return provider;
}

} // namespace

frmAbout::frmAbout(const MainWindowFace& face, QWidget* parent)
    : QDialog(parent,
              Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_openTerms(face.openTerms) {
    setObjectName(QStringLiteral("frmAbout"));
    const QIcon icon = face.icon.isNull() ? programIcon() : face.icon;
    setWindowIcon(icon);

    // Left: the white picture panel with the program's icon near its top.
    auto* panel = new QFrame;
    panel->setObjectName(QStringLiteral("picLeft"));
    panel->setFixedWidth(twipsToPixels(1200));
    panel->setStyleSheet(QStringLiteral(
        "#picLeft { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #FFFFFF, stop:1 #DDE8F6); }"));
    auto* picIcon = new QLabel;
    picIcon->setObjectName(QStringLiteral("picIcon"));
    picIcon->setPixmap(icon.pixmap(48, 48));
    auto* panelLayout = new QVBoxLayout(panel);
    panelLayout->setContentsMargins(0, 18, 0, 0);
    panelLayout->addWidget(picIcon, 0, Qt::AlignHCenter);
    panelLayout->addStretch();

    lblName = new QLabel(nameText());
    lblName->setObjectName(QStringLiteral("lblName"));
    QFont nameFont = lblName->font();
    nameFont.setPointSize(14);
    nameFont.setBold(true);
    lblName->setFont(nameFont);
    theDate = new QLabel(QStringLiteral("Build(2014-5-15)"));
    theDate->setObjectName(QStringLiteral("theDate"));
    auto* maker = new QLabel(QStringLiteral("供应商信息管理与随机抽签系统\nDravolen 软件工作室 设计开发"));
    maker->setObjectName(QStringLiteral("Label1"));
    auto* rights = new QLabel(QStringLiteral("版权所有 © Dravolen，保留所有权利。"));
    rights->setObjectName(QStringLiteral("Label2"));

    Label3 = new QLabel(ProgramSettings::webHost());
    Label3->setObjectName(QStringLiteral("Label3"));
    QFont linkFont = Label3->font();
    linkFont.setUnderline(true);
    Label3->setFont(linkFont);
    Label3->setStyleSheet(QStringLiteral("color: #0000C0"));
    Label3->setCursor(Qt::PointingHandCursor);
    Label3->setToolTip(QStringLiteral("在线支持"));
    Label3->installEventFilter(this);

    auto* text = new QVBoxLayout;
    text->setContentsMargins(12, 12, 12, 0);
    text->setSpacing(6);
    text->addWidget(lblName);
    text->addWidget(theDate);
    text->addSpacing(6);
    text->addWidget(maker);
    text->addWidget(rights);
    text->addWidget(Label3);
    text->addStretch();

    auto* top = new QHBoxLayout;
    top->setContentsMargins(0, 0, 0, 0);
    top->setSpacing(0);
    top->addWidget(panel);
    top->addLayout(text, 1);

    auto* line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);

    cmdLis = new QPushButton(QStringLiteral(" 使用协议(&C)"));
    cmdLis->setObjectName(QStringLiteral("cmdLis"));
    cmdLis->setAutoDefault(false);
    cmdOk = new QPushButton(QStringLiteral(" 确定(&O)"));
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    cmdOk->setDefault(true);
    connect(cmdLis, &QPushButton::clicked, this, [this] { cmdLis_Click(); });
    connect(cmdOk, &QPushButton::clicked, this, &QDialog::accept);
    auto* bottom = new QHBoxLayout;
    bottom->setContentsMargins(10, 6, 10, 10);
    bottom->addWidget(makerLogo(), 0, Qt::AlignBottom);
    bottom->addStretch();
    bottom->addWidget(cmdLis);
    bottom->addWidget(cmdOk);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(top, 1);
    layout->addWidget(line);
    layout->addLayout(bottom);

    setWindowTitle(QStringLiteral("关于 ") + lblName->text());
    Help::setTopic(this, 1102);
    cmdOk->setFocus();
    setFixedSize(twipsToPixels(5595), twipsToPixels(3675));
}

void frmAbout::showAbout(QWidget* owner) {
    showAbout(owner, faceProvider() ? faceProvider()() : MainWindowFace{});
}

void frmAbout::showAbout(QWidget* owner, const MainWindowFace& face) {
    frmAbout box(face, owner);
    if (owner)
        box.move(onScreenOver(&box, owner));
    box.exec();
}

void frmAbout::setFaceProvider(std::function<MainWindowFace()> provider) {
    faceProvider() = std::move(provider);
}

QString frmAbout::nameText() {
    // Every release of a major version names itself ".01" here.
    return programTitle + softVersion.section(u'.', 0, 0) + QStringLiteral(".01");
}

QUrl frmAbout::homePageUrl() {
    QUrl url(ProgramSettings::webHost() + u'/');
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("From"), ProgramSettings::productTag() + softVersion);
    url.setQuery(query);
    return url;
}

void frmAbout::cmdLis_Click() {
    cmdLis->setEnabled(false);
    if (m_openTerms)
        m_openTerms();
    cmdLis->setEnabled(true);
}

void frmAbout::Label3_Click() {
    const QUrl url = homePageUrl();
    const QString scheme = url.scheme().toLower();
    // The address comes from the program's settings file: only a web page is opened.
    if (!url.isValid() || (scheme != u"http" && scheme != u"https") || url.host().isEmpty())
        return;
    openWebPage(url);
}

bool frmAbout::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Label3 && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        Label3_Click();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
