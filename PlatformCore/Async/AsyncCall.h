#pragma once

#include "Async/BackgroundCall.h"
#include "Async/ErrorState.h"

#include <QFuture>
#include <QObject>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <exception>
#include <memory>
#include <type_traits>
#include <utility>
#include <variant>

namespace mivra {

// Runs one kind of a view model's service calls off its thread and hands the results back on it.
// A view model keeps one AsyncCall per kind of load (the list, the selected record, a save), each
// with the view model as owner:
//
//     class PatientListViewModel : public QObject {
//         AsyncCall m_load{this};
//         void reload() {
//             m_load.run([service = m_service, query = m_query] { return service->search(query); },
//                        [this](QList<PatientListItem> items) { setItems(std::move(items)); },
//                        [this](ErrorState error) { setError(std::move(error)); });
//         }
//     };
//
// `work` runs on the pool (any thread, may block); `onResult` or `onError` runs later on the
// owner's thread. Starting a call makes every earlier call of the same AsyncCall stale: its
// result or error is dropped. Nothing arrives once the owner is destroyed. An exception thrown by
// `work` is logged safely and reaches `onError` as an ErrorState; an `onError` that takes a
// std::exception_ptr gets the exception itself instead, unlogged, to log and word it its own way.
//
// `run` returns a future of what `onResult` (or `onError`, which must then return the same type)
// returned; it ends canceled when the call is dropped, whether stale, cancelled or orphaned, so a
// caller may await it either way.
//
// The work ends with the owner: the owner's destruction waits for every call still running (one
// not yet started runs there and then; WorkEndsWithOwner), so the services and hooks a call's work
// uses, which the view model's maker keeps for the view model's life and not longer, are never
// used after it. Work that can run long takes a cancellation that the owner's destructor sets.
// Work that must run to its end whatever becomes of its screen (an import, which only the
// application's quit may stop) captures what it uses by value and is started by an AsyncCall made
// with `WorkEnd::onItsOwn`: its owner's destruction does not wait for it, and only its result is
// dropped.
//
// Create, run and cancel on the owner's thread only.
class AsyncCall
{
public:
    enum class WorkEnd { withOwner, onItsOwn };

    explicit AsyncCall(QObject *owner, QThreadPool *pool = QThreadPool::globalInstance())
        : m_owner(owner)
        , m_pool(pool)
    {
    }
    AsyncCall(QObject *owner, WorkEnd end)
        : m_owner(owner)
        , m_pool(QThreadPool::globalInstance())
        , m_end(end)
    {
    }
    AsyncCall(const AsyncCall &) = delete;
    AsyncCall &operator=(const AsyncCall &) = delete;

    template <typename Work, typename OnResult, typename OnError>
    auto run(Work work, OnResult onResult, OnError onError)
    {
        using T = std::invoke_result_t<Work &>;
        using Outcome = std::conditional_t<std::is_void_v<T>, std::variant<std::monostate, std::exception_ptr>,
                                           std::variant<std::monostate, std::exception_ptr, T>>;
        // What `onResult` returns: the value type of the future `run` returns.
        using R = typename std::conditional_t<std::is_void_v<T>, std::invoke_result<OnResult &>,
                                              std::invoke_result<OnResult &, T>>::type;
        const quint64 generation = ++m_generations->started;
        QFuture<Outcome> future = QtConcurrent::run(m_pool, [work = std::move(work)]() mutable -> Outcome {
            try {
                if constexpr (std::is_void_v<T>) {
                    work();
                    return Outcome{};
                } else {
                    return Outcome(std::in_place_index<2>, work());
                }
            } catch (...) {
                return Outcome(std::in_place_index<1>, std::current_exception());
            }
        });
        auto *ending = m_end == WorkEnd::withOwner ? new WorkEndsWithOwner(m_owner, QFuture<void>(future)) : nullptr;
        return deliverOnOwnerThread<R>(
            m_owner, std::move(future),
            [generations = m_generations, generation, ending, onResult = std::move(onResult),
             onError = std::move(onError)](QFuture<Outcome> done, QPromise<R> &promise) mutable {
                delete ending; // the work has ended
                if (generation != generations->started)
                    return; // a newer call (or a cancel) replaced this one
                generations->finished = generation;
                Outcome outcome = done.result();
                const auto handle = [&]() -> R {
                    if (const auto *error = std::get_if<1>(&outcome)) {
                        if constexpr (std::is_invocable_v<OnError &, std::exception_ptr>)
                            return static_cast<R>(onError(*error));
                        else
                            return static_cast<R>(onError(ErrorState::from(*error)));
                    } else if constexpr (std::is_void_v<T>) {
                        return onResult();
                    } else {
                        return onResult(std::move(std::get<2>(outcome)));
                    }
                };
                if constexpr (std::is_void_v<R>)
                    handle();
                else
                    promise.addResult(handle());
                promise.finish();
            });
    }

    // Drops the result of every call in flight.
    void cancel() { m_generations->finished = ++m_generations->started; }

    // True while the newest call has not delivered its result or error yet.
    bool isRunning() const { return m_generations->finished != m_generations->started; }

private:
    struct Generations {
        quint64 started = 0;
        quint64 finished = 0;
    };

    QObject *m_owner;
    QThreadPool *m_pool;
    WorkEnd m_end = WorkEnd::withOwner;
    // Shared with the continuations, which may outlive this object (never its owner).
    std::shared_ptr<Generations> m_generations = std::make_shared<Generations>();
};

} // namespace mivra
