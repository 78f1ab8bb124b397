/*
 * Each index is given a lambda that reads the slot when called, so it gets whatever connection the
 * slot holds at that moment.
 */
#include "ConnectionCopies.h"

ConnectionCopies::ConnectionCopies(std::unique_ptr<Database>& connection)
    : m_search([&connection] { return connection.get(); })
    , m_draw([&connection] { return connection.get(); })
    , m_log([&connection] { return connection.get(); }) {}
