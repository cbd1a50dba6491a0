#pragma once

#include "Domain/InsuranceInvoice.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

namespace mivra {

// Why an invoice needs the doctor before it can become a claim; the shelf sorts in this order.
enum class ActionableClaimKind { failedExtraction, unlinkedPhoto, needsReview };

// One invoice on the attention shelf.
struct ActionableClaim {
    QUuid id;
    ActionableClaimKind kind = ActionableClaimKind::needsReview;
    std::optional<QString> patientName; // absent when empty
    std::optional<QString> insurer;
    std::optional<double> amount;
    QDateTime uploadedAt;
    std::optional<double> lowestConfidence;
    qint64 attentionFieldCount = 0;
    bool requiresVisitSelection = false; // no linked patient or no linked visit
    // The doctor's own claim form, saved before it could be claimed (no amount, say), not a read
    // invoice.
    bool isClaimForm = false;

    // Nothing for a submitted invoice, one still being read, or a processed claim-ready one.
    static std::optional<ActionableClaimKind> kindFor(const InsuranceInvoice &invoice);
    static std::optional<ActionableClaim> fromInvoice(const InsuranceInvoice &invoice);

    QString stateLabel() const;
    QString actionLabel() const;
    // The symbol the shelf and the queue show for the kind.
    QString symbolName() const;

    friend bool operator==(const ActionableClaim &, const ActionableClaim &) = default;
};

// One invoice waiting to be read or being read.
struct ProcessingClaim {
    QUuid id;
    std::optional<QString> patientName;
    InsuranceInvoiceStatus status = InsuranceInvoiceStatus::pending;
    QDateTime updatedAt;

    QString statusText() const;
    // The claims queue's row state, given whether any reading account is usable and whether the
    // doctor paused reading.
    QString statusText(bool isExtractionAvailable, bool isReadingPausedByDoctor) const;
    bool isWaitingForResume(bool isReadingPausedByDoctor) const;
    bool isBlockedWithoutAccount(bool isExtractionAvailable, bool isReadingPausedByDoctor) const;
    // "just now", "about a minute" or "a few minutes" since the last change.
    QString elapsedText(const QDateTime &now) const;

    friend bool operator==(const ProcessingClaim &, const ProcessingClaim &) = default;
};

// The counts shown for the claims being read.
struct ProcessingSummary {
    qint64 processingCount = 0;
    qint64 queuedCount = 0;
    std::optional<QDateTime> newestStartedAt;

    static ProcessingSummary fromInvoices(const QList<InsuranceInvoice> &invoices);
    // Coarse time since the newest claim started; nothing without one.
    std::optional<QString> newestStartedText(const QDateTime &now) const;

    friend bool operator==(const ProcessingSummary &, const ProcessingSummary &) = default;
};

} // namespace mivra
