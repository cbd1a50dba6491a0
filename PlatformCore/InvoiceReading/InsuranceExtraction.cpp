/*
 * Gives the invoice reading errors their trace name, their group and the text the doctor sees, and
 * supplies the reader for a device that does not read invoices. An error is built from one case,
 * and that case alone decides both the group and the message. The group tells a caller whether the
 * invoice should wait or be marked as failed, so the two switches and the stored names in the
 * header have to cover the same set of cases. The capture-only reader feeds into this by throwing
 * one of the account-level cases.
 */
#include "InvoiceReading/InsuranceExtraction.h"

#include <QCoreApplication>

namespace mivra {

// The base class gets the case's stored name behind the type name, so an offline failure is traced
// as "InsuranceExtractionError.offline".
InsuranceExtractionError::InsuranceExtractionError(Case errorCase)
    : TracedError(QStringLiteral("InsuranceExtractionError.") + toText(errorCase), {})
    , m_case(errorCase)
{
}

// Neither this switch nor the one in errorDescription() has a default, so a compiler that checks
// enum switches can point out a newly added case that was not placed.
bool InsuranceExtractionError::isAccountLevel(Case errorCase)
{
    switch (errorCase) {
    case Case::engineNotInstalled:
    case Case::notSignedIn:
    case Case::loginExpired:
    case Case::rateLimited:
    case Case::subscriptionLapsed:
    case Case::offline:
    case Case::connectionNotReady:
    case Case::notAvailableOnThisDevice:
        return true;
    case Case::imageUnreadable:
    case Case::invalidVendorResponse:
    case Case::sourceMismatch:
    case Case::suspiciousAmount:
    case Case::duplicateFingerprint:
    case Case::responseTooLarge:
        return false;
    }
    // Reaching this point is undefined behaviour, so m_case must hold one of the listed
    // enumerators and not a number cast to the enum.
    Q_UNREACHABLE();
}

// Translates on every call instead of keeping the text, so a language change shows the next time
// the message is asked for. The account-level messages say that reading is paused or happens
// elsewhere; the others describe the invoice or the answer.
QString InsuranceExtractionError::errorDescription() const
{
    switch (m_case) {
    case Case::imageUnreadable:
        //: Extraction error: unreadable image
        return QCoreApplication::translate("Mivra", "The invoice image couldn't be read.");
    case Case::engineNotInstalled:
        //: Extraction error: engine missing
        return QCoreApplication::translate("Mivra", "The selected extraction engine isn't installed. Reading is paused.");
    case Case::notSignedIn:
        //: Extraction error: not signed in
        return QCoreApplication::translate("Mivra", "Sign in to the selected extraction engine. Reading is paused.");
    case Case::loginExpired:
        //: Extraction error: login expired
        return QCoreApplication::translate("Mivra", "The extraction engine login expired. Reading is paused.");
    case Case::rateLimited:
        //: Extraction error: rate limited
        return QCoreApplication::translate(
            "Mivra", "The extraction engine is temporarily rate limited. Reading is paused; try again after it resets.");
    case Case::subscriptionLapsed:
        //: Extraction error: subscription
        return QCoreApplication::translate("Mivra", "The extraction engine subscription is unavailable. Reading is paused.");
    case Case::offline:
        //: Extraction error: offline
        return QCoreApplication::translate("Mivra", "The extraction engine is offline. Reading is paused.");
    case Case::invalidVendorResponse:
        //: Extraction error: invalid response
        return QCoreApplication::translate("Mivra", "The extraction engine returned an invalid response.");
    case Case::sourceMismatch:
        //: Extraction error: source mismatch
        return QCoreApplication::translate("Mivra", "The extraction response did not match this invoice.");
    case Case::suspiciousAmount:
        //: Extraction error: suspicious amount
        return QCoreApplication::translate("Mivra", "The extraction response contained an inconsistent amount.");
    case Case::duplicateFingerprint:
        //: Extraction error: duplicate
        return QCoreApplication::translate("Mivra", "The extraction response duplicated a recent invoice.");
    case Case::connectionNotReady:
        //: Extraction error: connection unavailable
        return QCoreApplication::translate("Mivra", "No extraction account is available. Reading is paused.");
    case Case::notAvailableOnThisDevice:
        //: Extraction error: capture-only device
        return QCoreApplication::translate(
            "Mivra", "This device doesn't read invoices — the Mac processes them and the results sync back.");
    case Case::responseTooLarge:
        //: Extraction error: the tool printed far more than an invoice's answer
        return QCoreApplication::translate("Mivra", "The extraction engine's answer was too large to read.");
    }
    Q_UNREACHABLE();
}

// Throws without looking at the path or the token. Because the case is account-level, the invoice
// is not blamed for it and can keep waiting.
InsuranceExtractionResult PendingOnlyInvoiceExtraction::extract(const QString &, const CLIRunCancellation &)
{
    throw InsuranceExtractionError(InsuranceExtractionError::Case::notAvailableOnThisDevice);
}

} // namespace mivra
