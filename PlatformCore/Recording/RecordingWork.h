#pragma once

#include <QObject>
#include <QPointer>
#include <QThreadPool>

#include <atomic>
#include <functional>
#include <memory>

namespace mivra {

// The recording's blocking work (database writes, sealing a capture file): one job at a time, in
// the order given, on a thread of its own, so the screen never waits for it; each job's result
// comes back on the thread of the object that asked (the context), which drops it when that object
// is gone. A context must outlive the jobs it gives (its owner waits for them before it goes);
// destroying this waits for the jobs already given.
class RecordingWork
{
public:
    RecordingWork();
    ~RecordingWork();

    RecordingWork(const RecordingWork &) = delete;
    RecordingWork &operator=(const RecordingWork &) = delete;

    template <typename Result>
    void run(QObject *context, std::function<Result()> job, std::function<void(Result)> then)
    {
        ++m_unfinished;
        m_pool.start([this, context = QPointer<QObject>(context), job = std::move(job), then = std::move(then)] {
            auto result = std::make_shared<Result>(job());
            deliver(context, [then, result] {
                if (then)
                    then(std::move(*result));
            });
        });
    }

    void run(QObject *context, std::function<void()> job, std::function<void()> then = {})
    {
        run<bool>(
            context, [job = std::move(job)] { job(); return true; },
            [then = std::move(then)](bool) {
                if (then)
                    then();
            });
    }

    // Whether a job, or the handing back of its result, is still to come.
    bool isBusy() const { return m_unfinished.load() > 0; }
    // Blocks until the jobs given so far have run (their results may still be on their way).
    void waitForDone() { m_pool.waitForDone(); }

private:
    void deliver(const QPointer<QObject> &context, std::function<void()> then);

    std::atomic<int> m_unfinished{0};
    QThreadPool m_pool;
};

} // namespace mivra
