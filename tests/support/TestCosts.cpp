// Linked into every test: the costs that only make the program safe in use are
// set low, so that a test waits only for what it tests. A test of such a cost
// sets it back (tst_passwordhash keeps the program's hashing cost).
#include "PasswordHash.h"

#include <QtGlobal>

#include <sodium.h>

// Every test runs the code's asserts: a build that silences them builds no test.
#if defined(QT_NO_DEBUG) && !defined(QT_FORCE_ASSERTS)
#error "the tests are built with Q_ASSERT silenced"
#endif

namespace {

void lowerCosts() {
    PasswordHash::setCost({crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN});
}

} // namespace

Q_CONSTRUCTOR_FUNCTION(lowerCosts)
