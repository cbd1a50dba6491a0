/*
 * Keeps one account's sync diagnostics as a compact JSON object in the settings, with the account
 * key beside them. Loading checks the entry layer by layer and gives nothing at the first
 * mismatch; comparing the key with the current account is left to the caller.
 */
#include "SyncStatus/SyncDiagnosticsStore.h"

#include <QJsonDocument>
#include <QSettings>

namespace mivra {

SyncDiagnosticsStore::SyncDiagnosticsStore(std::shared_ptr<QSettings> settings)
    : m_settings(std::move(settings))
{
}

std::optional<StoredSyncDiagnostics> SyncDiagnosticsStore::load() const
{
    const QVariant stored = m_settings->value(QString::fromLatin1(settingsKey));
    if (!stored.isValid())
        return std::nullopt;
    const QJsonDocument document = QJsonDocument::fromJson(stored.toByteArray());
    // Bytes that do not parse give a null document, which is refused here too.
    if (!document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    const QJsonValue key = object.value(QStringLiteral("accountKey"));
    if (!key.isString() || !object.contains(QStringLiteral("diagnostics")))
        return std::nullopt;
    try {
        return StoredSyncDiagnostics{key.toString(), SyncRecordsJson::decodeDiagnostics(object.value(QStringLiteral("diagnostics")))};
    } catch (const SyncRecordDecodingError &) {
        // One malformed member discards the entire entry, and the next save overwrites it.
        return std::nullopt;
    }
}

void SyncDiagnosticsStore::save(const StoredSyncDiagnostics &entry) const
{
    const QJsonObject object{{QStringLiteral("accountKey"), entry.accountKey},
                             {QStringLiteral("diagnostics"), SyncRecordsJson::encode(entry.diagnostics)}};
    m_settings->setValue(QString::fromLatin1(settingsKey), QJsonDocument(object).toJson(QJsonDocument::Compact));
}

} // namespace mivra
