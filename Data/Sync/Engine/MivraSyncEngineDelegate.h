#pragma once

#include "Sync/Engine/SyncAccountState.h"

#include <QString>

#include <optional>

namespace mivra {

// Reacts to changes of the server account: it only logs them. It never deletes, moves or alters
// local data, so the database and files stay as they are when the account goes away or changes;
// pausing and resuming the transfers is the engine's own doing.
class MivraSyncEngineDelegate
{
public:
    enum class AccountChange { signIn, signOut, switchAccounts, none };

    static MivraSyncEngineDelegate &shared();

    void accountChanged(AccountChange change);
    // The server stopped answering (`reason`: the failure's safe description) or answers again. Not
    // an account change: the account is the same; its changes wait on this computer meanwhile.
    void serverAnsweringChanged(bool answering, const QString &reason);

    // What a move of the account state means. An account is identified by the hash of server,
    // database and user (CouchSyncEngine::accountIdentifier); `previousIdentifier` is the one the
    // last available account had, in this run or an earlier one.
    static AccountChange changeFor(SyncAccountState before, SyncAccountState after,
                                   const std::optional<QString> &previousIdentifier, const QString &identifier);
};

} // namespace mivra
