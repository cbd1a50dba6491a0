#pragma once

#include <QFuture>
#include <QObject>
#include <QtConcurrent/QtConcurrentRun>

#include <type_traits>
#include <utility>

namespace mivra {

// Runs `work` on the global thread pool and hands its finished future to `apply` on the
// receiver's thread, so `apply` reads the result (or catches what `work` threw) where the
// receiver lives. Nothing is applied once the receiver is destroyed.
template <typename Work, typename Apply>
auto runInBackground(QObject *receiver, Work work, Apply apply)
{
    using Result = std::invoke_result_t<Work &>;
    return QtConcurrent::run(std::move(work)).then(receiver, [apply = std::move(apply)](QFuture<Result> done) mutable {
        return apply(std::move(done));
    });
}

} // namespace mivra
