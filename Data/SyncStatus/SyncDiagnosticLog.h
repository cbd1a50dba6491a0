#pragma once

#include <QString>

#include <functional>

namespace mivra {

// Where the sync status, the hooks and the maintenance steps write their diagnostic lines; the
// application hands them to its log under the category "sync". Callable from any thread.
struct SyncDiagnosticLog {
    enum class Level { info, warning, error };
    std::function<void(Level, const QString &)> write;

    void operator()(Level level, const QString &message) const
    {
        if (write)
            write(level, message);
    }
};

} // namespace mivra
