#pragma once

#include "Domain/EnumText.h"
#include "Domain/Insurer.h"
#include "Domain/InsuranceInvoiceFieldKey.h"
#include "Domain/VisitType.h"

#include <QDateTime>
#include <QHash>
#include <QHashFunctions>
#include <QList>
#include <QMap>
#include <QString>
#include <QUuid>

#include <optional>

namespace mivra {

struct InsuranceInvoiceReviewAuthorization;
struct VisitClaimSlot;

// How far the AI reader has got with an invoice.
enum class InsuranceInvoiceStatus { pending, processing, processed, needsReview, failed };

// Where the claim stands with the insurer once sent; absent while it is prepared.
enum class InsuranceClaimSubmissionStatus { sent, rejected, paid };

// Who last vouched for a read field's value.
enum class FieldProvenance { machineExtracted, doctorConfirmed, doctorCorrected };

template <>
struct StoredCases<InsuranceInvoiceStatus> {
    static constexpr StoredCase<InsuranceInvoiceStatus> cases[] = {
        {InsuranceInvoiceStatus::pending, u"pending"},
        {InsuranceInvoiceStatus::processing, u"processing"},
        {InsuranceInvoiceStatus::processed, u"processed"},
        {InsuranceInvoiceStatus::needsReview, u"needsReview"},
        {InsuranceInvoiceStatus::failed, u"failed"},
    };
};
size_t qHash(InsuranceInvoiceStatus status, size_t seed = 0) noexcept;

template <>
struct StoredCases<InsuranceClaimSubmissionStatus> {
    static constexpr StoredCase<InsuranceClaimSubmissionStatus> cases[] = {
        {InsuranceClaimSubmissionStatus::sent, u"sent"},
        {InsuranceClaimSubmissionStatus::rejected, u"rejected"},
        {InsuranceClaimSubmissionStatus::paid, u"paid"},
    };
};
size_t qHash(InsuranceClaimSubmissionStatus status, size_t seed = 0) noexcept;

template <>
struct StoredCases<FieldProvenance> {
    static constexpr StoredCase<FieldProvenance> cases[] = {
        {FieldProvenance::machineExtracted, u"machineExtracted"},
        {FieldProvenance::doctorConfirmed, u"doctorConfirmed"},
        {FieldProvenance::doctorCorrected, u"doctorCorrected"},
    };
};
size_t qHash(FieldProvenance provenance, size_t seed = 0) noexcept;

// One insurance invoice of the practice (a photo or PDF, or a claim generated from the claim
// form editor): the fields read from it, how sure the reader was, who vouched for each value,
// what it is linked to and where its claim stands. Changed as a copy and saved by the caller;
// `updatedAt` changes only through a new value.
struct InsuranceInvoice
{
    // A read field whose stored confidence is below this needs the doctor's review.
    static constexpr double reviewConfidenceThreshold = 0.7;

    QUuid id;
    QString filename;
    qint64 fileSize = 0;
    QString contentType;
    QString storagePath; // relative to the file store's invoice folder
    QDateTime attachedAt;
    InsuranceInvoiceStatus status = InsuranceInvoiceStatus::pending;
    std::optional<InsuranceClaimSubmissionStatus> submissionStatus;
    std::optional<QUuid> claimReportId;
    std::optional<QDateTime> reviewAuthorizedAt;
    std::optional<QUuid> linkedPatientId;
    std::optional<QUuid> linkedVisitId;
    std::optional<QString> insurer; // as written on the invoice or as authorised
    std::optional<Insurer> insurerId;
    std::optional<QString> patientName;
    std::optional<QString> memberId;
    std::optional<QDateTime> serviceDate;
    std::optional<double> amountClaimed; // Dominican pesos
    std::optional<VisitType> visitType;
    std::optional<QString> rawOCRText;
    std::optional<QString> formDataJSON; // the claim form editor's saved form, for generated claims
    QMap<InsuranceInvoiceFieldKey, double> fieldConfidence; // 0...1, only where the reader gave one
    QMap<InsuranceInvoiceFieldKey, FieldProvenance> fieldProvenance;
    QDateTime updatedAt;

    // The file size as display text, in decimal units of the current locale.
    QString formattedFileSize() const;
    // Read, failed, or in need of review: the reader is done with it.
    bool isReadingFinished() const;

    // Review rules. None of them touches `updatedAt`; the applying operations change this copy
    // only when they return true and leave it exactly as it was otherwise.

    // Whether the read field holds a value: a non-blank text, a present date or visit type, a
    // positive finite amount.
    bool hasValue(InsuranceInvoiceFieldKey key) const;
    // Linked to a patient and a visit, with insurer, service date, a usable amount and a visit type.
    bool isClaimReady() const;
    // The fields the doctor must check, in review order.
    QList<InsuranceInvoiceFieldKey> fieldsNeedingReview() const;
    // The lowest stored confidence among the fields needing review; nothing when none has one.
    std::optional<double> lowestConfidenceNeedingReview() const;
    bool isProcessedAndClaimReady() const;

    // Writes the doctor's authorisation of a needsReview invoice (or of a processed one that is
    // not yet claim-ready) with a doctor provenance for every field and marks it processed.
    bool applyReviewAuthorization(const InsuranceInvoiceReviewAuthorization &authorization,
                                  const QDateTime &authorizedAt);
    // Edits the read fields of a processed, claim-ready, unsubmitted invoice.
    bool applyCorrections(const QString &newInsurer, const std::optional<QString> &newMemberId,
                          const std::optional<QDateTime> &newServiceDate, double newAmountClaimed,
                          VisitType newVisitType);

    // Confirmed when old and new are equal (canonically equivalent texts, the same instant; two
    // absent values are equal), corrected otherwise.
    void recordTextProvenance(InsuranceInvoiceFieldKey key, const std::optional<QString> &oldValue,
                              const std::optional<QString> &newValue);
    void recordDateProvenance(InsuranceInvoiceFieldKey key, const std::optional<QDateTime> &oldValue,
                              const std::optional<QDateTime> &newValue);

    // The claim state of every visit that at least one of the invoices links to.
    static QHash<QUuid, VisitClaimSlot> groupedByLinkedVisit(const QList<InsuranceInvoice> &invoices);

    friend bool operator==(const InsuranceInvoice &, const InsuranceInvoice &) = default;
};

size_t qHash(const InsuranceInvoice &invoice, size_t seed = 0) noexcept;

} // namespace mivra
