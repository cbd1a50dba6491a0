#pragma once

#include "InvoiceReading/CLIRunCancellation.h"
#include "InvoiceReading/ConnectedInvoiceEngine.h"
#include "InvoiceReading/InsuranceExtraction.h"

#include <optional>

namespace mivra {

// Whether the doctor agreed that invoice images go to an engine's account. Kept in the user
// settings under "invoice-account-consent-<engine>"; nothing stored reads as false.
namespace InvoiceAccountConsent {

bool isGranted(ConnectedInvoiceEngine engine);
// False is stored as false; the key stays. Withdrawing stops every run on the engine's account
// made to stop on withdrawal (below).
void setGranted(bool granted, ConnectedInvoiceEngine engine);

// A token for a run on the engine's account: it stops with `cancellation` and as soon as the
// consent is withdrawn after this call. The doctor's Disconnect promises that nothing leaves from
// that moment on, a run already under way included. Check isGranted() after making it: a
// withdrawal before the call is not seen by the token.
CLIRunCancellation stoppingOnWithdrawal(ConnectedInvoiceEngine engine, const CLIRunCancellation &cancellation);

} // namespace InvoiceAccountConsent

// The last account-level failure seen for an engine, under "invoice-account-state-<engine>".
namespace InvoiceAccountConnectionState {

// Nothing when no failure is stored, or the stored value is not one of the account-level case
// names (compared exactly).
std::optional<InsuranceExtractionError::Case> load(ConnectedInvoiceEngine engine);
// An account-level case (except a capture-only device) is stored; nothing, or any other case,
// removes the key.
void save(std::optional<InsuranceExtractionError::Case> failure, ConnectedInvoiceEngine engine);

} // namespace InvoiceAccountConnectionState
} // namespace mivra
