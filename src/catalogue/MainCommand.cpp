/*
 * Maps each MainCommand to the object name of its action through a compile-time table, and turns
 * the numbered families (view modes, menu styles, background pictures, Word documents) into
 * commands by counting on from each family's first enumerator. objectName indexes the table by the
 * enumeration's number, so the table must hold command i at row i; the static_assert below
 * enforces this. A command inserted into the enumeration therefore needs its row at the same place
 * here. isDropDownEntry relies on the drop-down entries being the enumeration's last members, from
 * OnlineWeb on.
 */
#include "MainCommand.h"

#include <QtGlobal>
#include <array>

namespace MainCommands {

namespace {

// One table row: a command and its action's object name, written as a Latin-1 literal that
// objectName() converts.
struct Entry {
    MainCommand command;
    const char* objectName;
};

// In the order of the enumeration, which the check below holds it to.
constexpr std::array<Entry, kCount> kEntries = {{
    {MainCommand::Users, "m_Users"},
    {MainCommand::ModiPwd, "m_ModiPWD"},
    {MainCommand::Log, "m_Log"},
    {MainCommand::History, "m_History"},
    {MainCommand::InData, "m_InData"},
    {MainCommand::OutData, "m_OutData"},
    {MainCommand::Backup, "m_Backup"},
    {MainCommand::Recover, "m_Recover"},
    {MainCommand::ReLogin, "m_ReLogin"},
    {MainCommand::Exit, "m_Exit"},
    {MainCommand::ClassAdd, "m_Class(0)"},
    {MainCommand::AddBigClass, "m_addBigClass"},
    {MainCommand::AddSmallClass, "m_addSmallClass"},
    {MainCommand::AddSupplier, "m_addSupplier"},
    {MainCommand::ClassRename, "m_Class(1)"},
    {MainCommand::ClassDelete, "m_Class(2)"},
    {MainCommand::ClassRefresh, "m_Class(4)"},
    {MainCommand::ClassExpand, "m_Class(6)"},
    {MainCommand::ClassCollapse, "m_Class(7)"},
    {MainCommand::SupplierView, "m_Supplier(0)"},
    {MainCommand::SupplierAdd, "m_Supplier(2)"},
    {MainCommand::SupplierModify, "m_Supplier(3)"},
    {MainCommand::SupplierDelete, "m_Supplier(4)"},
    {MainCommand::SupplierRefresh, "m_Supplier(6)"},
    {MainCommand::SupplierCopy, "m_Supplier(8)"},
    {MainCommand::SupplierPaste, "m_Supplier(9)"},
    {MainCommand::SupplierClipboard, "m_Supplier(10)"},
    {MainCommand::ClipboardShow, "m_ClipBoard(0)"},
    {MainCommand::ClipboardClear, "m_ClipBoard(1)"},
    {MainCommand::SupplierPrint, "m_Supplier(12)"},
    {MainCommand::ShowBack, "m_show_Back"},
    {MainCommand::ShowLargeIcons, "m_Show(0)"},
    {MainCommand::ShowSmallIcons, "m_Show(1)"},
    {MainCommand::ShowList, "m_Show(2)"},
    {MainCommand::ShowDetails, "m_Show(3)"},
    {MainCommand::SelCol, "m_SelCol"},
    {MainCommand::Hot, "m_Hot"},
    {MainCommand::GridLines, "m_GridLines"},
    {MainCommand::MenuStyle1, "m_menuStyle(0)"},
    {MainCommand::MenuStyle2, "m_menuStyle(1)"},
    {MainCommand::MenuStyle3, "m_menuStyle(2)"},
    {MainCommand::MenuStyle4, "m_menuStyle(3)"},
    {MainCommand::MenuStyle5, "m_menuStyle(4)"},
    {MainCommand::MenuStyle6, "m_menuStyle(5)"},
    {MainCommand::BackPicture0, "m_BackPicture(0)"},
    {MainCommand::BackPicture1, "m_BackPicture(1)"},
    {MainCommand::BackPicture2, "m_BackPicture(2)"},
    {MainCommand::BackPicture3, "m_BackPicture(3)"},
    {MainCommand::BackPicture4, "m_BackPicture(4)"},
    {MainCommand::BackPicture5, "m_BackPicture(5)"},
    {MainCommand::BackPicture6, "m_BackPicture(6)"},
    {MainCommand::BackPicture7, "m_BackPicture(7)"},
    {MainCommand::BackPicture8, "m_BackPicture(8)"},
    {MainCommand::BackPicture9, "m_BackPicture(9)"},
    {MainCommand::DefinePic, "m_DefinePic"},
    {MainCommand::SeniorSearch, "m_SeniorSearch"},
    {MainCommand::ShowSearch, "m_ShowSearch"},
    {MainCommand::PagePrevious, "m_Page(0)"},
    {MainCommand::PageNext, "m_Page(1)"},
    {MainCommand::PageFirst, "m_Page(3)"},
    {MainCommand::PageLast, "m_Page(4)"},
    {MainCommand::PageInput, "m_Page(6)"},
    {MainCommand::Rnd1, "m_Rnd1"},
    {MainCommand::CQ, "m_CQ"},
    {MainCommand::Notepad, "m_Notepad"},
    {MainCommand::Calc, "m_Calc"},
    {MainCommand::Calendar, "m_Calendar"},
    {MainCommand::Stat, "m_Stat"},
    {MainCommand::EmailAddress, "m_EmailAddress"},
    {MainCommand::Set, "m_Set"},
    {MainCommand::Help, "m_Help"},
    {MainCommand::Daily, "m_Daily"},
    {MainCommand::Word1, "m_Word(1)"},
    {MainCommand::Word2, "m_Word(2)"},
    {MainCommand::Word3, "m_Word(3)"},
    {MainCommand::Word4, "m_Word(4)"},
    {MainCommand::Web, "m_Web"},
    {MainCommand::News, "m_News"},
    {MainCommand::FeedBack, "m_feedBack"},
    {MainCommand::NewVersion, "m_NewVersion"},
    {MainCommand::About, "m_About"},
    {MainCommand::ToolUsers, "tb:Users"},
    {MainCommand::ToolLog, "tb:Log"},
    {MainCommand::ToolHistory, "tb:History"},
    {MainCommand::ToolOutData, "tb:outData"},
    {MainCommand::ToolSearch, "tb:Search"},
    {MainCommand::ToolSelCol, "tb:selCol"},
    {MainCommand::ToolRefresh, "tb:Refresh"},
    {MainCommand::ToolRnd, "tb:Rnd"},
    {MainCommand::ToolCQ, "tb:CQ"},
    {MainCommand::ToolSet, "tb:Set"},
    {MainCommand::ToolPrevious, "tb:Previous"},
    {MainCommand::ToolNext, "tb:Next"},
    {MainCommand::ToolReLogin, "tb:ReLogin"},
    {MainCommand::ToolExit, "tb:Exit"},
    {MainCommand::OnlineWeb, "tbm:Web"},
    {MainCommand::OnlineEmail, "tbm:Email"},
    {MainCommand::OnlineNews, "tbm:News"},
    {MainCommand::OnlineCheckVersion, "tbm:CheckVersion"},
    {MainCommand::PageMenuFirst, "tbm:First"},
    {MainCommand::PageMenuLast, "tbm:Last"},
    {MainCommand::PageMenuInput, "tbm:Input"},
}};

// Evaluated at compile time: row i must carry command i for each i below kCount. Two swapped rows
// fail this check. So does a row left out, because its trailing slot defaults to the first
// command.
constexpr bool inEnumerationOrder() {
    for (int i = 0; i < kCount; ++i)
        if (int(kEntries[size_t(i)].command) != i)
            return false;
    return true;
}
static_assert(inEnumerationOrder(), "kEntries must list every command once, in the enumeration's order");

// The command `index` places after `first`, which assumes the family's members are consecutive in
// the enumeration. Debug builds stop on an index outside 0..count-1. Release builds clamp it with
// qBound, so menuStyle(9) gives MenuStyle6 and viewMode(-1) gives ShowLargeIcons.
MainCommand offset(MainCommand first, int index, int count) {
    Q_ASSERT(index >= 0 && index < count);
    return MainCommand(int(first) + qBound(0, index, count - 1));
}

} // namespace

// The row number equals the command's number, which the static_assert guarantees, e.g. ClassRename
// gives "m_Class(1)".
QString objectName(MainCommand command) {
    return QString::fromLatin1(kEntries[size_t(command)].objectName);
}

// Indexes 0..3 give ShowLargeIcons, ShowSmallIcons, ShowList and ShowDetails in that order.
MainCommand viewMode(int index) {
    return offset(MainCommand::ShowLargeIcons, index, 4);
}

MainCommand menuStyle(int index) {
    return offset(MainCommand::MenuStyle1, index, 6);
}

MainCommand backPicture(int index) {
    return offset(MainCommand::BackPicture0, index, 10);
}

// Word documents are numbered from 1, so the number is shifted to a 0-based index first: 1 gives
// Word1, 4 gives Word4.
MainCommand wordDocument(int number) {
    return offset(MainCommand::Word1, number - 1, 4);
}

// True for OnlineWeb and every enumerator after it. That covers the seven entries of the two
// drop-down menus, because they close the enumeration.
bool isDropDownEntry(MainCommand command) {
    return int(command) >= int(MainCommand::OnlineWeb);
}

} // namespace MainCommands
