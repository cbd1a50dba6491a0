/*
 * Sorts a move between two account states into sign-in, sign-out, switch or nothing, and writes
 * such events to the sync log. The sorting depends only on its arguments, and the shared object
 * has no fields.
 */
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

void MivraSyncEngineDelegate::serverAnsweringChanged(bool answering, const QString &reason)
{
    if (answering)
        qCInfo(lcSyncData) << "The sync server answers again — sync resumes.";
    else
        qCWarning(lcSyncData).noquote() << "The sync server does not answer (" + reason
                                               + ") — changes wait on this computer and go when it answers.";
}

MivraSyncEngineDelegate::AccountChange MivraSyncEngineDelegate::changeFor(SyncAccountState before, SyncAccountState after,
                                                                          const std::optional<QString> &previousIdentifier,
                                                                          const QString &identifier)
{
    const bool wasAvailable = before == SyncAccountState::available;
    const bool isAvailable = after == SyncAccountState::available;
    // Tested first and whatever `before` was, so a move from noAccount to available with another
    // identifier is a switch and not a sign-in. Without a previous identifier there is nothing to
    // differ from.
    if (isAvailable && previousIdentifier && *previousIdentifier != identifier)
        return AccountChange::switchAccounts;
    // A server that did not answer and answers again is the same account: not a sign-in.
    if (isAvailable && !wasAvailable && before != SyncAccountState::checking
        && before != SyncAccountState::temporarilyUnavailable)
        return AccountChange::signIn;
    // Only a move away from available counts, and only to these two states: available to
    // temporarilyUnavailable gives none, as the account is still the same.
    if (wasAvailable && (after == SyncAccountState::restricted || after == SyncAccountState::noAccount))
        return AccountChange::signOut;
    return AccountChange::none;
}

} // namespace mivra
