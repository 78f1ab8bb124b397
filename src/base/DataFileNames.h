#pragma once

#include <QString>

// What the user calls each table and column of the data file, for the messages that
// name what is wrong in a file ("供应商名称超过60个字", "城市所属的省份为空"): every
// table and column of the program's schema has its Chinese name here.
namespace DataFileNames {

// How the user knows `table`: "供应商", "抽签记录".
QString table(const QString& table);
// What a message that counts the rows of `table` calls them ("供应商数量已达上限",
// "记忆值数量已达上限"): the table's own name unless its rows have a name of their own.
QString rows(const QString& table);
// How the user knows `table`.`column`: "供应商名称", "城市所属的省份". Names are
// compared without regard to letter case, as SQLite compares them.
QString column(const QString& table, const QString& column);

} // namespace DataFileNames
