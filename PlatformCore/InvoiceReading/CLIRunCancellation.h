#pragma once

#include <atomic>
#include <memory>

namespace mivra {

// A stop request shared between whoever started a tool run and the run itself. Copies share the
// one flag; cancelling is final.
class CLIRunCancellation
{
public:
    CLIRunCancellation() : m_flag(std::make_shared<std::atomic<bool>>(false)) {}

    void cancel() const { m_flag->store(true); }
    bool isCancelled() const { return m_flag->load(); }

private:
    std::shared_ptr<std::atomic<bool>> m_flag;
};

} // namespace mivra
