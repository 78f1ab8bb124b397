// Screenshots of the supplier import wizard: its three pages, the last one
// after a success and after a refused file with its list of problems, and the
// wizard while it imports.
#include "AppState.h"
#include "Controls.h"
#include "FileDialogs.h"
#include "ProgramState.h"
#include "Workbook.h"
#include "frmInData.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QString>
#include <QTemporaryDir>

namespace {

// Runs pending events first so text and page changes made just before are painted, then writes the
// wizard's image to outputFolder/name.png.
void save(frmInData& wizard, const QString& outputFolder, const QString& name) {
    QApplication::processEvents();
    wizard.grab().save(outputFolder + QStringLiteral("/") + name + QStringLiteral(".png"));
}

} // namespace

void shootImportWindow(const QString& outputFolder) {
    frmInData wizard(programSession());
    wizard.show();
    // The path is typed into the first page's field so the first shot shows it filled in.
    control<QLineEdit>(&wizard, QStringLiteral("txtOutPath"))
        ->setText(QStringLiteral("/home/office/文档/供应商导入模版.xlsx"));
    save(wizard, outputFolder, QStringLiteral("frmInData_step1"));

    // cmdNext_Click moves the wizard to its second page, and the input path is then typed there.
    wizard.cmdNext_Click();
    control<QLineEdit>(&wizard, QStringLiteral("txtInPath"))
        ->setText(QStringLiteral("/home/office/文档/供应商导入模版.xlsx"));
    save(wizard, outputFolder, QStringLiteral("frmInData_step2"));

    // The result page as the import leaves it, without importing.
    QStackedWidget* pages = wizard.findChild<QStackedWidget*>();
    // currStep, the step label, the shown page, the result text and both buttons are all set by
    // hand, so the wizard looks as an import leaves it while no import runs.
    wizard.currStep = 3;
    control<QLabel>(&wizard, QStringLiteral("lblStep"))->setText(QStringLiteral("第3/3步:导入数据结果"));
    // The result page is found by its object name among the pages of the stacked widget.
    pages->setCurrentWidget(control<QWidget>(&wizard, QStringLiteral("fme(3)")));
    control<QLabel>(&wizard, QStringLiteral("lblResult"))
        ->setText(QStringLiteral("导入数据成功,共导入1234个供应商，导入数据向导结束！"));
    // The success shot shows Next as the finish button, with Previous disabled.
    control<QPushButton>(&wizard, QStringLiteral("cmdNext"))->setText(QStringLiteral("完成(&F)"));
    control<QPushButton>(&wizard, QStringLiteral("cmdPrevious"))->setEnabled(false);
    save(wizard, outputFolder, QStringLiteral("frmInData_step3"));

    // The failed shot reuses the same page and changes only the result text, its colour, the
    // problem list and the buttons.
    control<QLabel>(&wizard, QStringLiteral("lblResult"))
        ->setText(QStringLiteral("导入数据失败，请检测选择的文件是否是系统要求的标准模版格式！"));
    // The label's palette is copied, its WindowText is set to red, and it is applied back, so only
    // this label's text turns red.
    QPalette red = control<QLabel>(&wizard, QStringLiteral("lblResult"))->palette();
    red.setColor(QPalette::WindowText, QColor(0xFF, 0, 0));
    control<QLabel>(&wizard, QStringLiteral("lblResult"))->setPalette(red);
    control<QPlainTextEdit>(&wizard, QStringLiteral("txtProblems"))
        ->setPlainText(QStringLiteral("第3行：供应商“北京华信办公用品有限公司”已经存在于供应商库中。\n"
                                      "第7行：大类“办公家具”不存在。\n"
                                      "第12行：公司电话不允许超过20字节（10个汉字）。\n"
                                      "第15行：成立日期“2001-02-30”不是有效的日期（例如 2001-05-20）。"));
    // The problem list is made visible for this shot only.
    control<QPlainTextEdit>(&wizard, QStringLiteral("txtProblems"))->show();
    // Next gets its usual caption back but stays disabled, and Previous is enabled, so the only
    // way on is back.
    control<QPushButton>(&wizard, QStringLiteral("cmdNext"))->setText(QStringLiteral("下步(&N)"));
    control<QPushButton>(&wizard, QStringLiteral("cmdNext"))->setEnabled(false);
    control<QPushButton>(&wizard, QStringLiteral("cmdPrevious"))->setEnabled(true);
    save(wizard, outputFolder, QStringLiteral("frmInData_step3_failed"));

    // While a filled template imports into the copy of the data file: the progress shown, only 取消 usable.
    QTemporaryDir folder;
    const QString filled = folder.filePath(QStringLiteral("filled.xlsx"));
    {
        // Rows 2 through 3001 of the template's first sheet are filled, which is 3000 suppliers,
        // each named after its row and put in one category. The block ends the Workbook's life
        // before the wizard reads the saved copy.
        Workbook workbook = Workbook::open(appPath + QStringLiteral("Support/MOD/InData.xlsx"));
        Worksheet& sheet = workbook.worksheet(workbook.sheetNames().first());
        for (int row = 2; row < 3002; ++row) {
            sheet.setText(row, 1, QStringLiteral("截图供应商%1").arg(row));
            sheet.setText(row, 2, QStringLiteral("办公用品"));
        }
        workbook.saveAs(filled);
    }
    // A fresh wizard is used so nothing set by hand on the first one carries over.
    frmInData importing(programSession());
    importing.show();
    importing.cmdNext_Click();
    // The handler answers the file dialog with the filled copy, so cmdInPath_Click picks it
    // without a dialog. Resetting it afterwards keeps later dialogs from getting the same answer.
    FileDialogs::setHandler([&](const FileDialogs::Request&) { return filled; });
    importing.cmdInPath_Click();
    FileDialogs::setHandler({});
    // shot makes sure only one screenshot is taken, however often the progress value changes.
    bool shot = false;
    QObject::connect(control<QProgressBar>(&importing, QStringLiteral("ProgressBar")),
                     &QProgressBar::valueChanged, &importing, [&](int percent) {
                         // Values under 30 are skipped. For example, values of 10 and 20 pass, 30
                         // triggers the grab, and every later value returns at once because shot
                         // is set.
                         if (percent < 30 || shot)
                             return;
                         shot = true;
                         save(importing, outputFolder, QStringLiteral("frmInData_importing"));
                     });
    // Starting the import here makes the progress bar's valueChanged signal fire, which takes the
    // shot while the import is still running.
    importing.cmdNext_Click();
}
