// Built and run at configure time against the SQLCipher found (PageCipherCheck.cmake):
// it links only when the library exports the calls the page code makes, and says
// which check failed when the library's provider table is not as declared.
#include "SqlCipherProvider.h"

#include <cstdio>
#include <sqlite3.h>

int main() {
    if (sqlite3_initialize() != SQLITE_OK) {
        std::puts("SQLite could not be initialised");
        return 1;
    }
    sqlcipher_activate();
    SqlCipherProvider stock{};
    if (const char* problem = stockTableProblem(stock)) {
        std::puts(problem);
        return 1;
    }
    return 0;
}
