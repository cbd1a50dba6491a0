#pragma once

#include <QFuture>
#include <QFutureWatcher>
#include <QObject>
#include <QtConcurrent/QtConcurrentRun>

#include <exception>
#include <optional>
#include <type_traits>
#include <utility>

namespace mivra {

// The result of work run off the main thread: its value, or the error it threw.
template <typename T>
struct BackgroundOutcome {
    std::optional<T> value;
    std::exception_ptr error;
};

struct Done {};

// Runs `work` on the global thread pool and hands its outcome to `finished` on `context`'s thread,
// unless `context` was destroyed in the meantime. Void work gives an outcome holding Done.
template <typename Work, typename Finished>
void runInBackground(QObject *context, Work work, Finished finished)
{
    using Raw = std::invoke_result_t<Work>;
    using T = std::conditional_t<std::is_void_v<Raw>, Done, Raw>;
    // The watcher is the context's child: once the context is gone, so is the answer. (QFuture's
    // own then(context, ...) asserts in Qt 6.4 when its context dies first.)
    auto *watcher = new QFutureWatcher<BackgroundOutcome<T>>(context);
    QObject::connect(watcher, &QFutureWatcherBase::finished, context,
                     [watcher, finished = std::move(finished)]() mutable {
                         watcher->deleteLater();
                         finished(watcher->result());
                     });
    watcher->setFuture(QtConcurrent::run([work = std::move(work)]() mutable -> BackgroundOutcome<T> {
        try {
            if constexpr (std::is_void_v<Raw>) {
                work();
                return {Done{}, {}};
            } else {
                return {work(), {}};
            }
        } catch (...) {
            return {std::nullopt, std::current_exception()};
        }
    }));
}

} // namespace mivra
