#pragma once

#include "Async/BackgroundCall.h"

#include <QFuture>
#include <QObject>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <exception>
#include <type_traits>
#include <utility>
#include <variant>

namespace mivra {

// Runs one view model's writes one after the other, in the order they were asked for, on a thread
// of their own, and hands each outcome back on the owner's thread. Unlike AsyncCall no result is
// ever dropped as stale: every write that was asked for is stored and reported. A write reads the
// rows it changes inside its own job, so two writes of one visit never undo each other.
//
// The destructor waits for the writes still queued: a save the doctor made is never abandoned.
// Create and run on the owner's thread only.
class SerialWork
{
public:
    explicit SerialWork(QObject *owner)
        : m_owner(owner)
    {
        m_pool.setMaxThreadCount(1);
    }
    ~SerialWork() { m_pool.waitForDone(); }
    SerialWork(const SerialWork &) = delete;
    SerialWork &operator=(const SerialWork &) = delete;

    // `work` runs on the writer's thread; `onResult(value)` (or `onResult()` for void work) or
    // `onError(std::exception_ptr)` later on the owner's thread, unless the owner is gone.
    template <typename Work, typename OnResult, typename OnError>
    void run(Work work, OnResult onResult, OnError onError)
    {
        using T = std::invoke_result_t<Work &>;
        using Outcome = std::conditional_t<std::is_void_v<T>, std::variant<std::monostate, std::exception_ptr>,
                                           std::variant<std::monostate, std::exception_ptr, T>>;
        ++m_queued;
        QFuture<Outcome> future = QtConcurrent::run(&m_pool, [work = std::move(work)]() mutable -> Outcome {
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
        deliverOnOwnerThread<void>(m_owner, std::move(future),
                                   [this, onResult = std::move(onResult), onError = std::move(onError)](
                                       QFuture<Outcome> done, QPromise<void> &delivered) mutable {
                                       --m_queued;
                                       Outcome outcome = done.result();
                                       if (const auto *error = std::get_if<1>(&outcome)) {
                                           onError(*error);
                                       } else if constexpr (std::is_void_v<T>) {
                                           onResult();
                                       } else {
                                           onResult(std::move(std::get<2>(outcome)));
                                       }
                                       delivered.finish();
                                   });
    }

    // Writes asked for whose outcome has not been handed back yet.
    int pending() const { return m_queued; }
    // Blocks until every write asked for has run; their outcomes are still handed back later.
    void waitForWrites() { m_pool.waitForDone(); }

private:
    QObject *m_owner;
    QThreadPool m_pool;
    int m_queued = 0;
};

} // namespace mivra
