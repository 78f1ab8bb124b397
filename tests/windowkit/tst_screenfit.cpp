// A window too tall for its screen gets its content scrolled above its
// buttons; the control it opens with the keys on stays the one it would have
// had unscrolled, whichever way the window chose it; and no box is squeezed
// below its height to make the window fit.
#include "ScreenFit.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QTabBar>
#include <QVBoxLayout>
#include <QtTest>

class tst_ScreenFit : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { keepWindowsOnScreen(); }

    void keysAtOpeningStayWhenTheContentScrolls_data() {
        QTest::addColumn<bool>("chosen");
        QTest::newRow("chosen by the window") << true;
        QTest::newRow("first in the tab order") << false;
    }
    void keysAtOpeningStayWhenTheContentScrolls() {
        QFETCH(bool, chosen);
        QDialog window;
        auto* layout = new QVBoxLayout(&window);
        auto* code = new QLineEdit;
        auto* name = new QLineEdit;
        auto* tall = new QWidget;
        tall->setMinimumHeight(QGuiApplication::primaryScreen()->availableGeometry().height() * 2);
        layout->addWidget(code);
        layout->addWidget(name);
        layout->addWidget(tall);
        auto* buttons = new QHBoxLayout;
        auto* ok = new QPushButton(QStringLiteral("确定"));
        ok->setDefault(true);
        buttons->addWidget(ok);
        buttons->addWidget(new QPushButton(QStringLiteral("取消")));
        layout->addLayout(buttons);
        QWidget* expected = chosen ? name : code;
        if (chosen)
            name->setFocus();

        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        auto* scroll = window.findChild<QScrollArea*>();
        QVERIFY(scroll);
        QVERIFY(scroll->isAncestorOf(expected));
        QVERIFY(!scroll->isAncestorOf(ok));
        QCOMPARE(scroll->focusPolicy(), Qt::NoFocus);
        QTRY_COMPARE(QApplication::focusWidget(), expected);
        const QRect inView(expected->mapTo(scroll->viewport(), QPoint(0, 0)), expected->size());
        QVERIFY(scroll->viewport()->rect().contains(inView));
    }

    // A window built as the supplier editor is: a tab bar, a page of boxes, the
    // buttons below; the window keeps its content's size (fixed). Too tall for
    // the screen, the page scrolls and every box keeps its height, whether or not
    // the page also holds a button (a date box's check box).
    void boxesKeepTheirHeightWhenTheContentScrolls_data() {
        QTest::addColumn<bool>("pageHoldsAButton");
        QTest::newRow("a page of boxes") << false;
        QTest::newRow("a page of boxes and a check box") << true;
    }
    void boxesKeepTheirHeightWhenTheContentScrolls() {
        QFETCH(bool, pageHoldsAButton);
        QDialog window;
        auto* layout = new QVBoxLayout(&window);
        layout->setSizeConstraint(QLayout::SetFixedSize);
        auto* tabs = new QTabBar;
        tabs->addTab(QStringLiteral("基本信息"));
        tabs->addTab(QStringLiteral("备注信息"));
        auto* top = new QHBoxLayout;
        top->addWidget(tabs);
        top->addStretch(1);
        layout->addLayout(top);

        auto* page = new QWidget;
        auto* grid = new QGridLayout(page);
        QList<QComboBox*> boxes;
        const int rows =
            QGuiApplication::primaryScreen()->availableGeometry().height() / QComboBox().sizeHint().height() +
            4;
        for (int row = 0; row < rows; ++row) {
            auto* box = new QComboBox;
            box->addItem(QStringLiteral("正常状态"));
            grid->addWidget(new QLabel(QStringLiteral("状态")), row, 0);
            grid->addWidget(box, row, 1);
            boxes << box;
        }
        if (pageHoldsAButton)
            grid->addWidget(new QCheckBox, rows, 1);
        layout->addWidget(page);
        auto* buttons = new QHBoxLayout;
        auto* ok = new QPushButton(QStringLiteral("确定"));
        buttons->addStretch(1);
        buttons->addWidget(ok);
        buttons->addWidget(new QPushButton(QStringLiteral("取消")));
        layout->addLayout(buttons);

        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(window.height() <= QGuiApplication::primaryScreen()->availableGeometry().height());
        for (const QComboBox* box : std::as_const(boxes))
            QVERIFY2(box->height() >= box->minimumSizeHint().height(),
                     qPrintable(QStringLiteral("a box %1 high of %2")
                                    .arg(box->height())
                                    .arg(box->minimumSizeHint().height())));
        auto* scroll = window.findChild<QScrollArea*>();
        QVERIFY(scroll);
        QVERIFY(scroll->isAncestorOf(page));
        QVERIFY(!scroll->isAncestorOf(ok));
    }
};

QTEST_MAIN(tst_ScreenFit)
#include "tst_screenfit.moc"
