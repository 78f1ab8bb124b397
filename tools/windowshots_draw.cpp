// Screenshots of the draw window: both condition pages with a few conditions
// ticked, the hints page and the rolling display. Needs dbConn open and the
// main window loaded (the class lists come from its tree).
#include "frmMain.h"
#include "frmRand2.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTabBar>

namespace {

void grab(QWidget& window, const QString& file) {
    window.show();
    QApplication::processEvents();
    window.grab().save(file);
}

} // namespace

void shootDrawWindows(const QString& outputFolder) {
    frmRand2 window(frmMain::instance());
    window.chkBigClass[0]->setChecked(true);
    window.comBigClass[0]->setCurrentIndex(1);
    window.chkSmallClass[0]->setChecked(true);
    window.comSmallClass[0]->setCurrentIndex(1);
    window.chkProvince[0]->setChecked(true);
    window.comProvince[0]->setCurrentIndex(19);
    window.chkStar[0]->setChecked(true);
    window.comStar[0]->setCurrentIndex(3);
    window.chkMoney[0]->setChecked(true);
    window.txtMoney[0]->setText(QStringLiteral("100"));
    window.txtMoney2[0]->setText(QStringLiteral("5,000"));
    window.chkU[1]->setChecked(true);
    window.txtU[1]->setText(QStringLiteral("甲级"));
    window.txtNum->setText(QStringLiteral("3"));
    grab(window, outputFolder + QStringLiteral("/frmRand2_match.png"));

    window.TabStrip1->setCurrentIndex(1);
    window.chkPro[7]->setChecked(true);
    window.comPro[7]->setCurrentIndex(4);
    window.chkCopProperty[1]->setChecked(true);
    window.comCopProperty[1]->setEditText(QStringLiteral("外资企业"));
    window.chkMemo[1]->setChecked(true);
    window.txtMemo[1]->setText(QStringLiteral("曾有违约记录"));
    grab(window, outputFolder + QStringLiteral("/frmRand2_avoid.png"));

    window.TabStrip1->setCurrentIndex(2);
    grab(window, outputFolder + QStringLiteral("/frmRand2_hints.png"));

    window.TabStrip1->setCurrentIndex(0);
    window.chkMoney[0]->setChecked(false);
    window.chkU[1]->setChecked(false);
    window.chkStar[0]->setChecked(false);
    window.chkProvince[0]->setChecked(false);
    window.chkSmallClass[0]->setChecked(false);
    window.TabStrip1->setCurrentIndex(1);
    window.chkCopProperty[1]->setChecked(false);
    window.chkMemo[1]->setChecked(false);
    window.chkPro[7]->setChecked(false);
    window.txtNum->setText(QStringLiteral("1"));
    window.cmdOK_Click();
    window.chkShow->setChecked(true);
    window.Timer1_Timer();
    grab(window, outputFolder + QStringLiteral("/frmRand2_rolling.png"));
    window.reject();
}
