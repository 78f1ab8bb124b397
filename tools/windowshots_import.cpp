// Screenshots of the supplier import wizard: its three pages, the last one
// after a success and after a refused file with its list of problems.
#include "frmInData.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QString>

namespace {

void save(frmInData& wizard, const QString& outputFolder, const QString& name) {
    QApplication::processEvents();
    wizard.grab().save(outputFolder + QStringLiteral("/") + name + QStringLiteral(".png"));
}

} // namespace

void shootImportWindow(const QString& outputFolder) {
    frmInData wizard;
    wizard.show();
    wizard.txtOutPath->setText(QStringLiteral("/home/office/文档/供应商导入模版.xlsx"));
    save(wizard, outputFolder, QStringLiteral("frmInData_step1"));

    wizard.cmdNext_Click();
    wizard.txtInPath->setText(QStringLiteral("/home/office/文档/供应商导入模版.xlsx"));
    save(wizard, outputFolder, QStringLiteral("frmInData_step2"));

    // The result page as the import leaves it, without importing.
    QStackedWidget* pages = wizard.findChild<QStackedWidget*>();
    wizard.currStep = 3;
    wizard.lblStep->setText(QStringLiteral("第3/3步:导入数据结果"));
    pages->setCurrentWidget(wizard.fme[3]);
    wizard.lblResult->setText(QStringLiteral("导入数据成功,共导入1234个供应商，导入数据向导结束！"));
    wizard.cmdNext->setText(QStringLiteral("完成(&F)"));
    wizard.cmdPrevious->setEnabled(false);
    save(wizard, outputFolder, QStringLiteral("frmInData_step3"));

    wizard.lblResult->setText(QStringLiteral("导入数据失败，请检测选择的文件是否是系统要求的标准模版格式！"));
    QPalette red = wizard.lblResult->palette();
    red.setColor(QPalette::WindowText, QColor(0xFF, 0, 0));
    wizard.lblResult->setPalette(red);
    wizard.txtProblems->setPlainText(
        QStringLiteral("第3行：供应商“北京华信办公用品有限公司”已经存在于供应商库中。\n"
                       "第7行：大类“办公家具”不存在。\n"
                       "第12行：公司电话不允许超过20字节（10个汉字）。\n"
                       "第15行：成立日期“2001-02-30”不是有效的日期（例如 2001-05-20）。"));
    wizard.txtProblems->show();
    wizard.cmdNext->setText(QStringLiteral("下步(&N)"));
    wizard.cmdNext->setEnabled(false);
    wizard.cmdPrevious->setEnabled(true);
    save(wizard, outputFolder, QStringLiteral("frmInData_step3_failed"));
}
