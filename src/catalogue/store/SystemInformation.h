#pragma once

// Builds sysInfo, the description of the user's computer sent with feedback:
// "操作系统：…\n内存大小：…MB\n系统类型：…\n计算机类型：…", each "\n" being a
// backslash and the letter n. An item that cannot be read keeps its earlier value.
void collectSystemInfo();
