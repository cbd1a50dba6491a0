/*
 * Keeps the map of recording ids to capture paths in a single settings value; record() and
 * remove() read the whole map, change one entry and write it back.
 */
#include "Recording/InflightProvenanceStore.h"

#include "Domain/Uuid.h"

#include <QSettings>

namespace mivra {

InflightProvenanceStore::InflightProvenanceStore(std::shared_ptr<QSettings> settings)
    : m_settings(std::move(settings))
{
}

QVariantMap InflightProvenanceStore::stored() const
{
    const QVariant value = m_settings->value(QLatin1String(settingsKey));
    if (value.typeId() != QMetaType::QVariantMap)
        return {};
    QVariantMap map = value.toMap();
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        // One value of another type makes the whole map read as empty, and the next record() or
        // remove() then replaces it.
        if (it.value().typeId() != QMetaType::QString)
            return {};
    }
    return map;
}

void InflightProvenanceStore::write(const QVariantMap &map)
{
    m_settings->setValue(QLatin1String(settingsKey), map);
    // Syncing at once keeps the entry from being lost if the process dies before the settings are
    // next flushed.
    m_settings->sync();
}

void InflightProvenanceStore::record(const QUuid &recordingId, const QString &filePath)
{
    QVariantMap map = stored();
    // remove() builds the key the same way; recording an id again replaces its path.
    map.insert(Uuid::toUpperText(recordingId), filePath);
    write(map);
}

void InflightProvenanceStore::remove(const QUuid &recordingId)
{
    QVariantMap map = stored();
    map.remove(Uuid::toUpperText(recordingId));
    write(map);
}

QMap<QUuid, QString> InflightProvenanceStore::entries() const
{
    QMap<QUuid, QString> result;
    const QVariantMap map = stored();
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        if (const std::optional<QUuid> id = Uuid::fromText(it.key()))
            result.insert(*id, it.value().toString());
    }
    return result;
}

void InflightProvenanceStore::removeAll()
{
    m_settings->remove(QLatin1String(settingsKey));
    m_settings->sync();
}

} // namespace mivra
