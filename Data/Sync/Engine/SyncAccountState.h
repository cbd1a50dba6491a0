#pragma once

#include <QString>

namespace mivra {

// What the engine knows of the practice's server account: `available` once the server has
// accepted our credentials for the practice's database.
enum class SyncAccountState {
    checking,               // not asked yet, or a check runs
    available,              // the server answered and accepted the credentials
    noAccount,              // no server address or user configured
    restricted,             // the server refused the credentials or the database (401, 403)
    temporarilyUnavailable, // the server could not be reached, timed out or answered 5xx / 429
    couldNotDetermine,      // anything else (a certificate refused, an unreadable answer)
    identityUnknown,        // reachable, but the practice's sync key is missing (no export code)
};

// The case name, as logs and the status print it.
QString syncAccountStateName(SyncAccountState state);

} // namespace mivra
