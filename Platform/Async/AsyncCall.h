#pragma once

#include "Async/ErrorState.h"

#include <QFuture>
#include <QFutureWatcher>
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
// Create, run and cancel on the owner's thread only.
class AsyncCall
{
public:
    explicit AsyncCall(QObject *owner, QThreadPool *pool = QThreadPool::globalInstance())
        : m_owner(owner)
        , m_pool(pool)
    {
    }
    AsyncCall(const AsyncCall &) = delete;
    AsyncCall &operator=(const AsyncCall &) = delete;

    template <typename Work, typename OnResult, typename OnError>
    void run(Work work, OnResult onResult, OnError onError)
    {
        using T = std::invoke_result_t<Work &>;
        using Outcome = std::conditional_t<std::is_void_v<T>, std::variant<std::monostate, std::exception_ptr>,
                                           std::variant<std::monostate, std::exception_ptr, T>>;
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
        // The watcher lives on the owner's thread as its child: it reports there, and not at all
        // once the owner is gone.
        auto *watcher = new QFutureWatcher<Outcome>(m_owner);
        QObject::connect(watcher, &QFutureWatcherBase::finished, m_owner,
                         [watcher, generations = m_generations, generation, onResult = std::move(onResult),
                          onError = std::move(onError)]() mutable {
                             watcher->deleteLater();
                             if (generation != generations->started)
                                 return; // a newer call (or a cancel) replaced this one
                             generations->finished = generation;
                             Outcome outcome = watcher->result();
                             if (const auto *error = std::get_if<1>(&outcome)) {
                                 if constexpr (std::is_invocable_v<OnError &, std::exception_ptr>)
                                     onError(*error);
                                 else
                                     onError(ErrorState::from(*error));
                             } else if constexpr (std::is_void_v<T>) {
                                 onResult();
                             } else {
                                 onResult(std::move(std::get<2>(outcome)));
                             }
                         });
        watcher->setFuture(future);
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
    // Shared with the continuations, which may outlive this object (never its owner).
    std::shared_ptr<Generations> m_generations = std::make_shared<Generations>();
};

} // namespace mivra
