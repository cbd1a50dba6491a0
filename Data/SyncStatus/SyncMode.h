#pragma once

#include <QString>

namespace mivra {

// The sync mode all of the practice's devices share. Stored as "unset", "enabled" or "disabled"
// (only the last two are ever written); a turn-off names the device that made it, which is the
// one device that keeps working locally.
struct SyncMode {
    enum class Kind { disabled, unset, enabled };

    Kind kind = Kind::unset;
    QString authorizedDeviceID; // disabled only; empty when none was stored

    static SyncMode unset() { return {}; }
    static SyncMode enabled() { return {Kind::enabled, {}}; }
    static SyncMode disabled(QString deviceId) { return {Kind::disabled, std::move(deviceId)}; }

    // Exact, case-sensitive texts; anything else (or nothing) reads as unset.
    static SyncMode fromStored(const QString &modeText, const QString &authorizedDeviceID)
    {
        if (modeText == QLatin1String("enabled"))
            return enabled();
        if (modeText == QLatin1String("disabled"))
            return disabled(authorizedDeviceID);
        return unset();
    }

    bool operator==(const SyncMode &) const = default;
};

} // namespace mivra
