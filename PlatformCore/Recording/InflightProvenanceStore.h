#pragma once

#include <QMap>
#include <QString>
#include <QUuid>

#include <memory>

class QSettings;

namespace mivra {

// Which recording each unfinished capture file belongs to, kept in the user settings under
// "recordingInflight_v2" (upper-case recording id -> absolute path) so that the next launch can
// finish or drop what a crash left behind. Every write rewrites the whole map. Main thread only.
class InflightProvenanceStore
{
public:
    static constexpr char settingsKey[] = "recordingInflight_v2";

    explicit InflightProvenanceStore(std::shared_ptr<QSettings> settings);

    void record(const QUuid &recordingId, const QString &filePath);
    void remove(const QUuid &recordingId);
    // Keys that are no UUID are left out here but stay stored.
    QMap<QUuid, QString> entries() const;
    void removeAll();

private:
    // The stored map; empty when missing or when any value is not text.
    QVariantMap stored() const;
    void write(const QVariantMap &map);

    std::shared_ptr<QSettings> m_settings;
};

} // namespace mivra
