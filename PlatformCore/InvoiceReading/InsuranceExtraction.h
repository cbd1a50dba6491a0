#pragma once

#include "Domain/EnumText.h"
#include "Domain/TracedError.h"
#include "InvoiceReading/CLIRunCancellation.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace mivra {

// What one reading of an invoice image yields.
struct InsuranceExtractionResult {
    std::optional<QString> insurer;
    std::optional<QString> patientName;
    QStringList patientNameCandidates;
    std::optional<QString> memberId;
    // Midnight UTC of the day of service.
    std::optional<QDateTime> serviceDate;
    // Pesos.
    std::optional<double> amountClaimed;
    // Keyed by field name as the reader wrote it.
    QHash<QString, double> extractionConfidence;
    QHash<QString, QString> extractionNotes;
    // The text the reader transcribed from the invoice.
    QString rawText;
};

// How a reading ended when it gave no result. The account group says nothing about the invoice
// (it waits and reading pauses); the invoice group marks the invoice as failed.
class InsuranceExtractionError : public TracedError
{
public:
    enum class Case {
        imageUnreadable,
        engineNotInstalled,
        notSignedIn,
        loginExpired,
        rateLimited,
        subscriptionLapsed,
        offline,
        invalidVendorResponse,
        sourceMismatch,
        suspiciousAmount,
        duplicateFingerprint,
        connectionNotReady,
        notAvailableOnThisDevice,
        // The tool printed more than a reading may keep, and was stopped.
        responseTooLarge,
    };

    explicit InsuranceExtractionError(Case errorCase);

    Case errorCase() const { return m_case; }
    // The message for the doctor, in the current language.
    QString errorDescription() const;
    // True for the cases that concern the account or device, not the invoice.
    bool isAccountLevel() const { return isAccountLevel(m_case); }
    static bool isAccountLevel(Case errorCase);

    bool operator==(const InsuranceExtractionError &other) const { return m_case == other.m_case; }

private:
    Case m_case;
};

template <>
struct StoredCases<InsuranceExtractionError::Case> {
    static constexpr StoredCase<InsuranceExtractionError::Case> cases[] = {
        {InsuranceExtractionError::Case::imageUnreadable, u"imageUnreadable"},
        {InsuranceExtractionError::Case::engineNotInstalled, u"engineNotInstalled"},
        {InsuranceExtractionError::Case::notSignedIn, u"notSignedIn"},
        {InsuranceExtractionError::Case::loginExpired, u"loginExpired"},
        {InsuranceExtractionError::Case::rateLimited, u"rateLimited"},
        {InsuranceExtractionError::Case::subscriptionLapsed, u"subscriptionLapsed"},
        {InsuranceExtractionError::Case::offline, u"offline"},
        {InsuranceExtractionError::Case::invalidVendorResponse, u"invalidVendorResponse"},
        {InsuranceExtractionError::Case::sourceMismatch, u"sourceMismatch"},
        {InsuranceExtractionError::Case::suspiciousAmount, u"suspiciousAmount"},
        {InsuranceExtractionError::Case::duplicateFingerprint, u"duplicateFingerprint"},
        {InsuranceExtractionError::Case::connectionNotReady, u"connectionNotReady"},
        {InsuranceExtractionError::Case::notAvailableOnThisDevice, u"notAvailableOnThisDevice"},
        {InsuranceExtractionError::Case::responseTooLarge, u"responseTooLarge"},
    };
};

// An invoice reader. Blocks the calling thread while it reads: call it off the GUI thread.
class InsuranceInvoiceExtracting
{
public:
    virtual ~InsuranceInvoiceExtracting() = default;

    // Reads the decrypted invoice file at `imagePath` (an image or a PDF). Throws
    // InsuranceExtractionError for the expected failures; any other error counts as a failed
    // reading. A cancelled reading throws CLIProcessError::cancelled and touches no invoice state.
    virtual InsuranceExtractionResult extract(const QString &imagePath, const CLIRunCancellation &cancellation) = 0;
    InsuranceExtractionResult extract(const QString &imagePath) { return extract(imagePath, CLIRunCancellation()); }
};

// The reader of a device that does not read invoices: every reading is deferred.
class PendingOnlyInvoiceExtraction : public InsuranceInvoiceExtracting
{
public:
    using InsuranceInvoiceExtracting::extract;
    InsuranceExtractionResult extract(const QString &imagePath, const CLIRunCancellation &cancellation) override;
};

} // namespace mivra
