/*
 * Maps each account state to a fixed, untranslated text that matches its enumerator's spelling.
 */
#include "Sync/Engine/SyncAccountState.h"

namespace mivra {

QString syncAccountStateName(SyncAccountState state)
{
    // Without a default label, compilers can warn when a new enumerator has no case here.
    switch (state) {
    case SyncAccountState::checking: return QStringLiteral("checking");
    case SyncAccountState::available: return QStringLiteral("available");
    case SyncAccountState::noAccount: return QStringLiteral("noAccount");
    case SyncAccountState::restricted: return QStringLiteral("restricted");
    case SyncAccountState::temporarilyUnavailable: return QStringLiteral("temporarilyUnavailable");
    case SyncAccountState::couldNotDetermine: return QStringLiteral("couldNotDetermine");
    case SyncAccountState::identityUnknown: return QStringLiteral("identityUnknown");
    }
    // Reached only by a value outside the listed enumerators, such as a cast integer.
    return QStringLiteral("couldNotDetermine");
}

} // namespace mivra
