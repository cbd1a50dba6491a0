/*
 * Keeps two facts per engine in the user settings, the doctor's consent and the last account
 * failure, and turns a withdrawn consent into a stop signal for running work. The settings outlast
 * the process, while the withdrawal counters live in memory and serve only the runs of this
 * process.
 */
#include "InvoiceReading/InvoiceAccountState.h"

#include <QSettings>

#include <array>
#include <atomic>

namespace mivra {

namespace {

// The engine's text is part of the key, so changing that text would lose a consent already stored.
QString consentKey(ConnectedInvoiceEngine engine)
{
    return QStringLiteral("invoice-account-consent-") + toText(engine);
}

QString stateKey(ConnectedInvoiceEngine engine)
{
    return QStringLiteral("invoice-account-state-") + toText(engine);
}

// Every account-level failure but the capture-only device, which no account can mend.
bool isRemembered(InsuranceExtractionError::Case failure)
{
    return InsuranceExtractionError::isAccountLevel(failure)
        && failure != InsuranceExtractionError::Case::notAvailableOnThisDevice;
}

// How many times each engine's consent was withdrawn in this process.
std::atomic<unsigned> &withdrawals(ConnectedInvoiceEngine engine)
{
    // Indexed by the enum's value, so the engines must be numbered from 0 without gaps; at()
    // throws for a value outside.
    static std::array<std::atomic<unsigned>, std::size(StoredCases<ConnectedInvoiceEngine>::cases)> counts{};
    return counts.at(std::size_t(engine));
}

} // namespace

namespace InvoiceAccountConsent {

bool isGranted(ConnectedInvoiceEngine engine)
{
    return QSettings().value(consentKey(engine), false).toBool();
}

void setGranted(bool granted, ConnectedInvoiceEngine engine)
{
    // Stored before the count is raised. A token made after the raise then finds the consent
    // already false in isGranted(), and one made earlier sees the count change.
    QSettings().setValue(consentKey(engine), granted);
    if (!granted)
        withdrawals(engine).fetch_add(1);
}

CLIRunCancellation stoppingOnWithdrawal(ConnectedInvoiceEngine engine, const CLIRunCancellation &cancellation)
{
    // Compares counts, not the consent itself: with 2 seen, a withdrawal makes it 3, and granting
    // again does not revive the run.
    return cancellation.stoppingAlsoWhen(
        [engine, seen = withdrawals(engine).load()] { return withdrawals(engine).load() != seen; });
}

} // namespace InvoiceAccountConsent

namespace InvoiceAccountConnectionState {

std::optional<InsuranceExtractionError::Case> load(ConnectedInvoiceEngine engine)
{
    const QVariant value = QSettings().value(stateKey(engine));
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    const std::optional<InsuranceExtractionError::Case> failure = fromText<InsuranceExtractionError::Case>(value.toString());
    if (!failure || !isRemembered(*failure))
        return std::nullopt;
    return failure;
}

void save(std::optional<InsuranceExtractionError::Case> failure, ConnectedInvoiceEngine engine)
{
    QSettings settings;
    if (failure && isRemembered(*failure))
        settings.setValue(stateKey(engine), toText(*failure));
    else
        settings.remove(stateKey(engine));
}

} // namespace InvoiceAccountConnectionState
} // namespace mivra
