#pragma once

#include <atomic>
#include <functional>
#include <memory>

namespace mivra {

// A stop request shared between whoever started a tool run and the run itself. Copies share the
// one flag; cancelling is final. Quitting the application stops every run at once: a token made
// before `cancelAllRuns()` counts as cancelled from then on.
class CLIRunCancellation
{
public:
    CLIRunCancellation();

    void cancel() const { m_flag->store(true); }
    bool isCancelled() const;

    // A token that stops with this one and, besides, as soon as `alsoStop` answers true (asked
    // from whichever thread checks the token: it must be cheap and thread-safe).
    CLIRunCancellation stoppingAlsoWhen(std::function<bool()> alsoStop) const;

    // The application is quitting: every run started so far stops (its invoice waits, pending).
    static void cancelAllRuns();

private:
    std::shared_ptr<std::atomic<bool>> m_flag;
    unsigned m_quitGeneration;
    std::function<bool()> m_alsoStop;
};

} // namespace mivra
