#pragma once

#include <QString>

namespace mivra {

// The sync decision one launch works under, taken once by SyncPreferences and fixed for the run.
// Two decisions are "of the same kind" when their kinds are equal, whatever their payloads.
struct LaunchSyncDecision {
    enum class Kind { synced, lockedOut, localOnly };

    Kind kind = Kind::localOnly;
    bool forceFullReupload = false; // synced only
    QString authorizedDeviceID;     // lockedOut only

    static LaunchSyncDecision synced(bool forceFullReupload) { return {Kind::synced, forceFullReupload, {}}; }
    static LaunchSyncDecision lockedOut(QString deviceId) { return {Kind::lockedOut, false, std::move(deviceId)}; }
    static LaunchSyncDecision localOnly() { return {}; }

    bool operator==(const LaunchSyncDecision &) const = default;
};

} // namespace mivra
