/*
 * Holds the process-wide table of launch service slots, built on first use, and runs a slot when
 * it is filled or logs the skip.
 */
#include "Shell/LaunchServices.h"

#include "Shell/ShellLog.h"

namespace mivra {

LaunchServices &LaunchServices::shared()
{
    static LaunchServices services;
    return services;
}

bool LaunchServices::runIfAvailable(const std::function<void()> &slot, const QString &step, const QString &category)
{
    if (!slot) {
        ShellLog::debug(category, step + QStringLiteral(" skipped: not available yet"));
        return false;
    }
    slot();
    return true;
}

} // namespace mivra
