#pragma once

#include "Domain/Clock.h"
#include "SyncStatus/LaunchSyncDecision.h"
#include "SyncStatus/SyncMode.h"

#include <QString>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

class QSettings;

namespace mivra {

class Keychain;
class ReplicatedPreferences;

// The once-per-launch answer to "does this device sync in this run, stay local, or is it locked
// out because another device turned sync off?", and the switch that turns sync on and off for
// every device. The answer is taken at the first launchDecision() and kept for the process; a
// changed mode takes effect through a relaunch.
//
// A lockout never loses data: before it, the practice is backed up, and the local data is removed
// only when this device last ran synced, the backup was stored, and the server confirmed every
// change this device made. Thread-safe; the first launchDecision() blocks its caller for the
// keychain read (at most 250 ms), the store reads and any backup or wipe.
class SyncPreferences
{
public:
    // Keys of the practice-wide preferences every device shares.
    static constexpr char modeKey[] = "mivra.sync.mode";
    static constexpr char authorizedDeviceIDKey[] = "mivra.sync.authorizedDeviceID";
    static constexpr char decidedAtKey[] = "mivra.sync.decidedAt";
    // User-settings keys of this device.
    static constexpr char lastAppliedSyncedKey[] = "mivra.sync.lastAppliedSynced";
    static constexpr char lastHonoredDisableAtKey[] = "mivra.sync.lastHonoredDisableAt";
    static constexpr char pendingCatchUpKey[] = "mivra.sync.pendingCatchUp";
    static constexpr char cachedDeviceIDKey[] = "mivra.sync.cachedDeviceID";
    // What the last lockout did with this device's records (see LockoutRecords).
    static constexpr char lockoutRecordsKey[] = "mivra.sync.lockoutRecords";
    static constexpr char lockoutUnsentKey[] = "mivra.sync.lockoutUnsentChanges";
    // The keychain item of this device's sync identity (device-only, never synchronised).
    static constexpr char identityService[] = "com.mivra.app.deviceIdentity";
    static constexpr char identityAccount[] = "syncDeviceID";
    // The numeric statuses a failed keychain read reports.
    static constexpr std::int32_t statusInteractionNotAllowed = -25308;
    static constexpr std::int32_t statusNotAvailable = -25291;

    // One read of the identity item: the item's text (none when there is no item or its bytes are
    // not UTF-8), a failure status, or no answer in time.
    struct KeychainReadResult {
        enum class Kind { value, failure, timedOut };
        Kind kind = Kind::value;
        std::optional<QString> text; // value only
        std::int32_t status = 0;     // failure only

        static KeychainReadResult valueOf(std::optional<QString> text) { return {Kind::value, std::move(text), 0}; }
        static KeychainReadResult failure(std::int32_t status) { return {Kind::failure, std::nullopt, status}; }
        static KeychainReadResult timedOut() { return {Kind::timedOut, std::nullopt, 0}; }
        bool operator==(const KeychainReadResult &) const = default;
    };

    struct Environment {
        // The practice-wide preferences (replicated by the sync engine when it runs); outlives
        // the preferences.
        ReplicatedPreferences *shared = nullptr;
        // This device's settings. Used on the calling thread only.
        std::shared_ptr<QSettings> settings;
        std::function<KeychainReadResult()> keychainRead;
        // Stores a new identity in the keychain without making the caller wait.
        std::function<void(const QString &)> persistIdentity;
        // The main database file; the sync metadata lies beside it, and the folders "attachments"
        // and "insurance-invoices" in the folder that holds it.
        QString databasePath;
        // Stores a backup of the whole practice; false when none could be stored. Runs before a
        // lockout touches anything.
        std::function<bool()> backupBeforeLockout;
        // This device's changes the server has not confirmed; none when that cannot be told.
        std::function<std::optional<qint64>()> unconfirmedChanges;
        Clock clock;
    };

