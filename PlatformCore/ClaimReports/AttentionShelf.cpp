#include "ClaimReports/AttentionShelf.h"

#include "Infrastructure/PrintfFormat.h"

#include <QCoreApplication>

namespace mivra {

namespace {

bool isBeingRead(InsuranceInvoiceStatus status)
{
    return status == InsuranceInvoiceStatus::pending || status == InsuranceInvoiceStatus::processing;
}

QString coarseElapsedText(qint64 seconds)
{
    if (seconds < 60) {
        //: Coarse processing time: under a minute
        return QCoreApplication::translate("Mivra", "just now");
    }
    if (seconds < 120) {
        //: Coarse processing time: about a minute
        return QCoreApplication::translate("Mivra", "about a minute");
    }
    //: Coarse processing time: several minutes
    return QCoreApplication::translate("Mivra", "a few minutes");
}

} // namespace

std::optional<ActionableClaimKind> ActionableClaim::kindFor(const InsuranceInvoice &invoice)
{
    if (invoice.submissionStatus || isBeingRead(invoice.status))
        return std::nullopt;
    if (invoice.status == InsuranceInvoiceStatus::failed)
        return ActionableClaimKind::failedExtraction;
    if (invoice.isProcessedAndClaimReady())
        return std::nullopt;
    // Needs review, or processed without being claim-ready. Any read name, even a blank one, is
    // something to match a patient by.
    if (invoice.linkedPatientId || !invoice.patientName.value_or(QString()).isEmpty())
        return ActionableClaimKind::needsReview;
    return ActionableClaimKind::unlinkedPhoto;
}

std::optional<ActionableClaim> ActionableClaim::fromInvoice(const InsuranceInvoice &invoice)
{
    const std::optional<ActionableClaimKind> kind = kindFor(invoice);
    if (!kind)
        return std::nullopt;
    ActionableClaim claim;
    claim.id = invoice.id;
    claim.kind = *kind;
    if (invoice.patientName && !invoice.patientName->isEmpty())
        claim.patientName = invoice.patientName;
    claim.insurer = invoice.insurer;
    claim.amount = invoice.amountClaimed;
    claim.uploadedAt = invoice.attachedAt;
    claim.lowestConfidence = invoice.lowestConfidenceNeedingReview();
    claim.attentionFieldCount = invoice.fieldsNeedingReview().size();
    claim.requiresVisitSelection = !invoice.linkedPatientId || !invoice.linkedVisitId;
    claim.isClaimForm = invoice.formDataJSON.has_value();
    return claim;
}

QString ActionableClaim::stateLabel() const
{
    switch (kind) {
    case ActionableClaimKind::failedExtraction:
        //: Accessible actionable-claim state
        return QCoreApplication::translate("Mivra", "Photo could not be read");
    case ActionableClaimKind::unlinkedPhoto:
        //: Accessible actionable-claim state
        return QCoreApplication::translate("Mivra", "Unlinked photo");
    case ActionableClaimKind::needsReview:
        break;
    }
    if (requiresVisitSelection) {
        //: Accessible actionable-claim state
        return QCoreApplication::translate("Mivra", "Visit required");
    }
    if (isClaimForm) {
        //: Accessible actionable-claim state: a claim form the doctor saved before it could be claimed (no amount, say)
        return QCoreApplication::translate("Mivra", "Unfinished claim form");
    }
    //: Accessible actionable-claim state
    return QCoreApplication::translate("Mivra", "Needs review");
}

QString ActionableClaim::actionLabel() const
{
    switch (kind) {
    case ActionableClaimKind::failedExtraction:
        //: Attention shelf/queue action: retry a failed extraction
        return QCoreApplication::translate("Mivra", "Try again");
    case ActionableClaimKind::unlinkedPhoto:
        //: Attention shelf/queue action: link an unlinked photo to a visit
        return QCoreApplication::translate("Mivra", "Choose visit");
    case ActionableClaimKind::needsReview:
        break;
    }
    if (requiresVisitSelection) {
        //: Attention shelf/queue action: link a claim to a visit
        return QCoreApplication::translate("Mivra", "Choose visit");
    }
    if (isClaimForm) {
        //: Attention shelf/queue action: finish a claim form the doctor saved before it could be claimed
        return QCoreApplication::translate("Mivra", "Finish claim form");
    }
    if (attentionFieldCount > 1) {
        //: Attention shelf/queue action: review multiple flagged fields
        return PrintfFormat::fill(QCoreApplication::translate("Mivra", "Review %lld fields"), {attentionFieldCount});
    }
    //: Attention shelf/queue action: review one flagged field
    return QCoreApplication::translate("Mivra", "Review 1 field");
}

QString ActionableClaim::symbolName() const
{
    switch (kind) {
    case ActionableClaimKind::failedExtraction:
        return QStringLiteral("exclamationmark.triangle.fill");
    case ActionableClaimKind::unlinkedPhoto:
        return QStringLiteral("photo.badge.plus");
    case ActionableClaimKind::needsReview:
        break;
    }
    return QStringLiteral("doc.text.magnifyingglass");
}

QString ProcessingClaim::statusText() const
{
    switch (status) {
    case InsuranceInvoiceStatus::processing:
        //: Claims Queue per-claim processing state
        return QCoreApplication::translate("Mivra", "Reading invoice…");
    case InsuranceInvoiceStatus::pending:
        //: Claims Queue per-claim processing state
        return QCoreApplication::translate("Mivra", "Queued");
    case InsuranceInvoiceStatus::processed:
    case InsuranceInvoiceStatus::needsReview:
    case InsuranceInvoiceStatus::failed:
        break;
    }
    //: Claims Queue per-claim fallback processing state
    return QCoreApplication::translate("Mivra", "Processing");
}

QString ProcessingClaim::statusText(bool isExtractionAvailable, bool isReadingPausedByDoctor) const
{
    if (isWaitingForResume(isReadingPausedByDoctor)) {
        //: Claims Queue row waiting for doctor resume
        return QCoreApplication::translate("Mivra", "Paused");
    }
    if (isBlockedWithoutAccount(isExtractionAvailable, isReadingPausedByDoctor)) {
        //: Claims Queue per-claim state when every extraction account is unavailable
        return QCoreApplication::translate("Mivra", "Reading paused — connect an account or try again.");
    }
    return statusText();
}

bool ProcessingClaim::isWaitingForResume(bool isReadingPausedByDoctor) const
{
    return status == InsuranceInvoiceStatus::pending && isReadingPausedByDoctor;
}

bool ProcessingClaim::isBlockedWithoutAccount(bool isExtractionAvailable, bool isReadingPausedByDoctor) const
{
    return status == InsuranceInvoiceStatus::pending && !isReadingPausedByDoctor && !isExtractionAvailable;
}

QString ProcessingClaim::elapsedText(const QDateTime &now) const
{
    return coarseElapsedText(updatedAt.secsTo(now));
}

ProcessingSummary ProcessingSummary::fromInvoices(const QList<InsuranceInvoice> &invoices)
{
    ProcessingSummary summary;
    for (const InsuranceInvoice &invoice : invoices) {
        if (invoice.status == InsuranceInvoiceStatus::processing)
            ++summary.processingCount;
        else if (invoice.status == InsuranceInvoiceStatus::pending)
            ++summary.queuedCount;
        else
            continue;
        if (!summary.newestStartedAt || invoice.updatedAt > *summary.newestStartedAt)
            summary.newestStartedAt = invoice.updatedAt;
    }
    return summary;
}

std::optional<QString> ProcessingSummary::newestStartedText(const QDateTime &now) const
{
    if (!newestStartedAt)
        return std::nullopt;
    return coarseElapsedText(newestStartedAt->secsTo(now));
}

} // namespace mivra
