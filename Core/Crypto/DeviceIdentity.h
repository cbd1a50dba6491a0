#pragma once

#include <QUuid>

class QSettings;

namespace mivra {

// This installation's stable identifier, kept in the user settings under "mivra.deviceId.v1".
namespace DeviceIdentity {

inline constexpr char settingsKey[] = "mivra.deviceId.v1";

// The stored identifier (either letter case is read); a new one, stored as upper-case text, when
// nothing readable is stored. Reads the settings on every call; never fails.
QUuid current();
QUuid current(QSettings &settings);

} // namespace DeviceIdentity
} // namespace mivra
