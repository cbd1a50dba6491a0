#pragma once

#include "SyncStatus/SyncDiagnostics.h"

#include <QString>

#include <memory>
#include <optional>

class QSettings;

namespace mivra {

// The diagnostics of one account, tagged with its account key.
struct StoredSyncDiagnostics {
    QString accountKey;
    SyncDiagnostics diagnostics;
    bool operator==(const StoredSyncDiagnostics &) const = default;
};

// Keeps the sync diagnostics of one account at a time in the user settings, as one JSON value
// under "mivra.sync.diagnostics"; saving for another account replaces the entry. Nothing is cached.
// Main thread, like the settings object it is given.
class SyncDiagnosticsStore
{
public:
    static constexpr char settingsKey[] = "mivra.sync.diagnostics";

    explicit SyncDiagnosticsStore(std::shared_ptr<QSettings> settings);

    // The stored entry; nothing when none is stored or it cannot be read. Never throws.
    std::optional<StoredSyncDiagnostics> load() const;
    // Replaces the entry.
    void save(const StoredSyncDiagnostics &entry) const;

private:
    std::shared_ptr<QSettings> m_settings;
};

} // namespace mivra
