// Screenshot of the result window after a new draw of five suppliers, with the
// project details open. Needs dbConn open and `main` loaded.
#include "AppState.h"
#include "Controls.h"
#include "ProgramState.h"
#include "RecordSet.h"
#include "frmMain.h"
#include "frmResult.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QString>

// Fixed IDs 9001 to 9005 let the query below pick exactly these suppliers; 9003 has no found date
// and moneyType 0 rather than 901, so one row lacks both values. The publicSet update turns on the
// project details and names the twelve fields, and the Basic rows give the address and the second
// field a stored value.
void shootResultWindow(frmMain& main, const QString& outputFolder) {
    dbConn->executeScript(QStringLiteral(
        "INSERT INTO moneyType (ID, Name) VALUES (901, '人民币');"
        "INSERT INTO Supplier (ID, Name, bigClass, Enabled, foundDate, Money, moneyType, copProperty, Tel1, "
        "Fax1, "
        "contactPerson, Tel2, Mobile) VALUES "
        "(9001, '北京华信办公用品有限公司', 1, 1, '1998-06-01 00:00:00', 500, 901, '民营企业', "
        "'010-62345678', "
        "'010-62345679', '王红', '010-62345680', '13901234567'),"
        "(9002, '上海晨光文具股份有限公司', 1, 1, '2002-03-15 00:00:00', 1200, 901, '股份有限公司', "
        "'021-58881234', '021-58881235', '李明', '021-58881236', '13801234567'),"
        "(9003, '广州宏达电子科技有限公司', 1, 1, NULL, 0, 0, '有限责任公司', '020-83456789', '', '张伟', "
        "'', "
        "'13701234567'),"
        "(9004, '深圳金桥信息技术有限公司', 1, 1, '2010-11-20 00:00:00', 3000, 901, '外资企业', "
        "'0755-26789012', "
        "'0755-26789013', '陈静', '0755-26789014', '13601234567'),"
        "(9005, '杭州东方印刷厂', 1, 1, '1995-01-08 00:00:00', 80, 901, '集体企业', '0571-87654321', '', "
        "'刘洋', "
        "'', '13501234567');"
        "UPDATE publicSet SET P_ShowDetail = 1, P_Field1 = '采购单位', P_Field2 = '采购方式', P_Field2_S = "
        "1, "
        "P_Field3 = '预算金额', P_Field4 = '资金来源', P_Field5 = '代理机构', P_Field6 = '项目负责人', "
        "P_Field7 = '联系电话', P_Field8 = '标段', P_Field9 = '监督单位', P_Field10 = '开标方式', "
        "P_Field11 = '备案编号', P_Field12 = '备注';"
        "INSERT INTO Basic (Field, Name, lastUsed) VALUES ('Address', '市政府采购中心三楼会议室', "
        "'2024-03-01 09:00:00'), ('P_Field2', '公开招标', '2024-03-01 09:00:00');"));

    // The window is built only after the script, so it reads the updated publicSet field names.
    frmResult window(&main, main.session(), main.listStyleSheet());
    const RecordSet suppliers =
        dbConn->query(QStringLiteral("SELECT * FROM Supplier WHERE ID BETWEEN 9001 AND 9005 ORDER BY ID"));
    // Rows are positions in the ID-ordered set, so 3, 0, 4, 1, 2 adds IDs 9004, 9001, 9005, 9002,
    // 9003 in that order, a list not sorted by ID.
    for (const qint64 row : {qint64(3), qint64(0), qint64(4), qint64(1), qint64(2)})
        window.addSupplierRow(suppliers, row);
    // finishFill is called once, after every row has been added.
    window.finishFill();
    control<QLineEdit>(window, "txtTitle")->setText(QStringLiteral("市政府办公楼办公设备采购项目"));
    control<QLineEdit>(window, "txtPrjNo")->setText(QStringLiteral("ZB2024-015"));
    control<QLineEdit>(window, "txtF", 1)->setText(QStringLiteral("市机关事务管理局"));
    control<QComboBox>(window, "comF", 2)->setEditText(QStringLiteral("公开招标"));
    control<QLineEdit>(window, "txtF", 3)->setText(QStringLiteral("120万元"));
    window.show();
    QApplication::processEvents();
    window.grab().save(outputFolder + QStringLiteral("/frmResult.png"));
    // The window is hidden, not closed; it is destroyed when the function returns.
    window.hide();
}
