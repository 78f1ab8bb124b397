#include "SmallRegister.h"
#include "TestDataFile.h"

#include "AppState.h"
#include "Database.h"

void addSmallRegister() {
    TestDataFile::current().db().executeScript(QStringLiteral(
        "INSERT INTO BigClass (ID, Name, Sort) VALUES (1, '办公用品', 1), (2, '电子产品', 2);"
        "INSERT INTO SmallClass (ID, Name, BigClass, Sort) VALUES (1, '纸张', 1, 1), (2, '文具', 1, 2), (3, "
        "'电脑', 2, 3);"
        "INSERT INTO Supplier (ID, Name, bigClass, smallClass, Enabled, Code, Tel1, Memo) VALUES "
        "(1, '华信纸业', 1, 1, 1, 'A-001', '010-1', '备注一'),"
        "(2, '晨光文具', 1, 2, 1, 'A-002', '021-2', '50%折扣'),"
        "(3, '得力文具', 1, 2, 1, 'A-003', '0574-3', ''),"
        "(4, '联想电脑', 2, 3, 1, 'B-001', '010-4', ''),"
        "(5, '戴尔电脑', 2, 3, 0, 'B-002', '', '');"));
}
