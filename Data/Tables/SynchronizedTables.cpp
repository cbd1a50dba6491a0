/*
 * Holds the fixed descriptions of the synchronised tables and finds one by its record type. Each
 * table function builds its description on the first call and returns the same object afterwards.
 * synchronizedTables() gathers them in a list, synchronizedTableIndex() searches that list by
 * table name, and synchronizedTable() turns the position found into a pointer. The order of
 * columns in a description is also the order of selected columns, decoded values and bound values,
 * so moving a column affects all three. A new table needs both its function and an entry in the
 * list.
 */
#include "Tables/SynchronizedTables.h"

namespace mivra {

namespace {

using Kind = SynchronizedTable::Kind;
using Column = SynchronizedTable::Column;

// The braces fill Column by position: name, kind, optional, filePayload. Names are read as Latin-1
// and must match the database column exactly, since they end up quoted in the SQL.
Column required(const char *name, Kind kind) { return Column{QString::fromLatin1(name), kind, false, false}; }
Column optional(const char *name, Kind kind) { return Column{QString::fromLatin1(name), kind, true, false}; }
// Being optional, a payload that is NULL decodes as an absent value instead of failing the row.
// selectList() and the bound forms still include the column like any other; only the flag tells it
// apart from ordinary bytes.
Column filePayload() { return Column{QStringLiteral("icloudFilePayload"), Kind::bytes, true, true}; }

} // namespace

// Each description is made on first use and never destroyed (see synchronizedTables()).
namespace SynchronizedTables {

const SynchronizedTable &PatientSynchronized()
{
    // A local static is initialised once even when several threads make the first call together.
    // The address stays the same for the whole run, which matters because rows keep it and are
    // compared by it. Only six columns are required here: a NULL `visitCount` fails the whole row,
    // while a NULL `birthDate` is simply absent.
    static const SynchronizedTable &table = *new SynchronizedTable(QStringLiteral("PatientSynchronized"), QStringLiteral("patientRecord"), {
        required("id", Kind::text),
        required("name", Kind::text),
        required("createdAt", Kind::date),
        required("updatedAt", Kind::date),
        required("visitCount", Kind::integer),
        optional("lastVisitDate", Kind::date),
        optional("contactIdentifier", Kind::text),
        optional("mostRecentInsurer", Kind::text),
        optional("mostRecentVisitType", Kind::text),
        optional("memberId", Kind::text),
        optional("birthDate", Kind::date),
        optional("sex", Kind::text),
        optional("identificationNumber", Kind::text),
        optional("socialSecurityNumber", Kind::text),
        optional("phone", Kind::text),
        optional("mobile", Kind::text),
        optional("email", Kind::text),
        optional("address", Kind::text),
        optional("neighborhood", Kind::text),
        optional("city", Kind::text),
        required("insuranceDefaultsJSON", Kind::text),
    });
    return table;
}

const SynchronizedTable &VisitSynchronized()
{
    // `insurer` is the only column that may be NULL. A visit without notes has to store an empty
    // text, since a NULL in `notes` makes decode() throw keyNotFound.
    static const SynchronizedTable &table = *new SynchronizedTable(QStringLiteral("VisitSynchronized"), QStringLiteral("visitRecord"), {
        required("id", Kind::text),
        required("patientId", Kind::text),
        required("date", Kind::date),
        required("notes", Kind::text),
        required("visitType", Kind::text),
        optional("insurer", Kind::text),
        required("createdAt", Kind::date),
        required("updatedAt", Kind::date),
    });
    return table;
}

const SynchronizedTable &VisitRevisionSynchronized()
{
    // There is no `updatedAt`, so modificationTimeColumn() falls back to `createdAt`; the `date`
    // column is not considered. With no optional column, a NULL anywhere rejects the row in the
    // table form.
    static const SynchronizedTable &table = *new SynchronizedTable(QStringLiteral("VisitRevisionSynchronized"), QStringLiteral("visit_revisions"), {
        required("id", Kind::text),
        required("visitId", Kind::text),
        required("date", Kind::date),
        required("richNotes", Kind::text),
        required("createdAt", Kind::date),
        required("changeType", Kind::text),
    });
    return table;
}

const SynchronizedTable &VisitAttachmentSynchronized()
{
    // Dated by `createdAt`, as there is no `updatedAt`. The row decodes without its file bytes,
    // but `storagePath` and `fileSize` must be present.
    static const SynchronizedTable &table = *new SynchronizedTable(QStringLiteral("VisitAttachmentSynchronized"), QStringLiteral("visit_attachments"), {
        required("id", Kind::text),
        required("visitId", Kind::text),
        required("patientId", Kind::text),
        required("filename", Kind::text),
        required("fileSize", Kind::integer),
        required("contentType", Kind::text),
        required("createdAt", Kind::date),
        required("storagePath", Kind::text),
        required("isInternal", Kind::boolean),
        required("kind", Kind::text),
        filePayload(),
    });
    return table;
}

const SynchronizedTable &InsuranceInvoiceSynchronized()
{
    // `attachedAt` plays no part in dating a change; `updatedAt` is found by name, although it
    // stands late in the list at position 23. An absent `amountClaimed` is a different value from
    // 0.0. The JSON columns are plain text here, so the same content with its keys in another
    // order counts as a difference.
    static const SynchronizedTable &table = *new SynchronizedTable(QStringLiteral("InsuranceInvoiceSynchronized"), QStringLiteral("insurance_invoices"), {
        required("id", Kind::text),
        required("filename", Kind::text),
        required("fileSize", Kind::integer),
        required("contentType", Kind::text),
        required("storagePath", Kind::text),
        required("attachedAt", Kind::date),
        required("status", Kind::text),
        optional("submissionStatus", Kind::text),
        optional("claimReportId", Kind::text),
        optional("reviewAuthorizedAt", Kind::date),
        optional("linkedPatientId", Kind::text),
        optional("linkedVisitId", Kind::text),
        optional("insurer", Kind::text),
        optional("insurerId", Kind::text),
        optional("patientName", Kind::text),
        optional("memberId", Kind::text),
        optional("serviceDate", Kind::date),
        optional("amountClaimed", Kind::real),
        optional("visitType", Kind::text),
        optional("rawOCRText", Kind::text),
        optional("formDataJSON", Kind::text),
        optional("fieldConfidenceJSON", Kind::text),
        optional("fieldProvenanceJSON", Kind::text),
        required("updatedAt", Kind::date),
        filePayload(),
    });
    return table;
}

const SynchronizedTable &ProviderProfileSynchronized()
{
    // The two images are ordinary optional bytes without the file payload flag, so they are not
    // marked for travelling beside the record. All other columns are required, which means a field
    // not filled in must be stored as empty text, not NULL.
    static const SynchronizedTable &table = *new SynchronizedTable(QStringLiteral("ProviderProfileSynchronized"), QStringLiteral("provider_profile"), {
        required("id", Kind::text),
        required("doctorName", Kind::text),
        required("specialty", Kind::text),
        required("identificationNumber", Kind::text),
        required("taxRegistryId", Kind::text),
        required("medicalLicenseNumber", Kind::text),
        required("healthProviderName", Kind::text),
        required("clinicPhone", Kind::text),
        required("fiscalReceiptNumber", Kind::text),
        required("fiscalReceiptSequence", Kind::integer),
        optional("signatureImageData", Kind::bytes),
        optional("stampImageData", Kind::bytes),
        required("insurerProviderCodesJSON", Kind::text),
        required("acceptedInsurersJSON", Kind::text),
        required("visitTypePricesJSON", Kind::text),
        required("insurerDoctorCodesJSON", Kind::text),
        required("updatedAt", Kind::date),
    });
    return table;
}

const SynchronizedTable &ActionItemSynchronized()
{
    // Four of the dates may be absent: `snoozedUntil`, `notifiedAt`, `completedAt` and
    // `dismissedAt`. Setting one turns an absent value into a date, so the row no longer equals
    // its earlier state.
    static const SynchronizedTable &table = *new SynchronizedTable(QStringLiteral("ActionItemSynchronized"), QStringLiteral("action_items"), {
        required("id", Kind::text),
        required("kind", Kind::text),
        required("status", Kind::text),
        optional("patientId", Kind::text),
        optional("visitId", Kind::text),
        optional("targetType", Kind::text),
        optional("targetId", Kind::text),
        required("dueAt", Kind::date),
        optional("snoozedUntil", Kind::date),
        optional("notifiedAt", Kind::date),
        optional("completedAt", Kind::date),
        optional("dismissedAt", Kind::date),
        required("createdAt", Kind::date),
        required("updatedAt", Kind::date),
    });
    return table;
}

const SynchronizedTable &RecordingSynchronized()
{
    // Carries no file payload: the bytes have a column in recording_audio_payloads instead. Unlike
    // in visit_attachments, `storagePath` may be absent here, and so may `patientId`.
    static const SynchronizedTable &table = *new SynchronizedTable(QStringLiteral("RecordingSynchronized"), QStringLiteral("recordings"), {
        required("id", Kind::text),
        optional("patientId", Kind::text),
        optional("targetType", Kind::text),
        optional("targetId", Kind::text),
        required("deviceId", Kind::text),
        required("capturedOnPlatform", Kind::text),
        required("status", Kind::text),
        required("startedAt", Kind::date),
        optional("endedAt", Kind::date),
        optional("storagePath", Kind::text),
        required("fileSizeBytes", Kind::integer),
        optional("transcriptContent", Kind::text),
        optional("transcriptLanguage", Kind::text),
        optional("retentionOverride", Kind::text),
        required("retryCount", Kind::integer),
        required("createdAt", Kind::date),
        required("updatedAt", Kind::date),
    });
    return table;
}

const SynchronizedTable &RecordingAudioPayloadSynchronized()
{
    // The only table with neither `updatedAt` nor `createdAt`, so modificationTimeColumn() returns
    // nothing and its callers must handle that. A row whose payload is NULL still decodes, with
    // just its `id`.
    static const SynchronizedTable &table = *new SynchronizedTable(QStringLiteral("RecordingAudioPayloadSynchronized"),
                                         QStringLiteral("recording_audio_payloads"), {
        required("id", Kind::text),
        filePayload(),
    });
    return table;
}

const SynchronizedTable &ClinicalTimelineSynchronized()
{
    // `customMilestones` is required although `customMode` and `customRecurrenceRule` are
    // optional, so a row without a custom mode still needs a text there.
    static const SynchronizedTable &table = *new SynchronizedTable(QStringLiteral("ClinicalTimelineSynchronized"), QStringLiteral("clinicalTimeline"), {
        required("id", Kind::text),
        required("patientId", Kind::text),
        required("type", Kind::text),
        required("referenceDate", Kind::date),
        optional("targetDate", Kind::date),
        optional("completedAt", Kind::date),
        required("createdAt", Kind::date),
        required("updatedAt", Kind::date),
        optional("note", Kind::text),
        optional("customMode", Kind::text),
        required("customMilestones", Kind::text),
        optional("customRecurrenceRule", Kind::text),
        optional("reminderCategory", Kind::text),
    });
    return table;
}

const SynchronizedTable &ClaimReportSynchronized()
{
    // `amountPaid` may be absent, which equality and hashing keep apart from a payment of 0.0,
    // whereas `amountClaimed` must always hold a number. Changes are dated by `updatedAt`, not by
    // `sentAt`.
    static const SynchronizedTable &table = *new SynchronizedTable(QStringLiteral("ClaimReportSynchronized"), QStringLiteral("claim_reports"), {
        required("id", Kind::text),
        required("insurer", Kind::text),
        required("periodStart", Kind::date),
        required("status", Kind::text),
        required("claimCount", Kind::integer),
        required("amountClaimed", Kind::real),
        optional("amountPaid", Kind::real),
        optional("reconciliationNote", Kind::text),
        optional("dueDate", Kind::date),
        optional("dueDateRule", Kind::text),
        required("sentAt", Kind::date),
        required("updatedAt", Kind::date),
    });
    return table;
}

const SynchronizedTable &CustomTimelineTemplateSynchronized()
{
    // Here `mode` and `milestones` are both required, unlike the optional `customMode` of
    // clinicalTimeline; only `recurrenceRule` may be absent.
    static const SynchronizedTable &table = *new SynchronizedTable(QStringLiteral("CustomTimelineTemplateSynchronized"),
                                         QStringLiteral("custom_timeline_templates"), {
        required("id", Kind::text),
        required("name", Kind::text),
        required("mode", Kind::text),
        required("milestones", Kind::text),
        optional("recurrenceRule", Kind::text),
        required("createdAt", Kind::date),
        required("updatedAt", Kind::date),
    });
    return table;
}

} // namespace SynchronizedTables

// The position in this list is the number synchronizedTableIndex() returns, for example 3 for
// visit_attachments, so reordering the entries changes those numbers. A table left out cannot be
// found by its record type even though its function exists.
const std::vector<const SynchronizedTable *> &synchronizedTables()
{
    using namespace SynchronizedTables;
    // Never destroyed, as the tables above: connections still open while the process exits
    // (a read the quit abandoned) install the change capture from them.
    static const auto &tables = *new std::vector<const SynchronizedTable *>{
        &PatientSynchronized(),       &VisitSynchronized(),           &VisitRevisionSynchronized(),
        &VisitAttachmentSynchronized(), &InsuranceInvoiceSynchronized(), &ProviderProfileSynchronized(),
        &ActionItemSynchronized(),    &RecordingSynchronized(),       &RecordingAudioPayloadSynchronized(),
        &ClinicalTimelineSynchronized(), &ClaimReportSynchronized(),  &CustomTimelineTemplateSynchronized(),
    };
    return tables;
}

int synchronizedTableIndex(QStringView recordType)
{
    // The match is exact and case-sensitive, and is made against the table name rather than the
    // type name: "visitRecord" gives 1, while "visitrecord" and "VisitSynchronized" both give -1.
    const auto &tables = synchronizedTables();
    for (size_t i = 0; i < tables.size(); ++i) {
        if (tables[i]->tableName() == recordType)
            return int(i);
    }
    return -1;
}

const SynchronizedTable *synchronizedTable(QStringView recordType)
{
    const int index = synchronizedTableIndex(recordType);
    // The negative result has to be caught before the cast, because -1 as size_t would be a huge
    // index. An unknown record type therefore gives a null pointer, which the caller must check;
    // the object returned otherwise is not the caller's to delete.
    return index < 0 ? nullptr : synchronizedTables()[size_t(index)];
}

} // namespace mivra
