#include "InvoiceReading/CLIRunCancellation.h"

namespace mivra {

namespace {

// How many times the application asked every run to stop; one process, one count.
std::atomic<unsigned> quitGeneration{0};

} // namespace

CLIRunCancellation::CLIRunCancellation()
    : m_flag(std::make_shared<std::atomic<bool>>(false))
    , m_quitGeneration(quitGeneration.load())
{
}

bool CLIRunCancellation::isCancelled() const
{
    return m_flag->load() || quitGeneration.load() != m_quitGeneration || (m_alsoStop && m_alsoStop());
}

CLIRunCancellation CLIRunCancellation::stoppingAlsoWhen(std::function<bool()> alsoStop) const
{
    CLIRunCancellation joined = *this;
    joined.m_alsoStop = [earlier = m_alsoStop, alsoStop = std::move(alsoStop)] {
        return (earlier && earlier()) || alsoStop();
    };
    return joined;
}

void CLIRunCancellation::cancelAllRuns()
{
    quitGeneration.fetch_add(1);
}

} // namespace mivra
