#pragma once

#include <QString>

// The main window's commands: its menu items, its toolbar buttons and the
// entries of the toolbar's drop-down menus. Each command's action carries a
// fixed object name ("m_Supplier(3)", "tb:Set", "tbm:Web") by which tests and
// the window checks find it.
enum class MainCommand {
    // 系统
    Users,
    ModiPwd,
    Log,
    History,
    InData,
    OutData,
    Backup,
    Recover,
    ReLogin,
    Exit,
    // 类别: the "增加" submenu with its three items, then the class items 1 to 7.
    ClassAdd,
    AddBigClass,
    AddSmallClass,
    AddSupplier,
    ClassRename,
    ClassDelete,
    ClassRefresh,
    ClassExpand,
    ClassCollapse,
    // 供应商: items 0 to 12, the clipboard submenu (10) with its two items.
    SupplierView,
    SupplierAdd,
    SupplierModify,
    SupplierDelete,
    SupplierRefresh,
    SupplierCopy,
    SupplierPaste,
    SupplierClipboard,
    ClipboardShow,
    ClipboardClear,
    SupplierPrint,
    // 查看: the four view modes and six menu styles in menu order.
    ShowBack,
    ShowLargeIcons,
    ShowSmallIcons,
    ShowList,
    ShowDetails,
    SelCol,
    Hot,
    GridLines,
    MenuStyle1,
    MenuStyle2,
    MenuStyle3,
    MenuStyle4,
    MenuStyle5,
    MenuStyle6,
    // 背景图片: no picture, pictures 1 to 9 (added by the load), one's own.
    BackPicture0,
    BackPicture1,
    BackPicture2,
    BackPicture3,
    BackPicture4,
    BackPicture5,
    BackPicture6,
    BackPicture7,
    BackPicture8,
    BackPicture9,
    DefinePic,
    // 搜索
    SeniorSearch,
    ShowSearch,
    // 页码: items 0, 1, 3, 4 and 6.
    PagePrevious,
    PageNext,
    PageFirst,
    PageLast,
    PageInput,
    // 抽签
    Rnd1,
    CQ,
    // 工具
    Notepad,
    Calc,
    Calendar,
    Stat,
    EmailAddress,
    Set,
    // 帮助: the four Word documents in menu order.
    Help,
    Daily,
    Word1,
    Word2,
    Word3,
    Word4,
    Web,
    News,
    FeedBack,
    NewVersion,
    About,
    // The toolbar's buttons.
    ToolUsers,
    ToolLog,
    ToolHistory,
    ToolOutData,
    ToolSearch,
    ToolSelCol,
    ToolRefresh,
    ToolRnd,
    ToolCQ,
    ToolSet,
    ToolPrevious,
    ToolNext,
    ToolReLogin,
    ToolExit,
    // The entries of the toolbar's "在线支持" and "跳转至..." drop-down menus.
    OnlineWeb,
    OnlineEmail,
    OnlineNews,
    OnlineCheckVersion,
    PageMenuFirst,
    PageMenuLast,
    PageMenuInput,
};

// The actions on one supplier that the main window runs through the windows of
// other parts: View, Add (id 0), Modify and Print. Modify stands for the
// editor window as a whole.
enum class SupplierCommand { View, Add, Modify, Print };

namespace MainCommands {

// How many commands there are; each is below this as a number.
constexpr int kCount = int(MainCommand::PageMenuInput) + 1;

// The object name of the command's action.
QString objectName(MainCommand command);

// The commands of a numbered family: view mode 0..3, menu style 0..5,
// background picture 0..9, Word document 1..4.
MainCommand viewMode(int index);
MainCommand menuStyle(int index);
MainCommand backPicture(int index);
MainCommand wordDocument(int number);

// A toolbar drop-down entry follows its menu item and is never enabled by itself.
bool isDropDownEntry(MainCommand command);

} // namespace MainCommands
