#pragma once

#include <QString>

namespace mivra {

// The sync decision one launch works under; fixed for the run. Until a sync layer takes it, every
// launch is local only.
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
