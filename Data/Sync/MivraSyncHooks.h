#pragma once

#include "Domain/Clock.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <chrono>
#include <exception>
#include <stdexcept>
#include <functional>
#include <memory>
#include <optional>

namespace mivra {

// The conductor of sync while the main window exists: it turns the engine's activity, the user's
// requests, the next automatic retry time, the window becoming active and the account checks into
// fan-outs. A fan-out is one coalesced run that may start a sync attempt and, after the engine
// synchronised on its own, runs the maintenance: files written back, restored data repaired, the
// application's after-idle work. Requests merge, never queue: while one fan-out is pending a new
// request replaces it and keeps what either asked for. Main thread only.
//
// What it acts on comes in as an Environment, so the sync status, the engine and the maintenance
// steps plug in without the hooks knowing their types. Every asynchronous step calls its
// completion exactly once, on the main thread.
// Thrown to a transfer when the engine is not running.
class SyncEngineStopped : public std::runtime_error
{
public:
    SyncEngineStopped()
        : std::runtime_error("SyncEngineStopped")
    {
    }
};

class MivraSyncHooks : public QObject
{
    Q_OBJECT

public:
    enum class Trigger { automatic, manual };
    using Done = std::function<void()>;

    struct Environment {
        std::function<bool()> launchStarted;  // this launch runs sync
        std::function<bool()> attemptRunning; // an attempt is under way
        std::function<bool(Trigger, const QDateTime &now)> allowsAttempt;
        std::function<bool()> accountAvailable;
        // Checks the account, stores the result in the status and writes its log line.
        std::function<void(Done)> checkAccount;
        // Starts an attempt; `ran` is false when it refused to start.
        std::function<void(Trigger, std::function<void(bool ran)>)> startAttempt;
        std::function<void(Done)> fileWriteBack;
        std::function<void(Done)> repair;
        std::function<void(Done)> onIdleAfterSync;
        // Passes the engine's flags to the status; true when the engine just fell idle after work it
        // did outside an attempt.
        std::function<bool(bool sending, bool fetching)> recordEngineActivity;
        Clock clock;
        std::chrono::milliseconds idleDelay{1500};
    };

    explicit MivraSyncHooks(Environment environment, QObject *parent = nullptr);
    ~MivraSyncHooks() override;

    // The engine's sending or fetching flag changed.
    void engineActivityChanged(bool sending, bool fetching);
    // The user asked for a sync.
    void attemptRequested();
    // The status moved its next automatic attempt (nothing: none planned).
    void nextAutomaticAttemptChanged(const std::optional<QDateTime> &at);
    // The window became active.
    void windowBecameActive();
    // The window was first shown, or the account changed: check it, then fan out.
    void accountMayHaveChanged();

    void scheduleFanout(std::chrono::milliseconds delay, bool runsIdleMaintenance, bool manual);

    // The transfer phase of an attempt: send every pending change, then fetch every change, each
    // step logged as "<name> started", then " completed", " cancelled" or " failed: " and the
    // error's description. A failed or cancelled send ends the transfer without fetching. When the
    // engine does not run, `done` gets SyncEngineStopped.
    using Completion = std::function<void(std::exception_ptr)>;
    struct Transfer {
        std::function<bool()> engineRunning;
        std::function<void(Completion)> sendAllChanges;
        std::function<void(Completion)> fetchAllChanges;
        std::function<bool(std::exception_ptr)> isCancellation;
        std::function<QString(std::exception_ptr)> describeError;
        // (error level?, line)
        std::function<void(bool, const QString &)> log;
    };
    static void transferChanges(const Transfer &transfer, Completion done);

    bool isFanoutPending() const { return m_pending != nullptr; }
    bool pendingRunsIdleMaintenance() const { return m_runsIdleMaintenance; }
    Trigger pendingTrigger() const { return m_trigger; }

Q_SIGNALS:
    // One fan-out ran to its end (for the log and for tests).
    void fanoutFinished(bool attemptRan, bool ranMaintenance);

private:
    struct Fanout;
    void runFanout(const std::shared_ptr<Fanout> &fanout);
    void tryAttempt(const std::shared_ptr<Fanout> &fanout, const std::function<void(bool ran)> &done);
    void finishFanout(const std::shared_ptr<Fanout> &fanout, bool attemptRan);

    Environment m_env;
    std::shared_ptr<Fanout> m_pending;
    bool m_runsIdleMaintenance = false;
    Trigger m_trigger = Trigger::automatic;
    QTimer m_retryTimer;
};

} // namespace mivra
