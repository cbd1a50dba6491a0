#pragma once

#include "Domain/Clock.h"
#include "Sync/Engine/SyncAccountState.h"
#include "SyncStatus/SyncDiagnosticLog.h"
#include "SyncStatus/SyncDiagnosticsStore.h"
#include "SyncStatus/SyncDiagnostics.h"
#include "SyncStatus/SyncMode.h"

#include <QDateTime>
#include <QObject>

#include <exception>
#include <functional>
#include <optional>

namespace mivra {

// The one live record of how sync stands in this process, and the place where sync attempts are
// run, recorded and spaced out (an automatic retry backs off from 30 s to 900 s). Screens read it;
// the sync hooks feed it the account and the engine's activity and run the attempts.
// Main thread only, but for setCatchingUp(). Each property notifies only when its value changes,
// but for the request count (every request) and the diagnostics (every recorded attempt).
class SyncStatus : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isCatchingUp READ isCatchingUp NOTIFY catchingUpChanged)
    Q_PROPERTY(bool isAttemptRunning READ isAttemptRunning NOTIFY attemptPhaseChanged)

public:
    enum class NotStartedReason { deviceIdentityUnavailable, relaunchRequired };
    struct LaunchState {
        enum class Kind { notStarted, off, started };
        Kind kind = Kind::off;
        NotStartedReason reason = NotStartedReason::relaunchRequired; // notStarted only

        static LaunchState off() { return {}; }
        static LaunchState started() { return {Kind::started, {}}; }
        static LaunchState notStarted(NotStartedReason reason) { return {Kind::notStarted, reason}; }
        bool operator==(const LaunchState &other) const
        {
            return kind == other.kind && (kind != Kind::notStarted || reason == other.reason);
        }
        // "started", "off", "notStarted(relaunchRequired)".
        QString name() const;
    };
    enum class AttemptPhase { transferring, preparingFiles };
    enum class AttemptTrigger { automatic, manual };

    struct AccountLookup {
        SyncAccountState state = SyncAccountState::checking;
        std::optional<QString> accountKey;
        bool operator==(const AccountLookup &) const = default;
    };
    // Unconfirmed local changes, then records still to download.
    struct Backlog {
        qint64 unconfirmedChanges = 0;
        qint64 recordsToDownload = 0;
    };

    // The steps of one attempt. Each is started on the main thread and calls its completion there
    // exactly once. The transfer completes with null, or the error it failed with.
    using Transfer = std::function<void(std::function<void(std::exception_ptr)>)>;
    using PrepareFiles = std::function<void(std::function<void(std::optional<qint64>)>)>;
    using MeasureBacklog = std::function<void(std::function<void(std::optional<Backlog>)>)>;

    static constexpr double minimumRetryDelay = 30;
    static constexpr double maximumRetryDelay = 900;

    SyncStatus(SyncDiagnosticsStore store, SyncDiagnosticLog diagnosticLog, QObject *parent = nullptr);

    // This process's launch state from the shared mode, whether a sync engine runs, and whether
    // this launch failed to read the device identity.
    static LaunchState currentLaunchState(const SyncMode &mode, bool engineRunning, bool identityFailed);

    LaunchState launchState() const { return m_launchState; }
    SyncAccountState account() const { return m_account; }
    bool isSendingChanges() const { return m_isSendingChanges; }
    bool isFetchingChanges() const { return m_isFetchingChanges; }
    std::optional<AttemptPhase> attemptPhase() const { return m_attemptPhase; }
    const SyncDiagnostics &diagnostics() const { return m_diagnostics; }
    bool isHistoryAvailable() const { return m_isHistoryAvailable; }
    std::optional<SyncRemainingWork> remainingWork() const { return m_remainingWork; }
    qint64 attemptRequestCount() const { return m_attemptRequestCount; }
    std::optional<QDateTime> nextAutomaticAttemptAt() const { return m_nextAutomaticAttemptAt; }
    bool isCatchingUp() const { return m_isCatchingUp; }
    bool isAttemptRunning() const { return m_attemptPhase.has_value(); }
    const SyncDiagnosticLog &diagnosticLog() const { return m_diagnosticLog; }
    double automaticRetryDelay() const { return m_automaticRetryDelay; }

    void setLaunchState(LaunchState state);
    // Any thread: the write happens on the status's thread.
    void setCatchingUp(bool value);
    Q_INVOKABLE void requestAttempt();
    // The server answered while an automatic attempt waited after a failure: the wait ends now, so
    // a reachable server is used at once. The back-off step is kept: a new failure goes on from it.
    void endRetryWait();
    void updateAccount(const AccountLookup &lookup);
    // True once the engine falls idle after work it did outside an attempt: the hooks then run
    // their after-sync work.
    bool updateEngineActivity(bool isSending, bool isFetching);
    bool isAttemptDue(AttemptTrigger trigger, const QDateTime &now) const;
    // Runs one attempt and records its result; `finished` gets true when it ran to its end
    // (recorded or discarded), false when it did not start or was cancelled.
    void runAttempt(AttemptTrigger trigger, Clock now, Transfer transfer, PrepareFiles prepareFiles,
                    MeasureBacklog measureBacklog, std::function<void(bool)> finished = {});
    // Marks the running attempt's task as cancelled: its result is discarded.
    void cancelRunningAttempt();

Q_SIGNALS:
    void launchStateChanged();
    void accountChanged();
    void engineActivityChanged();
    void attemptPhaseChanged();
    void diagnosticsChanged();
    void historyAvailableChanged();
    void remainingWorkChanged();
    void attemptRequestCountChanged();
    void nextAutomaticAttemptAtChanged();
    void catchingUpChanged();

private:
    struct Attempt;
    void setAttemptPhase(std::optional<AttemptPhase> phase);
    void setNextAutomaticAttemptAt(std::optional<QDateTime> at);
    void setRemainingWork(std::optional<SyncRemainingWork> work);
    void setDiagnostics(const SyncDiagnostics &diagnostics, bool always);
    void setHistoryAvailable(bool value);
    void afterTransfer(std::shared_ptr<Attempt> attempt);
    void finishAttempt(std::shared_ptr<Attempt> attempt);
    void persistDiagnostics();

    SyncDiagnosticsStore m_store;
    SyncDiagnosticLog m_diagnosticLog;
    LaunchState m_launchState;
    SyncAccountState m_account = SyncAccountState::checking;
    bool m_isSendingChanges = false;
    bool m_isFetchingChanges = false;
    std::optional<AttemptPhase> m_attemptPhase;
    SyncDiagnostics m_diagnostics;
    bool m_isHistoryAvailable = false;
    std::optional<SyncRemainingWork> m_remainingWork;
    qint64 m_attemptRequestCount = 0;
    std::optional<QDateTime> m_nextAutomaticAttemptAt;
    bool m_isCatchingUp = false;
    std::optional<QString> m_accountKey;
    bool m_engineActivitySinceLastAttempt = true;
    double m_automaticRetryDelay = 0;
    std::optional<QString> m_retryAccountKey;
    qint64 m_accountGeneration = 0;
    bool m_cancelRequested = false;
};

} // namespace mivra
