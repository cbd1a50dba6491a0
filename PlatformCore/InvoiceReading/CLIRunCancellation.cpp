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
    return m_flag->load() || quitGeneration.load() != m_quitGeneration;
}

void CLIRunCancellation::cancelAllRuns()
{
    quitGeneration.fetch_add(1);
}

} // namespace mivra
