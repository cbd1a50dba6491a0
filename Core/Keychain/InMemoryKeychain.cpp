/*
 * Holds keychain items in a map keyed by service, account and synchronizable flag, with a mutex
 * around each access. read() and remove() turn a query into one or two exact keys, depending on
 * which flags it accepts, and nothing is written to disk.
 */
#include "Keychain/InMemoryKeychain.h"

namespace mivra {

namespace {

// Whether an item with this flag answers the query.
bool matchesSyncQuery(KeychainSyncMatch match, bool synchronizable)
{
    switch (match) {
    case KeychainSyncMatch::any:
        return true;
    case KeychainSyncMatch::synchronizable:
        return synchronizable;
    case KeychainSyncMatch::deviceOnly:
        return !synchronizable;
    }
    return false;
}

} // namespace

KeychainReadResult InMemoryKeychain::read(const KeychainQuery &query)
{
    std::lock_guard lock(m_mutex);
    // Synchronised first, so a query for any item prefers it.
    for (bool synchronizable : {true, false}) {
        if (!matchesSyncQuery(query.synchronizable, synchronizable))
            continue;
        // The flag is part of the key, so a query for any item may need two lookups; the first hit
        // ends the search.
        auto it = m_items.find({query.service, query.account, synchronizable});
        if (it != m_items.end())
            return {KeychainStatus::success, it->second};
    }
    return {KeychainStatus::itemNotFound, {}};
}

KeychainStatus InMemoryKeychain::write(const KeychainItem &item)
{
    std::lock_guard lock(m_mutex);
    // Adds the item when the key is new and otherwise overwrites its data.
    m_items[{item.service, item.account, item.synchronizable}] = item.data;
    return KeychainStatus::success;
}

KeychainStatus InMemoryKeychain::remove(const KeychainQuery &query)
{
    std::lock_guard lock(m_mutex);
    bool removed = false;
    // There is no early exit, so a query for any item removes both variants, and one removal is
    // enough for success.
    for (bool synchronizable : {true, false}) {
        if (matchesSyncQuery(query.synchronizable, synchronizable))
            removed |= m_items.erase({query.service, query.account, synchronizable}) > 0;
    }
    return removed ? KeychainStatus::success : KeychainStatus::itemNotFound;
}

QString InMemoryKeychain::backendName() const
{
    return QStringLiteral("memory");
}

} // namespace mivra
