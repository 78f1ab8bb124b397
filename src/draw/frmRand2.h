#pragma once

#include "DrawConditions.h"
#include "DrawHost.h"
#include "DrawMode.h"
#include "Session.h"
#include "SupplierDraw.h"

#include <QDialog>
#include <QHash>
#include <QList>
#include <QTimer>
#include <array>
#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QTabBar;
class frmResult;

// The draw window: the match and avoid conditions of one draw, the number of
// suppliers to draw, the rolling display of names and the random pick, which
// hands the drawn suppliers to the result window. Serves a new draw and a
// supplementary draw of a saved project (`reRndNo`).
class frmRand2 : public QDialog {
    Q_OBJECT
public:
    // A supplementary draw names the project it draws more suppliers into.
    frmRand2(QWidget* owner, const Session& session, const DrawHost& host, DrawMode mode = DrawMode::New,
             const QString& project = QString());
    ~frmRand2() override;

    // The open draw window, or null.
    static frmRand2* instance();

    DrawMode mode() const { return m_mode; }
    // The project of a supplementary draw.
    const QString& supplementedProject() const { return reRndNo; }

    // Reads both pages into the conditions and what they compile to; cleans the
    // typed texts in their boxes.
    void compileConditions();
    const DrawConditions& conditions() const { return m_conditions; }
    const CompiledConditions& compiled() const { return m_compiled; }

    void cmdOK_Click();
    void cmdStop_Click();
    void cmdView_Click();
    void Timer1_Timer();
    void TabStrip1_Click();
    // The check boxes' Click: the tick look and the class and region dependencies.
    void chkBigClass_Click(int side);
    void chkProvince_Click(int side);

    bool isRolling() const { return m_rolling; }
    // Positions of the rolling bar, kept from one draw to the next while the program runs.
    static int rollStep;

signals:
    // A draw was stored from this window's result window.
    void drawSaved();
    // The result window's View: the opener shows the drawn supplier.
    void viewSupplierRequested(qint64 id);

public slots:
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // Children of the window, so that they are found by name like its controls.
    QTimer Timer1{this};     // the rolling display, 120 ms
    QTimer tmrCloseMe{this}; // started when the result window closes after a saved draw

    // Condition controls: index 0 the match side, 1 the avoid side; the custom
    // texts and properties 1..6 match, 7..12 avoid.
    std::array<QCheckBox*, 2> chkBigClass{}, chkSmallClass{}, chkProvince{}, chkCity{}, chkStar{},
        chkCopProperty{}, chkMoney{}, chkIntroduce{}, chkBound{}, chkMemo{};
    std::array<QComboBox*, 2> comBigClass{}, comSmallClass{}, comProvince{}, comCity{}, comStar{},
        comCopProperty{}, comMoneyType{};
    std::array<QLineEdit*, 2> txtMoney{}, txtMoney2{}, txtIntroduce{}, txtBound{}, txtMemo{};
    std::array<QCheckBox*, 13> chkU{}, chkPro{};
    std::array<QLineEdit*, 13> txtU{};
    std::array<QComboBox*, 13> comPro{};

    QTabBar* TabStrip1;
    QStackedWidget* m_pages;
    QWidget* m_conditionBar;
    QLabel* lblHelp;
    QPushButton* cmdView;
    QLineEdit* txtNum;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;

    // The rolling display.
    QWidget* Frame1;
    std::array<QLabel*, 8> lblMove{};
    QCheckBox* chkShow;
    QPushButton* cmdStop;
    QProgressBar* ProgressBar;
    QProgressBar* ProgressBar2;

    // Building and loading (frmRand2.cpp).
    void nameAllControls();
    QWidget* buildConditionPage(int side);
    QWidget* buildHintPage();
    QWidget* buildRollingFrame();
    void connectHandlers();
    void loadWindow();
    void fillPropertyList(int n);
    void bigClassCascade(int side);
    void provinceCascade(int side);
    void applyTickLook(QCheckBox* box);

    // Reading the pages (frmRand2Conditions.cpp).
    ConditionSide readSide(int side);

    // The run (frmRand2Run.cpp).
    bool checkNumber(qint64* number);
    void showRollingState(bool rolling);
    void fillResult(frmResult& result, const std::vector<qint64>& picked);

    const Session m_session;
    const DrawHost m_host;
    const DrawMode m_mode;
    const QString reRndNo;
    DrawConditions m_conditions;
    CompiledConditions m_compiled;
    // The inputs each condition's check box governs, for the tick look.
    QHash<const QCheckBox*, QList<QWidget*>> m_inputsOfBox;
    std::array<QList<std::pair<qint64, int>>, 2> m_smallClassIDs; // class ID and tree node index per entry
    QList<std::pair<qint64, int>> m_bigClassIDs;
    QList<qint64> m_provinceIDs;
    std::array<QList<qint64>, 2> m_cityIDs;
    QList<qint64> m_moneyTypeIDs;
    std::array<QList<qint64>, 7> m_proIDs; // 1..6
    std::array<int, 2> m_lastBigIndex{-1, -1};
    std::array<int, 2> m_lastProvinceIndex{0, 0};

    // The running draw: its candidates are read once when it starts.
    std::unique_ptr<SupplierDraw> m_draw;
    qint64 m_number = 0;
    bool m_rolling = false;
    bool m_picking = false;
};
