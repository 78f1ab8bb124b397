// A window too tall for its screen gets its content scrolled above its
// buttons; the control it opens with the keys on stays the one it would have
// had unscrolled, whichever way the window chose it.
#include "ScreenFit.h"

#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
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
};

QTEST_MAIN(tst_ScreenFit)
#include "tst_screenfit.moc"
