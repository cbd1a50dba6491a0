#pragma once

#include "Async/ErrorState.h"

#include <QFuture>
#include <QFutureWatcher>
#include <QObject>
#include <QPromise>
#include <QtConcurrent/QtConcurrentRun>

#include <memory>
#include <type_traits>
#include <utility>

namespace mivra {

// Hands `future`, once finished, to `deliver(done, promise)` on the owner's thread and returns the
// promise's future. `deliver` fulfils the promise (a result and finish()) or leaves it alone; a
// promise left unfinished, and the promise of a call whose owner is destroyed before the future
// finishes, ends canceled, and then `deliver` is never called.
//
// The watcher is the owner's child and the continuation is a connection with the owner as context,
// so nothing outlives the owner: unlike QFuture::then(context, ...), whose continuation Qt 6.4
// still runs (and asserts on) after the context is gone.
template <typename R, typename T, typename Deliver>
QFuture<R> deliverOnOwnerThread(QObject *owner, QFuture<T> future, Deliver deliver)
{
    auto promise = std::make_shared<QPromise<R>>();
    QFuture<R> delivered = promise->future();
    promise->start();
    auto *watcher = new QFutureWatcher<T>(owner);
    QObject::connect(watcher, &QFutureWatcherBase::finished, owner,
                     [watcher, promise = std::move(promise), deliver = std::move(deliver)]() mutable {
                         watcher->deleteLater();
                         deliver(watcher->future(), *promise);
                         promise.reset(); // cancels the future when `deliver` did not finish it
                     });
    watcher->setFuture(std::move(future));
    return delivered;
}

// Ends pool work with the object that started it. A child of the owner: when the owner is destroyed
// before the work ended, this waits for it (work not yet started runs there and then), so nothing
// the work uses that the owner's maker keeps only as long as the owner (a service, a hook given by
// a screen or a test) is used after it.
class WorkEndsWithOwner : public QObject
{
public:
    WorkEndsWithOwner(QObject *owner, QFuture<void> work)
        : QObject(owner)
        , m_work(std::move(work))
    {
    }
    ~WorkEndsWithOwner() override
    {
        try {
            m_work.waitForFinished();
        } catch (...) {
            // What the work threw is its caller's to handle, not this wait's.
        }
    }

private:
    QFuture<void> m_work;
};

// Runs `work` on the global thread pool and hands its outcome to `apply` on the receiver's thread.
// `apply` takes either the finished future, to read the result (or catch what `work` threw) where
// the receiver lives, or the result itself, for work that catches its own failures: should such
// work throw all the same, the error is logged and nothing is applied. Returns a future of what
// `apply` returns; nothing is applied, and that future ends canceled, once the receiver is
// destroyed; the receiver's destruction waits for `work` to end (WorkEndsWithOwner). Every call is
// applied: none replaces another (AsyncCall's calls do).
template <typename Work, typename Apply>
auto runInBackground(QObject *receiver, Work work, Apply apply)
{
    using Result = std::invoke_result_t<Work &>;
    constexpr bool takesFuture = std::is_invocable_v<Apply &, QFuture<Result>>;
    using Applied = typename std::conditional_t<
        takesFuture, std::invoke_result<Apply &, QFuture<Result>>,
        std::conditional_t<std::is_void_v<Result>, std::invoke_result<Apply &>, std::invoke_result<Apply &, Result>>>::type;
    QFuture<Result> running = QtConcurrent::run(std::move(work));
    auto *ending = new WorkEndsWithOwner(receiver, QFuture<void>(running));
    return deliverOnOwnerThread<Applied>(
        receiver, std::move(running),
        [apply = std::move(apply), ending](QFuture<Result> done, QPromise<Applied> &promise) mutable {
            delete ending; // the work has ended
            if constexpr (!takesFuture) {
                try {
                    done.waitForFinished(); // throws what `work` threw
                } catch (...) {
                    ErrorState::from(std::current_exception()); // logs it
                    return;
                }
            }
            const auto applyOutcome = [&]() -> Applied {
                if constexpr (takesFuture)
                    return apply(std::move(done));
                else if constexpr (std::is_void_v<Result>)
                    return apply();
                else
                    return apply(done.result());
            };
            if constexpr (std::is_void_v<Applied>)
                applyOutcome();
            else
                promise.addResult(applyOutcome());
            promise.finish();
        });
}

} // namespace mivra
