/*
 * Reads one invoice through whichever connected engine can take it, and tells whether an engine
 * could read now. A reading first gathers candidates by consent, remembered failure and connection
 * status, then tries them in turn until one succeeds or fails for a reason the other would not
 * cure. The probes walk the same engines but stop at the first usable one. Both share the failure
 * remembered per engine in InvoiceAccountConnectionState: readings record and clear it, a recheck
 * may clear it, and background readings pass over engines that have one.
 */
#include "InvoiceReading/AutomaticConnectedInvoiceExtractionService.h"

#include "Infrastructure/LogCategories.h"
#include "InvoiceReading/InvoiceAccountState.h"

#include <QList>

namespace mivra {

namespace {

using Case = InsuranceExtractionError::Case;

// hadStoredFailure is the state found while gathering, and it only decides the order of the
// attempts.
struct Candidate {
    ConnectedInvoiceEngine engine;
    bool hadStoredFailure;
    CLIRunCancellation run; // stops on the caller's request or on the engine's Disconnect
};

// An engine with an upgrade waiting still counts; every other status keeps it out of the reading.
bool isUsable(ConnectedInvoiceEngineStatus status)
{
    return status == ConnectedInvoiceEngineStatus::connected || status == ConnectedInvoiceEngineStatus::upgradeAvailable;
}

// Failures that say the account, not the invoice, is the trouble: the other engine may do.
bool movesOn(Case failure)
{
    // notAvailableOnThisDevice is taken out by name, so it ends the reading instead of passing it
    // to the other engine.
    return InsuranceExtractionError::isAccountLevel(failure) && failure != Case::notAvailableOnThisDevice;
}

} // namespace

AutomaticConnectedInvoiceExtractionService::AutomaticConnectedInvoiceExtractionService(
    std::shared_ptr<ConnectedCLIInvoiceExtractionService> codex, std::shared_ptr<ConnectedCLIInvoiceExtractionService> claude)
    : m_codex(std::move(codex))
    , m_claude(std::move(claude))
{
}

const std::shared_ptr<ConnectedCLIInvoiceExtractionService> &
AutomaticConnectedInvoiceExtractionService::service(ConnectedInvoiceEngine engine) const
{
    // Every engine but codex gets the claude service, so a further engine needs a branch of its
    // own here.
    return engine == ConnectedInvoiceEngine::codex ? m_codex : m_claude;
}

InsuranceExtractionResult AutomaticConnectedInvoiceExtractionService::extract(const QString &imagePath,
                                                                              const CLIRunCancellation &cancellation)
{
    return extract(imagePath, cancellation, true);
}

InsuranceExtractionResult AutomaticConnectedInvoiceExtractionService::extractSkippingStoredFailures(
    const QString &imagePath, const CLIRunCancellation &cancellation)
{
    return extract(imagePath, cancellation, false);
}

// Checks the status of all allowed engines before the first attempt, because the order of the
// attempts depends on the whole set. Failure is reported by exception only.
InsuranceExtractionResult AutomaticConnectedInvoiceExtractionService::extract(const QString &imagePath,
                                                                              const CLIRunCancellation &cancellation,
                                                                              bool retryStored)
{
    QList<Candidate> candidates;
    std::optional<Case> lastFailure;
    for (const ConnectedInvoiceEngine engine : allCases<ConnectedInvoiceEngine>()) {
        // Made before the consent is read, so that a Disconnect from now on stops this engine's
        // checks and its reading, wherever they are.
        const CLIRunCancellation run = InvoiceAccountConsent::stoppingOnWithdrawal(engine, cancellation);
        if (!InvoiceAccountConsent::isGranted(engine))
            continue;
        const bool stored = InvoiceAccountConnectionState::load(engine).has_value();
        if (stored && !retryStored)
            continue;
        const ConnectedInvoiceEngineStatus status = service(engine)->connectionStatus(run);
        // Tested before the status is judged, so that a check cut short by the caller is not
        // remembered as a failure of the account.
        if (cancellation.isCancelled())
            throw CLIProcessError::cancelled();
        if (run.isCancelled())
            continue; // disconnected during the check
        if (isUsable(status)) {
            candidates.append({engine, stored, run});
            continue;
        }
        // Any unusable status other than notInstalled is remembered as notSignedIn. With two
        // unusable engines, the one checked last names the error thrown below.
        lastFailure = status == ConnectedInvoiceEngineStatus::notInstalled ? Case::engineNotInstalled : Case::notSignedIn;
        InvoiceAccountConnectionState::save(lastFailure, engine);
    }
    // The sort must be stable: engines with equal standing keep the order of allCases. If only the
    // first has a remembered failure, the second is tried first; if both or neither have one,
    // nothing moves.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate &a, const Candidate &b) { return !a.hadStoredFailure && b.hadStoredFailure; });
    // lastFailure is empty when each engine was passed over for lack of consent, a skipped
    // remembered failure or a Disconnect.
    if (candidates.isEmpty())
        throw InsuranceExtractionError(lastFailure.value_or(Case::connectionNotReady));

    std::exception_ptr accountFailure;
    for (const Candidate &candidate : std::as_const(candidates)) {
        // Read again at the last moment: the doctor may have disconnected during the checks.
        if (candidate.run.isCancelled() || !InvoiceAccountConsent::isGranted(candidate.engine))
            continue;
        try {
            InsuranceExtractionResult result = service(candidate.engine)->extract(imagePath, candidate.run);
            // Reached only when extract did not throw, so a failed reading cannot clear what is
            // remembered.
            InvoiceAccountConnectionState::save(std::nullopt, candidate.engine);
            return result;
        } catch (const CLIProcessError &error) {
            // Disconnected while the tool ran: it was stopped and nothing it read is kept.
            if (error.kind() != CLIProcessError::Kind::cancelled || cancellation.isCancelled())
                throw;
        } catch (const InsuranceExtractionError &error) {
            // Saved before deciding whether to go on, so that this engine's account failure is
            // recorded even if the next engine succeeds.
            InvoiceAccountConnectionState::save(error.errorCase(), candidate.engine);
            if (!movesOn(error.errorCase()))
                throw;
            // A later account failure replaces an earlier one: when both engines fail this way,
            // the caller sees the second one's error.
            accountFailure = std::current_exception();
        }
    }
    if (accountFailure)
        std::rethrow_exception(accountFailure);
    // No candidate gave a result or an account failure, for example when the only one was
    // disconnected while its tool ran.
    throw InsuranceExtractionError(Case::connectionNotReady);
}

bool AutomaticConnectedInvoiceExtractionService::isConnectionAvailable(const CLIRunCancellation &cancellation)
{
    return anyUsable(cancellation, false);
}

bool AutomaticConnectedInvoiceExtractionService::recheckConnection(const CLIRunCancellation &cancellation)
{
    return anyUsable(cancellation, true);
}

bool AutomaticConnectedInvoiceExtractionService::anyUsable(const CLIRunCancellation &cancellation,
                                                           bool includingStoredFailures)
{
    for (const ConnectedInvoiceEngine engine : allCases<ConnectedInvoiceEngine>()) {
        if (!InvoiceAccountConsent::isGranted(engine))
            continue;
        // Kept for comparison after the status check. If rateLimited was stored here and a reading
        // saves loginExpired during the check, the two differ and the newer failure stays.
        const std::optional<Case> stored = InvoiceAccountConnectionState::load(engine);
        if (stored && !includingStoredFailures)
            continue;
        // A check that ended under cancellation does not count, whatever status it returned, and
        // so clears nothing.
        if (!isUsable(service(engine)->connectionStatus(cancellation)) || cancellation.isCancelled())
            continue;
        // Unless a reading remembered a newer failure meanwhile.
        if (stored && InvoiceAccountConnectionState::load(engine) == stored) {
            InvoiceAccountConnectionState::save(std::nullopt, engine);
            qCInfo(lcInvoiceQueue).noquote() << "Invoice reading account" << toText(engine)
                                             << "answers again; its remembered failure" << toText(*stored)
                                             << "is cleared";
        }
        return true;
    }
    return false;
}

} // namespace mivra
