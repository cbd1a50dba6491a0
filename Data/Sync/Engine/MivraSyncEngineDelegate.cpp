#include "Sync/Engine/MivraSyncEngineDelegate.h"

#include "Sync/SyncLog.h"

namespace mivra {

MivraSyncEngineDelegate &MivraSyncEngineDelegate::shared()
{
    static MivraSyncEngineDelegate delegate;
    return delegate;
}

void MivraSyncEngineDelegate::accountChanged(AccountChange change)
{
    switch (change) {
    case AccountChange::signIn:
        qCInfo(lcSyncData) << "iCloud account signed in — sync engine will resume.";
        break;
    case AccountChange::signOut:
    case AccountChange::switchAccounts:
        qCCritical(lcSyncData) << "iCloud account signed out or switched — keeping local clinical data; sync paused.";
        break;
    case AccountChange::none:
        break;
    }
}

MivraSyncEngineDelegate::AccountChange MivraSyncEngineDelegate::changeFor(SyncAccountState before, SyncAccountState after,
                                                                          const std::optional<QString> &previousIdentifier,
                                                                          const QString &identifier)
{
    const bool wasAvailable = before == SyncAccountState::available;
    const bool isAvailable = after == SyncAccountState::available;
    if (isAvailable && previousIdentifier && *previousIdentifier != identifier)
        return AccountChange::switchAccounts;
    if (isAvailable && !wasAvailable && before != SyncAccountState::checking)
        return AccountChange::signIn;
    if (wasAvailable && (after == SyncAccountState::restricted || after == SyncAccountState::noAccount))
        return AccountChange::signOut;
    return AccountChange::none;
}

} // namespace mivra
