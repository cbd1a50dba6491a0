/*
 * Holds the review rules of an invoice as pure changes to an in-memory copy: which read fields
 * still need the doctor, when a claim is complete, and how an authorisation or a later correction
 * is written. Both applying operations check their preconditions first, then pass the shared
 * fields through one helper that records provenance before it overwrites each value. That
 * provenance feeds back into the list of fields needing review, where a vouched value is no longer
 * flagged for low confidence. The rest groups invoices by visit and hashes them.
 */
#include "Domain/InsuranceInvoice.h"

#include "Domain/InsuranceInvoiceReviewAuthorization.h"
#include "Domain/VisitClaimSlot.h"

#include <QLocale>

#include <cmath>

namespace mivra {

// Hashes the stored text rather than the enumerator's number, so reordering the enumeration does
// not change the hash for a given seed.
size_t qHash(InsuranceInvoiceStatus status, size_t seed) noexcept
{
    return qHash(toText(status), seed);
}

size_t qHash(InsuranceClaimSubmissionStatus status, size_t seed) noexcept
{
    return qHash(toText(status), seed);
}

size_t qHash(FieldProvenance provenance, size_t seed) noexcept
{
    return qHash(toText(provenance), seed);
}

namespace {

// QString::trimmed() removes exactly the white-space-and-newline set: space separators, line
// and paragraph separators, tab, line feed, vertical tab, form feed, carriage return, next line.
bool isBlank(const std::optional<QString> &text)
{
    return !text || text->trimmed().isEmpty();
}

// Zero, negative amounts, NaN and infinity all count as no amount. The finite test is what stops
// infinity, which would pass the comparison with zero.
bool isUsableAmount(std::optional<double> amount)
{
    return amount && std::isfinite(*amount) && *amount > 0;
}

// Absent and empty are different here: nothing against "" is a change. Normalising makes an "é"
// typed as one code point equal to "e" plus a combining accent, while letter case still counts.
// The plain comparison comes first so that identical texts skip the normalisation.
bool sameText(const std::optional<QString> &a, const std::optional<QString> &b)
{
    if (!a || !b)
        return !a && !b;
    return *a == *b || a->normalized(QString::NormalizationForm_C) == b->normalized(QString::NormalizationForm_C);
}

FieldProvenance vouched(bool unchanged)
{
    return unchanged ? FieldProvenance::doctorConfirmed : FieldProvenance::doctorCorrected;
}

// The fields a claim cannot do without. Patient name and member number are left out, so the doctor
// can vouch for them as blank.
bool isRequired(InsuranceInvoiceFieldKey key)
{
    return key == InsuranceInvoiceFieldKey::insurer || key == InsuranceInvoiceFieldKey::serviceDate
           || key == InsuranceInvoiceFieldKey::amountClaimed || key == InsuranceInvoiceFieldKey::visitType;
}

} // namespace

// One decimal and steps of 1000: 1500000 bytes reads "1.5 MB" in an English locale.
QString InsuranceInvoice::formattedFileSize() const
{
    return QLocale().formattedDataSize(fileSize, 1, QLocale::DataSizeSIFormat);
}

bool InsuranceInvoice::isReadingFinished() const
{
    return status == InsuranceInvoiceStatus::processed || status == InsuranceInvoiceStatus::needsReview
           || status == InsuranceInvoiceStatus::failed;
}

bool InsuranceInvoice::hasValue(InsuranceInvoiceFieldKey key) const
{
    switch (key) {
    case InsuranceInvoiceFieldKey::insurer:
        return !isBlank(insurer);
    case InsuranceInvoiceFieldKey::patientName:
        return !isBlank(patientName);
    case InsuranceInvoiceFieldKey::memberId:
        return !isBlank(memberId);
    case InsuranceInvoiceFieldKey::serviceDate:
        return serviceDate.has_value();
    case InsuranceInvoiceFieldKey::amountClaimed:
        return isUsableAmount(amountClaimed);
    case InsuranceInvoiceFieldKey::visitType:
        return visitType.has_value();
    }
    // The switch has no default, so the compiler can warn when a new key lacks a case. Getting
    // here is undefined behaviour, so every key needs its own return.
    Q_UNREACHABLE();
}

// Looks only at links and values, not at status, confidence or provenance. Patient name and member
// number may be missing.
bool InsuranceInvoice::isClaimReady() const
{
    return linkedPatientId && linkedVisitId && !isBlank(insurer) && serviceDate && isUsableAmount(amountClaimed)
           && visitType;
}

QList<InsuranceInvoiceFieldKey> InsuranceInvoice::fieldsNeedingReview() const
{
    QList<InsuranceInvoiceFieldKey> keys;
    for (const InsuranceInvoiceFieldKey key : allCases<InsuranceInvoiceFieldKey>()) {
        const bool filled = hasValue(key);
        // Tested before provenance, so a required field that is empty stays on the list even if a
        // doctor vouched for it.
        if (isRequired(key) && !filled) {
            keys.append(key);
            continue;
        }
        // A doctor's word outranks both blankness and confidence: a member number confirmed as
        // absent is not asked for again. A machineExtracted entry, or none, falls through to the
        // checks below.
        const auto provenance = fieldProvenance.constFind(key);
        if (provenance != fieldProvenance.cend()
            && (*provenance == FieldProvenance::doctorConfirmed || *provenance == FieldProvenance::doctorCorrected))
            continue;
        if (!filled) {
            keys.append(key);
            continue;
        }
        // A comparison with NaN is false, so a confidence that is not a number never flags.
        const auto confidence = fieldConfidence.constFind(key);
        // The bound is exclusive: 0.65 is flagged, 0.7 is not. A filled field without a stored
        // confidence is not flagged.
        if (confidence != fieldConfidence.cend() && *confidence < reviewConfidenceThreshold)
            keys.append(key);
    }
    return keys;
}

// The result can lie above the review threshold, because a field may be listed for being empty. If
// a blank member number with confidence 0.9 is the only field listed, the answer is 0.9.
std::optional<double> InsuranceInvoice::lowestConfidenceNeedingReview() const
{
    std::optional<double> lowest;
    for (const InsuranceInvoiceFieldKey key : fieldsNeedingReview()) {
        const auto confidence = fieldConfidence.constFind(key);
        if (confidence != fieldConfidence.cend() && (!lowest || *confidence < *lowest))
            lowest = *confidence;
    }
    return lowest;
}

bool InsuranceInvoice::isProcessedAndClaimReady() const
{
    return status == InsuranceInvoiceStatus::processed && isClaimReady();
}

void InsuranceInvoice::recordTextProvenance(InsuranceInvoiceFieldKey key, const std::optional<QString> &oldValue,
                                            const std::optional<QString> &newValue)
{
    fieldProvenance.insert(key, vouched(sameText(oldValue, newValue)));
}

void InsuranceInvoice::recordDateProvenance(InsuranceInvoiceFieldKey key, const std::optional<QDateTime> &oldValue,
                                            const std::optional<QDateTime> &newValue)
{
    fieldProvenance.insert(key, vouched(oldValue == newValue));
}

namespace {

// The provenance rules of the fields both applying operations write, and the writes themselves.
void writeReadFields(InsuranceInvoice &invoice, const QString &newInsurer, const std::optional<QString> &newMemberId,
                     const std::optional<QDateTime> &newServiceDate, double newAmountClaimed, VisitType newVisitType)
{
    using Key = InsuranceInvoiceFieldKey;
    // Each provenance entry must be recorded before its field is assigned. The other way round,
    // old and new would always match and every correction would be stored as a confirmation. An
    // insurer that was absent counts as corrected.
    invoice.fieldProvenance.insert(Key::insurer, vouched(invoice.insurer && sameText(invoice.insurer, newInsurer)));
    invoice.insurer = newInsurer;
    invoice.recordTextProvenance(Key::memberId, invoice.memberId, newMemberId);
    invoice.memberId = newMemberId;
    invoice.recordDateProvenance(Key::serviceDate, invoice.serviceDate, newServiceDate);
    invoice.serviceDate = newServiceDate;
    // The amounts are compared exactly, with no rounding tolerance: 1500 against 1500.01 is a
    // correction.
    invoice.fieldProvenance.insert(Key::amountClaimed,
                                   vouched(invoice.amountClaimed && *invoice.amountClaimed == newAmountClaimed));
    invoice.amountClaimed = newAmountClaimed;
    invoice.fieldProvenance.insert(Key::visitType, vouched(invoice.visitType == newVisitType));
    invoice.visitType = newVisitType;
}

} // namespace

bool InsuranceInvoice::applyReviewAuthorization(const InsuranceInvoiceReviewAuthorization &authorization,
                                                const QDateTime &authorizedAt)
{
    // Worked out before any write, since the writes below change what isClaimReady() answers. A
    // valid authorisation fills everything a claim needs, so applying a second one to the result
    // is refused and later edits go through applyCorrections().
    const bool reviewable = status == InsuranceInvoiceStatus::needsReview
                            || (status == InsuranceInvoiceStatus::processed && !isClaimReady());
    if (!authorization.isValid() || submissionStatus || !reviewable)
        return false;

    writeReadFields(*this, authorization.insurer, authorization.memberId, authorization.serviceDate,
                    authorization.amountClaimed, authorization.visitType);
    // Without a name in the authorisation the current one is kept and recorded as confirmed, even
    // when it is absent, so the patient name stops being flagged.
    const std::optional<QString> newName = authorization.linkedPatientName ? authorization.linkedPatientName
                                                                           : patientName;
    recordTextProvenance(InsuranceInvoiceFieldKey::patientName, patientName, newName);
    patientName = newName;
    linkedPatientId = authorization.linkedPatientId;
    linkedVisitId = authorization.linkedVisitId;
    status = InsuranceInvoiceStatus::processed;
    reviewAuthorizedAt = authorizedAt;
    return true;
}

// The new values must pass the same tests the claim needed, so the invoice is still claim-ready
// afterwards. Patient name, links, status and the authorisation time stay as they are.
bool InsuranceInvoice::applyCorrections(const QString &newInsurer, const std::optional<QString> &newMemberId,
                                        const std::optional<QDateTime> &newServiceDate, double newAmountClaimed,
                                        VisitType newVisitType)
{
    if (status != InsuranceInvoiceStatus::processed || !isClaimReady() || submissionStatus
        || isBlank(newInsurer) || !newServiceDate || !isUsableAmount(newAmountClaimed))
        return false;
    writeReadFields(*this, newInsurer, newMemberId, newServiceDate, newAmountClaimed, newVisitType);
    return true;
}

QHash<QUuid, VisitClaimSlot> InsuranceInvoice::groupedByLinkedVisit(const QList<InsuranceInvoice> &invoices)
{
    // Invoices are collected per visit first because a slot is built from all of a visit's
    // invoices at once. Within a group they keep the order of the input list, and unlinked
    // invoices are dropped.
    QHash<QUuid, QList<InsuranceInvoice>> groups;
    for (const InsuranceInvoice &invoice : invoices) {
        if (invoice.linkedVisitId)
            groups[*invoice.linkedVisitId].append(invoice);
    }
    QHash<QUuid, VisitClaimSlot> result;
    for (auto it = groups.cbegin(); it != groups.cend(); ++it)
        result.insert(it.key(), VisitClaimSlot::fromInvoices(it.value()));
    return result;
}

namespace {

// QMap iterates in key order, so equal maps hash alike however they were filled. The size is mixed
// in to mark where one map ends and the next begins.
template <typename K, typename V>
size_t hashMap(const QMap<K, V> &map, size_t seed)
{
    seed = qHashMulti(seed, map.size());
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        seed = qHashMulti(seed, it.key(), it.value());
    return seed;
}

// The leading flag keeps an absent value apart from a present default one, such as nothing and an
// empty text.
template <typename T>
size_t hashOptional(const std::optional<T> &value, size_t seed)
{
    return value ? qHashMulti(seed, true, *value) : qHashMulti(seed, false);
}

} // namespace

// Covers the same fields as the defaulted equality. A field left out of equality but hashed here
// would break the rule that equal invoices have equal hashes.
size_t qHash(const InsuranceInvoice &invoice, size_t seed) noexcept
{
    seed = qHashMulti(seed, invoice.id, invoice.filename, invoice.fileSize, invoice.contentType, invoice.storagePath,
                      invoice.attachedAt, invoice.status);
    seed = hashOptional(invoice.submissionStatus, seed);
    seed = hashOptional(invoice.claimReportId, seed);
    seed = hashOptional(invoice.reviewAuthorizedAt, seed);
    seed = hashOptional(invoice.linkedPatientId, seed);
    seed = hashOptional(invoice.linkedVisitId, seed);
    seed = hashOptional(invoice.insurer, seed);
    seed = hashOptional(invoice.insurerId, seed);
    seed = hashOptional(invoice.patientName, seed);
    seed = hashOptional(invoice.memberId, seed);
    seed = hashOptional(invoice.serviceDate, seed);
    seed = hashOptional(invoice.amountClaimed, seed);
    seed = hashOptional(invoice.visitType, seed);
    seed = hashOptional(invoice.rawOCRText, seed);
    seed = hashOptional(invoice.formDataJSON, seed);
    seed = hashMap(invoice.fieldConfidence, seed);
    seed = hashMap(invoice.fieldProvenance, seed);
    return qHash(invoice.updatedAt, seed);
}

} // namespace mivra
