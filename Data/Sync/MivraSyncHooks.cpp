/*
 * Turns engine activity, account changes, retry times and manual requests into sync attempts. Each
 * request goes through scheduleFanout(), which keeps at most one fan-out waiting and merges a new
 * request into it. When its timer fires, runFanout() checks the conditions, starts the attempt if
 * allowed, and finishFanout() adds idle maintenance where asked and emits fanoutFinished.
 * Separately, transferChanges() runs the send and then the fetch of an attempt. Steps finish
 * through callbacks, so members are reached through QPointer guards.
 */
#include "Sync/MivraSyncHooks.h"

namespace mivra {

// One scheduled run, shared so that callbacks can hold its settings after m_pending has moved on
// to a later one.
struct MivraSyncHooks::Fanout {
    bool cancelled = false;
    Trigger trigger = Trigger::automatic;
    bool runsIdleMaintenance = false;
    std::chrono::milliseconds delay{0};
    QTimer timer;
};

MivraSyncHooks::MivraSyncHooks(Environment environment, QObject *parent)
    : QObject(parent)
    , m_env(std::move(environment))
{
    m_retryTimer.setSingleShot(true);
    connect(&m_retryTimer, &QTimer::timeout, this, [this] { scheduleFanout(std::chrono::milliseconds(0), false, false); });
}

MivraSyncHooks::~MivraSyncHooks()
{
    if (m_pending)
        m_pending->cancelled = true;
}

void MivraSyncHooks::engineActivityChanged(bool sending, bool fetching)
{
    // Called on both paths, before any branch, because its result tells whether this change ended
    // a busy spell.
    const bool wentIdle = m_env.recordEngineActivity(sending, fetching);
    if (sending || fetching) {
        // The engine syncs by itself: a pending automatic fan-out would only crowd it; a manual one stays.
        if (!m_env.attemptRunning() && m_trigger != Trigger::manual && m_pending) {
            m_pending->cancelled = true;
            m_pending->timer.stop();
            // m_runsIdleMaintenance is left set, so maintenance owed by the dropped fan-out passes
            // to the next one scheduled.
            m_pending.reset();
        }
        return;
    }
    if (wentIdle)
        scheduleFanout(m_env.idleDelay, true, false);
}

void MivraSyncHooks::attemptRequested()
{
    scheduleFanout(std::chrono::milliseconds(0), false, true);
}

void MivraSyncHooks::nextAutomaticAttemptChanged(const std::optional<QDateTime> &at)
{
    m_retryTimer.stop();
    if (!at)
        return;
    // A time already past gives a negative wait, such as -5000 ms, which is clamped to 0 and fires
    // at the next event loop pass.
    const qint64 wait = std::max<qint64>(0, nowFrom(m_env.clock).msecsTo(*at));
    m_retryTimer.start(std::chrono::milliseconds(wait));
}

void MivraSyncHooks::windowBecameActive()
{
    // With an account available there is nothing to recover, so a mere window switch starts no
    // sync.
    if (!m_env.accountAvailable())
        scheduleFanout(std::chrono::milliseconds(0), false, false);
}

void MivraSyncHooks::accountMayHaveChanged()
{
    QPointer<MivraSyncHooks> self(this);
    m_env.checkAccount([self] {
        if (self)
            self->scheduleFanout(std::chrono::milliseconds(0), false, false);
    });
}

void MivraSyncHooks::scheduleFanout(std::chrono::milliseconds delay, bool runsIdleMaintenance, bool manual)
{
    if (m_env.attemptRunning())
        return; // dropped: the attempt under way serves it
    if (m_pending) {
        m_pending->cancelled = true;
        m_pending->timer.stop();
    }
    // Requests add up until a run takes them: an idle request followed by a manual one gives a
    // single manual fan-out with no delay that still does the maintenance.
    m_runsIdleMaintenance = m_runsIdleMaintenance || runsIdleMaintenance;
    m_trigger = manual || m_trigger == Trigger::manual ? Trigger::manual : Trigger::automatic;

    auto fanout = std::make_shared<Fanout>();
    fanout->trigger = m_trigger;
    fanout->runsIdleMaintenance = m_runsIdleMaintenance;
    fanout->delay = fanout->trigger == Trigger::manual ? std::chrono::milliseconds(0) : delay;
    fanout->timer.setSingleShot(true);
    // The timer belongs to the fan-out and its connection holds the lambda, so a shared pointer
    // here would form a cycle and keep both alive.
    std::weak_ptr<Fanout> weak = fanout;
    connect(&fanout->timer, &QTimer::timeout, this, [this, weak] {
        if (const auto running = weak.lock())
            runFanout(running);
    });
    m_pending = fanout;
    fanout->timer.start(fanout->delay);
}

void MivraSyncHooks::runFanout(const std::shared_ptr<Fanout> &fanout)
{
    if (fanout->cancelled)
        return;
    // This run keeps its own copies; later requests start from a clean slate.
    if (m_pending == fanout)
        m_pending.reset();
    m_runsIdleMaintenance = false;
    m_trigger = Trigger::automatic;

    // Reads the clock at each call, so the answer can differ before and after an account check.
    const auto allowed = [this, fanout] { return m_env.allowsAttempt(fanout->trigger, nowFrom(m_env.clock)); };
    if (!m_env.launchStarted() || m_env.attemptRunning() || !allowed()) {
        // A refused attempt still goes through finishFanout(), so requested idle maintenance is
        // not lost.
        finishFanout(fanout, false);
        return;
    }
    QPointer<MivraSyncHooks> self(this);
    const auto afterAttempt = [self, fanout](bool ran) {
        if (self)
            self->finishFanout(fanout, ran);
    };
    if (!m_env.accountAvailable()) {
        m_env.checkAccount([self, fanout, allowed, afterAttempt] {
            if (!self)
                return;
            // The account check may have taken a while, so permission is asked again before
            // starting.
            if (fanout->cancelled || !allowed()) {
                self->finishFanout(fanout, false);
                return;
            }
            self->tryAttempt(fanout, afterAttempt);
        });
        return;
    }
    if (fanout->cancelled || !allowed()) {
        finishFanout(fanout, false);
        return;
    }
    tryAttempt(fanout, afterAttempt);
}

void MivraSyncHooks::tryAttempt(const std::shared_ptr<Fanout> &fanout, const std::function<void(bool ran)> &done)
{
    m_env.startAttempt(fanout->trigger, done);
}

void MivraSyncHooks::finishFanout(const std::shared_ptr<Fanout> &fanout, bool attemptRan)
{
    if (!fanout->runsIdleMaintenance) {
        Q_EMIT fanoutFinished(attemptRan, false);
        return;
    }
    QPointer<MivraSyncHooks> self(this);
    // File write-back, repair and idle work run strictly in turn, each started from the callback
    // of the one before. A step that does not call back ends the chain without fanoutFinished.
    const auto repairThenIdle = [self, attemptRan] {
        if (!self)
            return;
        self->m_env.repair([self, attemptRan] {
            if (!self)
                return;
            self->m_env.onIdleAfterSync([self, attemptRan] {
                if (self)
                    Q_EMIT self->fanoutFinished(attemptRan, true);
            });
        });
    };
    // An attempt that ran has written the files back as its own preparation.
    if (attemptRan)
        repairThenIdle();
    else
        m_env.fileWriteBack(repairThenIdle);
}

namespace {

// Runs one named step and logs its outcome; `next` runs only after a success.
void transferStep(const MivraSyncHooks::Transfer &transfer, const QString &name,
                  const std::function<void(MivraSyncHooks::Completion)> &step, MivraSyncHooks::Completion done,
                  std::function<void()> next)
{
    transfer.log(false, name + QStringLiteral(" started"));
    // The lambda holds copies, since the step may finish after the caller has returned.
    step([transfer, name, done, next](std::exception_ptr error) {
        if (!error) {
            transfer.log(false, name + QStringLiteral(" completed"));
            next();
            return;
        }
        if (transfer.isCancellation(error))
            transfer.log(false, name + QStringLiteral(" cancelled"));
        else
            transfer.log(true, name + QStringLiteral(" failed: ") + transfer.describeError(error));
        // A cancellation is logged as a plain line but still reaches `done` as an error, and
        // `next` is skipped.
        done(error);
    });
}

} // namespace

void MivraSyncHooks::transferChanges(const Transfer &transfer, Completion done)
{
    if (!transfer.engineRunning()) {
        done(std::make_exception_ptr(SyncEngineStopped()));
        return;
    }
    // Local changes go out before remote ones come in; a failed send ends the transfer with its
    // error and the fetch does not start. `done(nullptr)` means both succeeded.
    transferStep(transfer, QStringLiteral("sendChanges"), transfer.sendAllChanges, done, [transfer, done] {
        transferStep(transfer, QStringLiteral("fetchChanges"), transfer.fetchAllChanges, done, [done] { done(nullptr); });
    });
}

} // namespace mivra
