#pragma once

#include <QByteArray>
#include <QString>

namespace mivra {

// Outcome of a keychain call. Every backend maps its own failures onto these.
enum class KeychainStatus {
    success,
    itemNotFound,
    // The store exists but cannot be used without asking the user (a locked collection).
    // Callers treat it as "not available now", never as "absent".
    interactionNotAllowed,
    // No store answers, or it refused the call.
    unavailable,
};

// Which items a query matches by their synchronizable flag.
enum class KeychainSyncMatch { any, synchronizable, deviceOnly };

// A generic-password item. An item is identified by service, account and synchronizable flag:
// a synchronised item and a device-only item with the same names are two items.
struct KeychainItem {
    QString service;
    QString account;
    QByteArray data;
    bool synchronizable = false;
};

struct KeychainQuery {
    QString service;
    QString account;
    KeychainSyncMatch synchronizable = KeychainSyncMatch::any;
};

struct KeychainReadResult {
    KeychainStatus status = KeychainStatus::itemNotFound;
    QByteArray data; // set only when status is success
};

// The store of generic-password items (keys and codes). Implementations are safe to call from
// any thread and never block on a user prompt.
class Keychain
{
public:
    virtual ~Keychain();

    // The data of the one matching item. With KeychainSyncMatch::any and both a synchronised and
    // a device-only item present, the synchronised one is returned.
    virtual KeychainReadResult read(const KeychainQuery &query) = 0;

    // Adds the item, or replaces the data of the item with the same identity. The replacement is
    // atomic: a failed write leaves the earlier item readable as it was.
    virtual KeychainStatus write(const KeychainItem &item) = 0;

    // Removes every matching item; itemNotFound when there was none.
    virtual KeychainStatus remove(const KeychainQuery &query) = 0;

    // A short name of the backend for the log ("secret-service", "file", "memory").
    virtual QString backendName() const = 0;
};

} // namespace mivra
