#include "SyncStatus/SyncPreferences.h"

#include "Database/AppDatabaseProvider.h"
#include "Keychain/Keychain.h"
#include "Sync/Engine/ReplicatedPreferences.h"
#include "Sync/SyncChangeCapture.h"

#include <SQLiteCpp/Database.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonValue>
#include <QList>
#include <QStringList>
#include <QLoggingCategory>
#include <QSettings>
#include <QStringDecoder>
#include <QThreadPool>
#include <QUuid>

#include <condition_variable>
#include <thread>

Q_LOGGING_CATEGORY(lcSyncPreferences, "com.mivra.app.sync-preferences")

namespace mivra {

namespace {

std::shared_ptr<SyncPreferences> &sharedSlot()
{
    static std::shared_ptr<SyncPreferences> preferences;
    return preferences;
}

// Carries one timed read's result from the worker to the waiting caller; a worker that finishes
// late writes into a box nobody reads any more.
struct ResultBox {
    std::mutex mutex;
    std::condition_variable done;
    std::optional<SyncPreferences::KeychainReadResult> result;
};

std::optional<QString> decodeUtf8(const QByteArray &bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

SyncPreferences::KeychainReadResult readDeviceIdentity(Keychain &keychain)
{
    const ::mivra::KeychainReadResult read = keychain.read(
        {QString::fromLatin1(SyncPreferences::identityService), QString::fromLatin1(SyncPreferences::identityAccount),
         KeychainSyncMatch::deviceOnly});
    switch (read.status) {
    case KeychainStatus::success:
        return SyncPreferences::KeychainReadResult::valueOf(decodeUtf8(read.data));
    case KeychainStatus::itemNotFound:
        return SyncPreferences::KeychainReadResult::valueOf(std::nullopt);
    case KeychainStatus::interactionNotAllowed:
        return SyncPreferences::KeychainReadResult::failure(SyncPreferences::statusInteractionNotAllowed);
    case KeychainStatus::unavailable:
        break;
    }
    return SyncPreferences::KeychainReadResult::failure(SyncPreferences::statusNotAvailable);
}

void removeFile(const QString &path)
{
    QFile::remove(path); // a missing file is no error
}

} // namespace

SyncPreferences::SyncPreferences(Environment environment)
    : m_env(std::move(environment))
{
}

SyncPreferences::~SyncPreferences() = default;

SyncPreferences *SyncPreferences::shared()
{
    return sharedSlot().get();
}

void SyncPreferences::setShared(std::shared_ptr<SyncPreferences> preferences)
{
    sharedSlot() = std::move(preferences);
}

LaunchSyncDecision SyncPreferences::launchDecision()
{
    const std::lock_guard lock(m_mutex);
    if (m_memoizedDecision)
        return *m_memoizedDecision;

    const SyncMode mode = readSyncMode();
    if (mode.kind == SyncMode::Kind::unset) {
        // A practice that never chose to sync: the identity decides nothing, so the keychain
        // (and the keyring's library) is left alone at start-up.
        m_env.settings->setValue(QString::fromLatin1(lastAppliedSyncedKey), false);
        m_memoizedDecision = LaunchSyncDecision::localOnly();
        return *m_memoizedDecision;
    }
    const std::optional<QString> identity = resolveDeviceIdentity(true, IdentityUse::launch);
    if (!identity) {
        // Nothing is written or removed, so the next launch decides afresh. A turn-off made by
        // another device still holds: this device is locked out, its data left as it is.
        const LaunchSyncDecision decision = decisionFor(mode, identity);
        if (decision.kind == LaunchSyncDecision::Kind::lockedOut)
            qCWarning(lcSyncPreferences).noquote()
                << "Sync disabled by another device (" + mode.authorizedDeviceID
                       + ") — locking out without touching local data: this device's identity is unreadable.";
        m_memoizedDecision = decision;
        return decision;
    }

    QSettings &settings = *m_env.settings;
    const bool lastAppliedSynced = settings.value(QString::fromLatin1(lastAppliedSyncedKey)).toBool();
    const double lastHonored = settings.value(QString::fromLatin1(lastHonoredDisableAtKey)).toDouble();
    const double decidedAt = m_env.shared->value(QString::fromLatin1(decidedAtKey)).toDouble();

    LaunchSyncDecision decision = decisionFor(mode, identity);
    switch (decision.kind) {
    case LaunchSyncDecision::Kind::localOnly:
        settings.setValue(QString::fromLatin1(lastAppliedSyncedKey), false);
        break;
    case LaunchSyncDecision::Kind::synced:
        if (!lastAppliedSynced) {
            qCInfo(lcSyncPreferences) << "Preparing the sync metadata for a full re-upload on the transition into synced.";
            prepareFullReupload();
            settings.setValue(QString::fromLatin1(pendingCatchUpKey), true);
            decision.forceFullReupload = true;
        }
        settings.setValue(QString::fromLatin1(lastAppliedSyncedKey), true);
        break;
    case LaunchSyncDecision::Kind::lockedOut:
        if (lastHonored < decidedAt)
            lockOut(mode, decidedAt);
        settings.setValue(QString::fromLatin1(lastAppliedSyncedKey), false);
        break;
    }
    m_memoizedDecision = decision;
    return decision;
}

// A turn-off not obeyed yet. The practice is backed up first; the local data goes only when that
// backup was stored, this device last ran synced and the server holds every change it made.
// Otherwise it stays, and turning sync on again sends it.
void SyncPreferences::lockOut(const SyncMode &mode, double decidedAt)
{
    QSettings &settings = *m_env.settings;
    const bool lastAppliedSynced = settings.value(QString::fromLatin1(lastAppliedSyncedKey)).toBool();
    const bool backedUp = m_env.backupBeforeLockout && m_env.backupBeforeLockout();
    std::optional<qint64> unconfirmed;
    if (lastAppliedSynced && m_env.unconfirmedChanges)
        unconfirmed = m_env.unconfirmedChanges();

    LockoutRecords records;
    if (backedUp && lastAppliedSynced && unconfirmed == 0) {
        qCCritical(lcSyncPreferences).noquote()
            << "Sync disabled by another device (" + mode.authorizedDeviceID + ") — wiping local data and locking out.";
        wipeLocalDataForLockout();
        records.kind = LockoutRecords::Kind::removed;
    } else {
        QString reason;
        if (!backedUp) {
            reason = QStringLiteral("no backup could be stored");
            records.kind = LockoutRecords::Kind::keptNoBackup;
        } else if (!lastAppliedSynced) {
            reason = QStringLiteral("this device did not last run synced");
            records.kind = LockoutRecords::Kind::keptUnconfirmed;
        } else if (!unconfirmed) {
            reason = QStringLiteral("whether the server holds every change is unknown");
            records.kind = LockoutRecords::Kind::keptUnconfirmed;
        } else {
            reason = QString::number(*unconfirmed) + QStringLiteral(" changes are not confirmed by the server");
            records = {LockoutRecords::Kind::keptUnsent, *unconfirmed};
        }
        qCCritical(lcSyncPreferences).noquote() << "Sync disabled by another device (" + mode.authorizedDeviceID
                                                       + ") — locking out, local data kept: " + reason + ".";
    }
    // Told on the lockout screen at this launch and the later ones under the same turn-off.
    settings.setValue(QString::fromLatin1(lockoutRecordsKey), int(records.kind));
    settings.setValue(QString::fromLatin1(lockoutUnsentKey), records.unsent);
    // Without a backup the turn-off stays unobeyed, so the next launch tries the backup again.
    if (backedUp)
        settings.setValue(QString::fromLatin1(lastHonoredDisableAtKey), decidedAt);
}

LaunchSyncDecision SyncPreferences::decisionFor(const SyncMode &mode, const std::optional<QString> &identity) const
{
    switch (mode.kind) {
    case SyncMode::Kind::unset:
        return LaunchSyncDecision::localOnly();
    case SyncMode::Kind::enabled: {
        if (!identity)
            return LaunchSyncDecision::localOnly();
        const bool lastAppliedSynced = m_env.settings->value(QString::fromLatin1(lastAppliedSyncedKey)).toBool();
        return LaunchSyncDecision::synced(!lastAppliedSynced);
    }
    case SyncMode::Kind::disabled: {
        // Without a readable identity the last one seen here stands for it.
        const QString self = identity ? *identity : m_env.settings->value(QString::fromLatin1(cachedDeviceIDKey)).toString();
        if (!self.isEmpty() && mode.authorizedDeviceID == self)
            return LaunchSyncDecision::localOnly();
        return LaunchSyncDecision::lockedOut(mode.authorizedDeviceID);
    }
    }
    return LaunchSyncDecision::localOnly();
}

std::optional<QString> SyncPreferences::launchIdentityError() const
{
    const std::lock_guard lock(m_mutex);
    return m_launchIdentityError;
}

std::optional<LaunchSyncDecision> SyncPreferences::memoizedDecision() const
{
    const std::lock_guard lock(m_mutex);
    return m_memoizedDecision;
}

SyncMode SyncPreferences::readSyncMode() const
{
    return SyncMode::fromStored(m_env.shared->value(QString::fromLatin1(modeKey)).toString(),
                                m_env.shared->value(QString::fromLatin1(authorizedDeviceIDKey)).toString());
}

bool SyncPreferences::isRelaunchRequired()
{
    const std::optional<LaunchSyncDecision> launch = memoizedDecision();
    if (!launch)
        return false;
    // This computer's own turn-off, written here and on its way to the server, decides the
    // relaunch once the server holds it or refused it: a relaunch now would leave it unsent.
    if (m_turnOffUnderWay) {
        qCInfo(lcSyncPreferences) << "A change of the sync mode waits for this computer's turn-off to reach the server";
        return false;
    }
    return currentPreferenceDecision().kind != launch->kind;
}

LaunchSyncDecision SyncPreferences::currentPreferenceDecision()
{
    std::optional<QString> identity = resolveDeviceIdentity(false, IdentityUse::runningCheck);
    // A keychain that answers late (a busy computer) or not at all changes nothing the settings
    // say: the identity last read here stands for it, so a running sync is not relaunched
    // local-only over it.
    if (!identity) {
        const QString cached = m_env.settings->value(QString::fromLatin1(cachedDeviceIDKey)).toString();
        if (!cached.isEmpty())
            identity = cached;
    }
    return decisionFor(readSyncMode(), identity);
}

SyncPreferences::LockoutRecords SyncPreferences::lockoutRecords() const
{
    const QSettings &settings = *m_env.settings;
    const int kind = settings.value(QString::fromLatin1(lockoutRecordsKey)).toInt();
    if (kind < int(LockoutRecords::Kind::unknown) || kind > int(LockoutRecords::Kind::keptNoBackup))
        return {};
    return {LockoutRecords::Kind(kind), settings.value(QString::fromLatin1(lockoutUnsentKey)).toLongLong()};
}

bool SyncPreferences::isCatchUpPending() const
{
    return m_env.settings->value(QString::fromLatin1(pendingCatchUpKey)).toBool();
}

void SyncPreferences::clearPendingCatchUp()
{
    m_env.settings->remove(QString::fromLatin1(pendingCatchUpKey));
}

void SyncPreferences::enableSync()
{
    // Sent to the other devices by the engine; the replicated store keeps them until then.
    ReplicatedPreferences &shared = *m_env.shared;
    shared.setValue(QString::fromLatin1(modeKey), QStringLiteral("enabled"));
    shared.setValue(QString::fromLatin1(authorizedDeviceIDKey), QJsonValue());
    shared.setValue(QString::fromLatin1(decidedAtKey), double(nowFrom(m_env.clock).toMSecsSinceEpoch()) / 1000.0);
    m_env.settings->setValue(QString::fromLatin1(lastHonoredDisableAtKey),
                             shared.value(QString::fromLatin1(decidedAtKey)).toDouble());
    // A later lockout tells its own.
    m_env.settings->remove(QString::fromLatin1(lockoutRecordsKey));
    m_env.settings->remove(QString::fromLatin1(lockoutUnsentKey));
}

void SyncPreferences::disableSync()
{
    const double now = double(nowFrom(m_env.clock).toMSecsSinceEpoch()) / 1000.0;
    ReplicatedPreferences &shared = *m_env.shared;
    shared.setValue(QString::fromLatin1(modeKey), QStringLiteral("disabled"));
    std::optional<QString> identity = resolveDeviceIdentity(false, IdentityUse::turnOff);
    if (!identity)
        identity = cachedOrNewDeviceID();
    shared.setValue(QString::fromLatin1(authorizedDeviceIDKey), *identity);
    shared.setValue(QString::fromLatin1(decidedAtKey), now);
    m_env.settings->setValue(QString::fromLatin1(lastHonoredDisableAtKey), now);
}

void SyncPreferences::disableSyncThroughServer(const SendPreferences &send, std::function<void(bool)> done)
{
    ReplicatedPreferences &shared = *m_env.shared;
    const QString honoredKey = QString::fromLatin1(lastHonoredDisableAtKey);
    const QVariant honoredBefore = m_env.settings->value(honoredKey);
    const QStringList keys{QString::fromLatin1(modeKey), QString::fromLatin1(authorizedDeviceIDKey),
                           QString::fromLatin1(decidedAtKey)};
    QList<QJsonValue> valuesBefore;
    for (const QString &key : keys)
        valuesBefore.append(shared.value(key));
    const ReplicatedPreferences::Snapshot before = shared.snapshot();
    m_turnOffUnderWay = true;
    disableSync();
    const ReplicatedPreferences::Snapshot written = shared.snapshot();
    send([this, honoredKey, honoredBefore, keys, valuesBefore, before, written, done = std::move(done)] {
        m_turnOffUnderWay = false;
        ReplicatedPreferences &shared = *m_env.shared;
        if (!shared.hasUnsentChanges()) {
            qCInfo(lcSyncPreferences) << "The server holds the turn-off of sync";
            done(true);
            return;
        }
        // Left here, the turn-off would go with a later send, after the doctor was told sync stays on.
        if (!shared.restore(written, before)) {
            // Changed since (another device's preferences came in): taken back key by key, where
            // the key still holds the turn-off's own entry; another device's newer one stays.
            const QJsonObject now = shared.snapshot().entries;
            for (qsizetype i = 0; i < keys.size(); ++i) {
                if (now.value(keys[i]) == written.entries.value(keys[i]))
                    shared.setValue(keys[i], valuesBefore[i]);
            }
        }
        if (honoredBefore.isValid())
            m_env.settings->setValue(honoredKey, honoredBefore);
        else
            m_env.settings->remove(honoredKey);
        qCWarning(lcSyncPreferences) << "Sync stays on: the server did not take the turn-off";
        done(false);
    });
}

std::optional<QString> SyncPreferences::resolveDeviceIdentity(bool lockHeld, IdentityUse use)
{
    const KeychainReadResult read = m_env.keychainRead ? m_env.keychainRead() : KeychainReadResult::timedOut();
    switch (read.kind) {
    case KeychainReadResult::Kind::value:
        if (read.text) {
            m_env.settings->setValue(QString::fromLatin1(cachedDeviceIDKey), *read.text);
            return read.text;
        } else {
            const QString identity = cachedOrNewDeviceID();
            if (m_env.persistIdentity)
                m_env.persistIdentity(identity);
            return identity;
        }
    case KeychainReadResult::Kind::failure:
        recordIdentityError(QStringLiteral("The login keychain is unavailable (Security status %1).").arg(read.status),
                            lockHeld, use);
        return std::nullopt;
    case KeychainReadResult::Kind::timedOut:
        recordIdentityError(QStringLiteral("The login keychain did not respond in time."), lockHeld, use);
        return std::nullopt;
    }
    return std::nullopt;
}

void SyncPreferences::recordIdentityError(const QString &message, bool lockHeld, IdentityUse use)
{
    if (lockHeld) {
        m_launchIdentityError = message;
    } else {
        const std::lock_guard lock(m_mutex);
        m_launchIdentityError = message;
    }
    // Only a launch starts local-only over it; a later read keeps the identity last read here.
    switch (use) {
    case IdentityUse::launch:
        qCCritical(lcSyncPreferences).noquote() << message + QStringLiteral(" Starting local-only without a sync decision.");
        break;
    case IdentityUse::runningCheck:
        qCWarning(lcSyncPreferences).noquote()
            << message + QStringLiteral(" Checking the sync mode with this computer's last known identity; this run goes on as it is.");
        break;
    case IdentityUse::turnOff:
        qCWarning(lcSyncPreferences).noquote()
            << message + QStringLiteral(" Turning sync off under this computer's last known identity.");
        break;
    }
}

QString SyncPreferences::cachedOrNewDeviceID()
{
    const QString cached = m_env.settings->value(QString::fromLatin1(cachedDeviceIDKey)).toString();
    if (!cached.isEmpty())
        return cached;
    const QString identity = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    m_env.settings->setValue(QString::fromLatin1(cachedDeviceIDKey), identity);
    return identity;
}

void SyncPreferences::clearSyncMetadata() const
{
    const QString metadata = AppDatabaseProvider::syncMetadataDatabasePath(m_env.databasePath);
    removeFile(metadata);
    removeFile(metadata + QStringLiteral("-wal"));
    removeFile(metadata + QStringLiteral("-shm"));
}

// Every row is sent again, since nothing was captured while sync was off. The metadata of an
// earlier synced run is kept for it rather than removed: it knows which records the server holds,
// so a row deleted here meanwhile goes as a deletion instead of coming back from the server, and
// its tombstones keep refusing rows deleted before. Without that metadata (none, unreadable, or no
// database beside it) there is nothing to keep, and the files go.
void SyncPreferences::prepareFullReupload() const
{
    const QString metadata = AppDatabaseProvider::syncMetadataDatabasePath(m_env.databasePath);
    if (QFile::exists(metadata) && QFile::exists(m_env.databasePath)) {
        try {
            SQLite::Database db(metadata.toStdString(), SQLite::OPEN_READWRITE);
            const bool known = db.tableExists("sync_metadata_metadata");
            if (known) {
                SyncChangeCapture::requestFullResend(db);
                return;
            }
        } catch (const std::exception &error) {
            qCWarning(lcSyncPreferences) << "The sync metadata could not be kept; removing it:" << error.what();
        }
    }
    clearSyncMetadata();
}

void SyncPreferences::wipeLocalDataForLockout() const
{
    removeFile(m_env.databasePath);
    removeFile(m_env.databasePath + QStringLiteral("-wal"));
    removeFile(m_env.databasePath + QStringLiteral("-shm"));
    clearSyncMetadata();
    const QDir folder = QFileInfo(m_env.databasePath).dir();
    QDir(folder.filePath(QStringLiteral("attachments"))).removeRecursively();
    QDir(folder.filePath(QStringLiteral("insurance-invoices"))).removeRecursively();
}

SyncPreferences::KeychainReadResult SyncPreferences::readKeychainWithTimeout(KeychainProvider keychain,
                                                                            std::chrono::milliseconds budget)
{
    auto box = std::make_shared<ResultBox>();
    std::thread([box, keychain = std::move(keychain)] {
        KeychainReadResult result = readDeviceIdentity(*keychain());
        const std::lock_guard lock(box->mutex);
        box->result = std::move(result);
        box->done.notify_all();
    }).detach();
    std::unique_lock lock(box->mutex);
    if (!box->done.wait_for(lock, budget, [&box] { return box->result.has_value(); }))
        return KeychainReadResult::timedOut();
    return *box->result;
}

void SyncPreferences::persistDeviceIdentity(KeychainProvider keychain, const QString &identity)
{
    QThreadPool::globalInstance()->start([keychain = std::move(keychain), identity] {
        const KeychainItem item{QString::fromLatin1(identityService), QString::fromLatin1(identityAccount),
                                identity.toUtf8(), false};
        const KeychainStatus status = keychain()->write(item);
        if (status != KeychainStatus::success)
            qCCritical(lcSyncPreferences) << "Failed to persist device id to keychain (status" << int(status) << ").";
    });
}

} // namespace mivra
