/*
 * Reads the resident size from /proc/self/statm and turns it into bytes or a remaining budget.
 */
#include "ResidentMemory.h"

#include <algorithm>
#include <cstdio>
#include <unistd.h>

namespace ResidentMemory {

qint64 bytes() {
    // The second number of statm: the resident pages.
    std::FILE* statm = std::fopen("/proc/self/statm", "r");
    if (!statm)
        return 0;
    long long size = 0;
    long long resident = 0;
    const int read = std::fscanf(statm, "%lld %lld", &size, &resident);
    std::fclose(statm);
    if (read != 2)
        return 0;
    // statm counts pages, so the page size turns them into bytes.
    return qint64(resident) * qint64(::sysconf(_SC_PAGESIZE));
}

qint64 leftOf(qint64 limit, qint64 least) {
    // With limit 1000 and 800 resident, 200 is left; at 1200 resident the -200 gives way to least.
    // When bytes() is 0, the whole limit is left.
    return std::max(least, limit - bytes());
}

} // namespace ResidentMemory
