#include "Crypto/DeviceIdentity.h"

#include "Domain/Uuid.h"

#include <QSettings>

#include <mutex>

namespace mivra::DeviceIdentity {

QUuid current()
{
    QSettings settings;
    return current(settings);
}

QUuid current(QSettings &settings)
{
    // Overlapping first reads in this process would otherwise each make and hand out an id.
    static std::mutex mutex;
    std::lock_guard lock(mutex);

    const QString key = QString::fromLatin1(settingsKey);
    settings.sync();
    if (std::optional<QUuid> stored = Uuid::fromText(settings.value(key).toString()))
        return *stored;
    const QUuid fresh = QUuid::createUuid();
    settings.setValue(key, Uuid::toUpperText(fresh));
    settings.sync();
    return fresh;
}

} // namespace mivra::DeviceIdentity
