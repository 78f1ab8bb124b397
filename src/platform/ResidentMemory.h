#pragma once

#include <QtGlobal>

// The memory this process holds now, for work whose budget is what the program
// leaves of its whole allowance rather than an amount on top of it.
namespace ResidentMemory {

// The bytes of this process resident in memory now; 0 when the system does not say.
qint64 bytes();

// What the process may still take before it holds `limit` in all, never less than `least`.
qint64 leftOf(qint64 limit, qint64 least);

} // namespace ResidentMemory
