#pragma once

#include "InvoiceReading/ConnectedCLIInvoiceExtractionService.h"

#include <memory>

namespace mivra {

// Whether invoice reading could start now.
class InvoiceExtractionConnectionStateProviding
{
public:
    virtual ~InvoiceExtractionConnectionStateProviding() = default;
    // An account without a remembered failure answers.
    virtual bool isConnectionAvailable(const CLIRunCancellation &cancellation) = 0;
    // The background monitor's probe: an account whose remembered failure no longer shows (its
    // tool answers, signed in) has that failure forgotten and counts as well.
    virtual bool recheckConnection(const CLIRunCancellation &cancellation) { return isConnectionAvailable(cancellation); }
};

// A reader that background readings can ask to skip accounts with a remembered failure.
class AutomaticQueueInvoiceExtracting : public InsuranceInvoiceExtracting
{
public:
    virtual InsuranceExtractionResult extractSkippingStoredFailures(const QString &imagePath,
                                                                    const CLIRunCancellation &cancellation) = 0;
};

// Reads with whichever consented account works: Codex first, then Claude, those without a
// remembered failure before those with one. An account failure moves on to the other engine and
// is remembered; an invoice failure ends the reading at once; a success clears what was
// remembered for that engine.
class AutomaticConnectedInvoiceExtractionService : public AutomaticQueueInvoiceExtracting,
                                                   public InvoiceExtractionConnectionStateProviding
{
public:
    AutomaticConnectedInvoiceExtractionService(std::shared_ptr<ConnectedCLIInvoiceExtractionService> codex,
                                               std::shared_ptr<ConnectedCLIInvoiceExtractionService> claude);

    using InsuranceInvoiceExtracting::extract;
    // Readings the doctor starts: engines with a remembered failure are checked again.
    InsuranceExtractionResult extract(const QString &imagePath, const CLIRunCancellation &cancellation) override;
    // Background readings: engines with a remembered failure are not tried.
    InsuranceExtractionResult extractSkippingStoredFailures(const QString &imagePath,
                                                            const CLIRunCancellation &cancellation) override;
    bool isConnectionAvailable(const CLIRunCancellation &cancellation) override;
    bool recheckConnection(const CLIRunCancellation &cancellation) override;

private:
    InsuranceExtractionResult extract(const QString &imagePath, const CLIRunCancellation &cancellation, bool retryStored);
    const std::shared_ptr<ConnectedCLIInvoiceExtractionService> &service(ConnectedInvoiceEngine engine) const;
    bool anyUsable(const CLIRunCancellation &cancellation, bool includingStoredFailures);

    std::shared_ptr<ConnectedCLIInvoiceExtractionService> m_codex;
    std::shared_ptr<ConnectedCLIInvoiceExtractionService> m_claude;
};

} // namespace mivra