    // What a lockout did with this device's records, for the lockout screen.
    struct LockoutRecords {
        enum class Kind {
            unknown,        // no lockout recorded one (the identity was unreadable, say)
            removed,        // removed once a backup was stored and the server held every change
            keptUnsent,     // kept: `unsent` changes made here had not reached the server
            keptUnconfirmed, // kept: whether the server held every change could not be told
            keptNoBackup,   // kept: no backup could be stored
        };
        Kind kind = Kind::unknown;
        qint64 unsent = 0;
        bool operator==(const LockoutRecords &) const = default;
    };

    explicit SyncPreferences(Environment environment);
    ~SyncPreferences();

    // The process's instance, set once by start-up (nothing before that).
    static SyncPreferences *shared();
    static void setShared(std::shared_ptr<SyncPreferences> preferences);

    // The memoised decision (the first call takes it).
    LaunchSyncDecision launchDecision();
    // The message of the last failed identity read of this process.
    std::optional<QString> launchIdentityError() const;
    // The shared mode as this device holds it now. No side effect.
    SyncMode readSyncMode() const;
    // Whether the settings stored now give a decision of another kind than this run's. False
    // before any launch decision.
    bool isRelaunchRequired();
    // What the stored settings give now, without clearing, wiping or writing any flag. An identity
    // the keychain does not give in time is the one last read here.
    LaunchSyncDecision currentPreferenceDecision();
    // The launch decision, when one was taken in this process.
    std::optional<LaunchSyncDecision> memoizedDecision() const;

    // What the lockout of this device did with its records.
    LockoutRecords lockoutRecords() const;

    bool isCatchUpPending() const;
    void clearPendingCatchUp();

    // Write the shared mode; the caller relaunches.
    void enableSync();
    void disableSync();

    // Sends the shared preferences to the server and calls back once the attempt has ended,
    // whatever its outcome (the engine's completions arrive on the main thread).
    using SendPreferences = std::function<void(std::function<void()> ended)>;
    // Turning sync off as the other devices must learn it: the turn-off is written, sent, and
    // `done(true)` follows once the server holds it. Otherwise (no engine runs, the server cannot
    // be reached) the turn-off is taken back, sync stays on, and `done(false)`. The caller stops
    // the engine and relaunches only after `done(true)`.
    void disableSyncThroughServer(const SendPreferences &send, std::function<void(bool held)> done);

    // The keychain, looked up on the worker that uses it (opening one may itself be slow).
    using KeychainProvider = std::function<std::shared_ptr<Keychain>()>;
    // The timed read of the identity item: the caller waits at most `budget`, never on the keychain.
    static constexpr std::chrono::milliseconds keychainBudget{250};
    static KeychainReadResult readKeychainWithTimeout(KeychainProvider keychain,
                                                      std::chrono::milliseconds budget = keychainBudget);
    // The background write of an identity; a failure is logged.
    static void persistDeviceIdentity(KeychainProvider keychain, const QString &identity);

private:
    // What a failed identity read leads to, for its log line.
    enum class IdentityUse { launch, runningCheck, turnOff };
    std::optional<QString> resolveDeviceIdentity(bool lockHeld, IdentityUse use);
    QString cachedOrNewDeviceID();
    LaunchSyncDecision decisionFor(const SyncMode &mode, const std::optional<QString> &identity) const;
    void lockOut(const SyncMode &mode, double decidedAt);
    void clearSyncMetadata() const;
    void prepareFullReupload() const;
    void wipeLocalDataForLockout() const;
    void recordIdentityError(const QString &message, bool lockHeld, IdentityUse use);

    Environment m_env;
    mutable std::mutex m_mutex;
    std::atomic<bool> m_turnOffUnderWay = false; // a turn-off of this computer is on its way to the server
    std::optional<LaunchSyncDecision> m_memoizedDecision;
    std::optional<QString> m_launchIdentityError;
};

} // namespace mivra
