// Screenshots of the draw window: both condition pages with a few conditions
// ticked, the hints page and the rolling display. Needs dbConn open and `main`
// loaded (the class lists come from its tree).
#include "Controls.h"
#include "DrawWindows.h"
#include "ProgramState.h"
#include "frmMain.h"
#include "frmRand2.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTabBar>

namespace {

// Unlike save() in the main file this does not hide the window, so the dialog stays shown across
// all four grabs.
void grab(QWidget& window, const QString& file) {
    window.show();
    QApplication::processEvents();
    window.grab().save(file);
}

} // namespace

void shootDrawWindows(frmMain& main, const QString& outputFolder) {
    frmRand2 window(&main, main.session(), drawHostOf(main));
    // The first page gets big class, small class, province, star and money conditions; the combo
    // indexes pick entries from lists filled from the main window's tree and data, so each index
    // must exist in its list for the entry to show.
    control<QCheckBox>(window, "chkBigClass", 0)->setChecked(true);
    control<QComboBox>(window, "comBigClass", 0)->setCurrentIndex(1);
    control<QCheckBox>(window, "chkSmallClass", 0)->setChecked(true);
    control<QComboBox>(window, "comSmallClass", 0)->setCurrentIndex(1);
    control<QCheckBox>(window, "chkProvince", 0)->setChecked(true);
    control<QComboBox>(window, "comProvince", 0)->setCurrentIndex(19);
    control<QCheckBox>(window, "chkStar", 0)->setChecked(true);
    control<QComboBox>(window, "comStar", 0)->setCurrentIndex(3);
    control<QCheckBox>(window, "chkMoney", 0)->setChecked(true);
    control<QLineEdit>(window, "txtMoney", 0)->setText(QStringLiteral("100"));
    // The upper bound is typed with a thousands separator, exactly as entered text.
    control<QLineEdit>(window, "txtMoney2", 0)->setText(QStringLiteral("5,000"));
    control<QCheckBox>(window, "chkU", 1)->setChecked(true);
    control<QLineEdit>(window, "txtU", 1)->setText(QStringLiteral("甲级"));
    control<QLineEdit>(window, "txtNum")->setText(QStringLiteral("3"));
    grab(window, outputFolder + QStringLiteral("/frmRand2_match.png"));

    // The second tab holds the avoid conditions; they are ticked only after the switch, and the
    // same window is grabbed again.
    control<QTabBar>(window, "TabStrip1")->setCurrentIndex(1);
    control<QCheckBox>(window, "chkPro", 7)->setChecked(true);
    control<QComboBox>(window, "comPro", 7)->setCurrentIndex(4);
    control<QCheckBox>(window, "chkCopProperty", 1)->setChecked(true);
    control<QComboBox>(window, "comCopProperty", 1)->setEditText(QStringLiteral("外资企业"));
    control<QCheckBox>(window, "chkMemo", 1)->setChecked(true);
    control<QLineEdit>(window, "txtMemo", 1)->setText(QStringLiteral("曾有违约记录"));
    grab(window, outputFolder + QStringLiteral("/frmRand2_avoid.png"));

    control<QTabBar>(window, "TabStrip1")->setCurrentIndex(2);
    grab(window, outputFolder + QStringLiteral("/frmRand2_hints.png"));

    // Before drawing, every condition ticked above except the big class one is cleared, switching
    // back to each condition's tab first, so the draw runs on one condition and a count of 1.
    control<QTabBar>(window, "TabStrip1")->setCurrentIndex(0);
    control<QCheckBox>(window, "chkMoney", 0)->setChecked(false);
    control<QCheckBox>(window, "chkU", 1)->setChecked(false);
    control<QCheckBox>(window, "chkStar", 0)->setChecked(false);
    control<QCheckBox>(window, "chkProvince", 0)->setChecked(false);
    control<QCheckBox>(window, "chkSmallClass", 0)->setChecked(false);
    control<QTabBar>(window, "TabStrip1")->setCurrentIndex(1);
    control<QCheckBox>(window, "chkCopProperty", 1)->setChecked(false);
    control<QCheckBox>(window, "chkMemo", 1)->setChecked(false);
    control<QCheckBox>(window, "chkPro", 7)->setChecked(false);
    control<QLineEdit>(window, "txtNum")->setText(QStringLiteral("1"));
    // cmdOK_Click starts the draw; chkShow is then ticked and Timer1_Timer is called once by hand,
    // so one rolling step is painted without waiting for a timer.
    window.cmdOK_Click();
    control<QCheckBox>(window, "chkShow")->setChecked(true);
    window.Timer1_Timer();
    grab(window, outputFolder + QStringLiteral("/frmRand2_rolling.png"));
    // reject() closes the dialog without accepting it.
    window.reject();
}
