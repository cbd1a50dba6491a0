/*
 * Keeps the sync state that observers follow and runs sync attempts one at a time. An attempt
 * passes through callbacks: transfer, file preparation, backlog measurement, then an evaluation
 * that sets the outcome, the next automatic retry and the stored diagnostics. The account key and
 * its generation are noted at the start and compared at the end, so a result is never credited to
 * another account. An attempt needs a started launch state and an available account with a key
 * before it can begin. The callbacks hold a plain pointer to this object, which must therefore
 * outlive a running attempt.
 */
#include "SyncStatus/SyncStatus.h"

#include "Database/AppDatabaseProvider.h"
#include "SyncStatus/SyncDiagnosticsStore.h"
#include "SyncStatus/SyncErrorDescription.h"

#include <QMetaObject>

#include <algorithm>
#include <cmath>

namespace mivra {

namespace {

using Level = SyncDiagnosticLog::Level;

QString placeText()
{
    return QStringLiteral(" container=") + QString::fromLatin1(AppDatabaseProvider::syncContainerIdentifier)
        + QStringLiteral(" zone=mivra-data");
}

QString triggerName(SyncStatus::AttemptTrigger trigger)
{
    return trigger == SyncStatus::AttemptTrigger::manual ? QStringLiteral("manual") : QStringLiteral("automatic");
}

// Keeps a count that could not be taken apart from a real 0 in the log.
QString countText(const std::optional<qint64> &count)
{
    return count ? QString::number(*count) : QStringLiteral("unknown");
}

} // namespace

// What one attempt carries from callback to callback. It is held by shared pointer, so it lives
// until the last callback that captured it is gone.
struct SyncStatus::Attempt {
    AttemptTrigger trigger = AttemptTrigger::automatic;
    Clock now;
    PrepareFiles prepareFiles;
    MeasureBacklog measureBacklog;
    std::function<void(bool)> finished;
    std::optional<QString> startKey;
    // Catches a change the key alone would miss: after a switch from account A to B and back to A
    // the key is equal again, but the generation has moved on.
    qint64 startGeneration = 0;
    QDateTime startedAt;
    std::exception_ptr error;
    // Seconds the server asked to wait; 0 when the error named no wait.
    double retryAfter = 0;
    std::optional<qint64> filesNotPrepared;
    std::optional<Backlog> backlog;
};

QString SyncStatus::LaunchState::name() const
{
    switch (kind) {
    case Kind::started:
        return QStringLiteral("started");
    case Kind::off:
        return QStringLiteral("off");
    case Kind::notStarted:
        return reason == NotStartedReason::deviceIdentityUnavailable ? QStringLiteral("notStarted(deviceIdentityUnavailable)")
                                                                     : QStringLiteral("notStarted(relaunchRequired)");
    }
    return {};
}

SyncStatus::SyncStatus(SyncDiagnosticsStore store, SyncDiagnosticLog diagnosticLog, QObject *parent)
    : QObject(parent)
    , m_store(std::move(store))
    , m_diagnosticLog(std::move(diagnosticLog))
{
}

// A running engine outweighs the stored mode. Without one, an enabled mode means that sync should
// run but does not, and the identity failure decides which reason is given.
SyncStatus::LaunchState SyncStatus::currentLaunchState(const SyncMode &mode, bool engineRunning, bool identityFailed)
{
    if (engineRunning)
        return LaunchState::started();
    if (mode.kind == SyncMode::Kind::enabled)
        return LaunchState::notStarted(identityFailed ? NotStartedReason::deviceIdentityUnavailable
                                                      : NotStartedReason::relaunchRequired);
    return LaunchState::off();
}

void SyncStatus::setLaunchState(LaunchState state)
{
    if (!(m_launchState == state)) {
        m_launchState = state;
        Q_EMIT launchStateChanged();
    }
    // Without a started engine no retry is planned. Resetting the delay makes the first failure
    // after a later start wait the minimum again.
    if (state.kind != LaunchState::Kind::started) {
        m_automaticRetryDelay = 0;
        setNextAutomaticAttemptAt(std::nullopt);
    }
    // The log writes the line in the background; the caller does not wait for it.
    m_diagnosticLog(Level::info, QStringLiteral("Launch state=") + state.name() + placeText());
}

// May be called from another thread: the change is queued to this object's thread, so the new
// value is not yet visible when the call returns.
void SyncStatus::setCatchingUp(bool value)
{
    QMetaObject::invokeMethod(
        this,
        [this, value] {
            // Compared inside the queued call, so several queued changes are judged in order
            // against the value then current.
            if (m_isCatchingUp == value)
                return;
            m_isCatchingUp = value;
            Q_EMIT catchingUpChanged();
        },
        Qt::QueuedConnection);
}

// Makes an automatic attempt due at once but starts none. The back-off delay is kept, so another
// failure still doubles it.
void SyncStatus::endRetryWait()
{
    if (!m_nextAutomaticAttemptAt)
        return;
    m_diagnosticLog(SyncDiagnosticLog::Level::info, QStringLiteral("Retry wait ended: the sync server answered"));
    setNextAutomaticAttemptAt(std::nullopt);
}

// Runs nothing itself. The counter rises with each request, so observers can tell repeated
// requests apart.
void SyncStatus::requestAttempt()
{
    ++m_attemptRequestCount;
    Q_EMIT attemptRequestCountChanged();
}

// Takes the result of an account lookup. A new key loads that account's stored diagnostics; a
// lookup without a usable key empties what is shown. Both raise the generation, which makes a
// running attempt discard its result.
void SyncStatus::updateAccount(const AccountLookup &lookup)
{
    if (lookup.state == SyncAccountState::available && lookup.accountKey) {
        const QString &key = *lookup.accountKey;
        if (m_accountKey != key)
            ++m_accountGeneration;
        if (m_account != SyncAccountState::available) {
            m_account = SyncAccountState::available;
            Q_EMIT accountChanged();
        }
        // The retry wait belongs to an account. This key is not cleared when the account becomes
        // unavailable, so the same account coming back keeps its wait, while another one starts
        // without any.
        if (m_retryAccountKey != key) {
            m_automaticRetryDelay = 0;
            setNextAutomaticAttemptAt(std::nullopt);
            m_retryAccountKey = key;
        }
        if (m_accountKey == key)
            return;
        m_accountKey = key;
        setRemainingWork(std::nullopt);
        const std::optional<StoredSyncDiagnostics> stored = m_store.load();
        // Diagnostics stored for another account are not shown; the new account then starts with
        // empty ones.
        setDiagnostics(stored && stored->accountKey == key ? stored->diagnostics : SyncDiagnostics{}, false);
        setHistoryAvailable(true);
        return;
    }
    // Counts only the step from a known key to none; further lookups without an account leave the
    // generation alone.
    if (m_accountKey)
        ++m_accountGeneration;
    // An available account without a key cannot be told from another, so it is treated as unknown.
    const SyncAccountState state =
        lookup.state == SyncAccountState::available ? SyncAccountState::identityUnknown : lookup.state;
    if (m_account != state) {
        m_account = state;
        Q_EMIT accountChanged();
    }
    m_accountKey.reset();
    // Clears the values in memory only. The store is left as it is, and is read again when an
    // account key returns.
    setDiagnostics({}, false);
    setHistoryAvailable(false);
    setRemainingWork(std::nullopt);
}

// Returns true when the engine is idle after it worked outside an attempt. The mark stays set
// until the next attempt starts, so further idle reports return true as well.
bool SyncStatus::updateEngineActivity(bool isSending, bool isFetching)
{
    if (m_isSendingChanges != isSending || m_isFetchingChanges != isFetching) {
        m_isSendingChanges = isSending;
        m_isFetchingChanges = isFetching;
        Q_EMIT engineActivityChanged();
    }
    if (!isSending && !isFetching)
        return m_engineActivitySinceLastAttempt && !isAttemptRunning();
    if (!isAttemptRunning())
        m_engineActivitySinceLastAttempt = true;
    return false;
}

// A manual attempt ignores the wait; an automatic one is due from the exact planned moment on.
// runAttempt does not check this, so the caller has to ask first.
bool SyncStatus::isAttemptDue(AttemptTrigger trigger, const QDateTime &now) const
{
    if (trigger == AttemptTrigger::manual)
        return true;
    return !m_nextAutomaticAttemptAt || now >= *m_nextAutomaticAttemptAt;
}

// Only sets a flag. The steps under way go on, and finishAttempt then discards the result.
void SyncStatus::cancelRunningAttempt()
{
    if (isAttemptRunning())
        m_cancelRequested = true;
}

// Calls `finished` with false when the attempt is refused or its transfer is cancelled, and with
// true when it got to the end, whether it succeeded, failed or was discarded.
void SyncStatus::runAttempt(AttemptTrigger trigger, Clock now, Transfer transfer, PrepareFiles prepareFiles,
                            MeasureBacklog measureBacklog, std::function<void(bool)> finished)
{
    const auto done = [&finished](bool result) {
        if (finished)
            finished(result);
    };
    if (m_launchState.kind != LaunchState::Kind::started || m_account != SyncAccountState::available || !m_accountKey)
        return done(false);
    if (isAttemptRunning())
        return done(false);

    auto attempt = std::make_shared<Attempt>();
    attempt->trigger = trigger;
    attempt->now = std::move(now);
    attempt->prepareFiles = std::move(prepareFiles);
    attempt->measureBacklog = std::move(measureBacklog);
    // `done` refers to the parameter emptied here, so it must not be used from this point on.
    attempt->finished = std::move(finished);
    attempt->startKey = m_accountKey;
    attempt->startGeneration = m_accountGeneration;
    m_cancelRequested = false;
    m_engineActivitySinceLastAttempt = false;
    // Set before the transfer starts, so a second call is refused even if the transfer calls back
    // at once.
    setAttemptPhase(AttemptPhase::transferring);
    attempt->startedAt = nowFrom(attempt->now);
    m_diagnosticLog(Level::info, QStringLiteral("Attempt started trigger=") + triggerName(trigger) + placeText());

    transfer([this, attempt](std::exception_ptr error) {
        // A cancellation is no failure: diagnostics, remaining work and the retry delay stay as
        // they were.
        if (error && isSyncCancellation(error)) {
            m_diagnosticLog(Level::info, QStringLiteral("Attempt cancelled"));
            setAttemptPhase(std::nullopt);
            if (attempt->finished)
                attempt->finished(false);
            return;
        }
        // Any other error is kept and the attempt goes on, so the remaining work is measured after
        // a failed transfer too.
        if (error) {
            m_diagnosticLog(Level::error, QStringLiteral("Transfer failed: ") + describeSyncError(error));
            attempt->error = error;
            attempt->retryAfter = syncRetryAfterSeconds(error).value_or(0);
        }
        afterTransfer(attempt);
    });
}

// Runs the two optional steps in order. A step that was not supplied is skipped and its counts
// stay unknown.
void SyncStatus::afterTransfer(std::shared_ptr<Attempt> attempt)
{
    setAttemptPhase(AttemptPhase::preparingFiles);
    const auto measure = [this, attempt] {
        if (!attempt->measureBacklog)
            return finishAttempt(attempt);
        attempt->measureBacklog([this, attempt](std::optional<Backlog> backlog) {
            attempt->backlog = backlog;
            finishAttempt(attempt);
        });
    };
    if (!attempt->prepareFiles)
        return measure();
    // `measure` is captured by copy because this callback may run after the function has returned.
    attempt->prepareFiles([attempt, measure](std::optional<qint64> files) {
        attempt->filesNotPrepared = files;
        measure();
    });
}

void SyncStatus::finishAttempt(std::shared_ptr<Attempt> attempt)
{
    // Checked before anything is recorded, so a stale result changes neither the diagnostics nor
    // the retry time.
    if (!m_accountKey || m_accountKey != attempt->startKey || m_accountGeneration != attempt->startGeneration
        || m_launchState.kind != LaunchState::Kind::started || m_cancelRequested) {
        m_diagnosticLog(Level::info, QStringLiteral("Attempt result discarded: account or launch changed, or task cancelled"));
        m_cancelRequested = false;
        setAttemptPhase(std::nullopt);
        if (attempt->finished)
            attempt->finished(true);
        return;
    }
    SyncRemainingWork work;
    work.filesNotPrepared = attempt->filesNotPrepared;
    if (attempt->backlog) {
        work.unconfirmedChanges = attempt->backlog->unconfirmedChanges;
        work.recordsToDownload = attempt->backlog->recordsToDownload;
    }
    setRemainingWork(work);

    SyncAttemptOutcome outcome;
    // The error is looked at first, so a failed transfer counts as failed even if nothing is left
    // to do.
    if (attempt->error)
        outcome = SyncAttemptOutcome::failed(classifySyncFailure(attempt->error));
    else if (work.isAllKnownAndZero())
        outcome = SyncAttemptOutcome::succeeded();
    else
        outcome = SyncAttemptOutcome::incomplete(work);

    const QDateTime finishedAt = nowFrom(attempt->now);
    // Starting from a copy keeps the time of the last success when this attempt does not succeed.
    SyncDiagnostics diagnostics = m_diagnostics;
    diagnostics.lastAttempt = SyncAttempt{finishedAt, outcome};
    if (outcome.kind == SyncAttemptOutcome::Kind::succeeded) {
        diagnostics.lastSuccessAt = finishedAt;
        m_automaticRetryDelay = 0;
        setNextAutomaticAttemptAt(std::nullopt);
    } else {
        // From 0 the clamp gives the minimum; each further attempt without success doubles the
        // delay up to the maximum. A server wait that is finite and at least as long replaces it
        // for this one wait, without being capped or stored as the new delay.
        m_automaticRetryDelay = std::clamp(m_automaticRetryDelay * 2, minimumRetryDelay, maximumRetryDelay);
        const double wait = std::isfinite(attempt->retryAfter) && attempt->retryAfter >= m_automaticRetryDelay
            ? attempt->retryAfter
            : m_automaticRetryDelay;
        // The wait is rounded to whole milliseconds: 1.5 seconds adds 1500.
        setNextAutomaticAttemptAt(finishedAt.addMSecs(qint64(std::llround(wait * 1000.0))));
    }
    setDiagnostics(diagnostics, true);
    persistDiagnostics();

    const QString outcomeName = outcome.kind == SyncAttemptOutcome::Kind::succeeded ? QStringLiteral("succeeded")
        : outcome.kind == SyncAttemptOutcome::Kind::failed                          ? QStringLiteral("failed")
                                                                                    : QStringLiteral("incomplete");
    // The wall clock may be set back during an attempt; the elapsed time then reads 0 rather than
    // negative.
    const double elapsed = std::max(0.0, double(attempt->startedAt.msecsTo(finishedAt)) / 1000.0);
    const QString retry = m_nextAutomaticAttemptAt
        ? syncSecondsText(double(finishedAt.msecsTo(*m_nextAutomaticAttemptAt)) / 1000.0)
        : QStringLiteral("none");
    m_diagnosticLog(outcome.kind == SyncAttemptOutcome::Kind::succeeded ? Level::info : Level::warning,
                    QStringLiteral("Attempt finished outcome=") + outcomeName + QStringLiteral(" elapsedSeconds=")
                        + syncSecondsText(elapsed) + QStringLiteral(" unconfirmedChanges=")
                        + countText(work.unconfirmedChanges) + QStringLiteral(" recordsToDownload=")
                        + countText(work.recordsToDownload) + QStringLiteral(" filesNotPrepared=")
                        + countText(work.filesNotPrepared) + QStringLiteral(" retryAfterSeconds=") + retry);
    // Cleared before the callback, so `finished` no longer finds this attempt under way.
    setAttemptPhase(std::nullopt);
    if (attempt->finished)
        attempt->finished(true);
}

// Saved together with the account key, by which updateAccount later tells whose diagnostics they
// are.
void SyncStatus::persistDiagnostics()
{
    if (m_accountKey)
        m_store.save({*m_accountKey, m_diagnostics});
}

// Like the setters below, stores the value before it signals, so a slot reads the new state, and
// stays silent when nothing changed.
void SyncStatus::setAttemptPhase(std::optional<AttemptPhase> phase)
{
    if (m_attemptPhase == phase)
        return;
    m_attemptPhase = phase;
    Q_EMIT attemptPhaseChanged();
}

void SyncStatus::setNextAutomaticAttemptAt(std::optional<QDateTime> at)
{
    if (m_nextAutomaticAttemptAt == at)
        return;
    m_nextAutomaticAttemptAt = std::move(at);
    Q_EMIT nextAutomaticAttemptAtChanged();
}

void SyncStatus::setRemainingWork(std::optional<SyncRemainingWork> work)
{
    if (m_remainingWork == work)
        return;
    m_remainingWork = work;
    Q_EMIT remainingWorkChanged();
}

// `always` signals even for equal diagnostics, so that each recorded attempt is announced.
void SyncStatus::setDiagnostics(const SyncDiagnostics &diagnostics, bool always)
{
    if (!always && m_diagnostics == diagnostics)
        return;
    m_diagnostics = diagnostics;
    Q_EMIT diagnosticsChanged();
}

void SyncStatus::setHistoryAvailable(bool value)
{
    if (m_isHistoryAvailable == value)
        return;
    m_isHistoryAvailable = value;
    Q_EMIT historyAvailableChanged();
}

} // namespace mivra
