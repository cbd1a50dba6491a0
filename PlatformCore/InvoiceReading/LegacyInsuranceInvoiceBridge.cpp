/*
 * Walks through the invoice attachments and brings each to a state where an invoice record, its
 * file and its synchronised bytes all exist. The record is looked up by the attachment's id:
 * without one the attachment is bridged, with one whose file is gone the file is restored, and
 * otherwise only the bytes are checked. Each step catches its own exceptions and counts them, so
 * one bad entry does not stop the rest. A later run picks up from whatever the earlier one left,
 * because the state is read afresh each time.
 */
#include "InvoiceReading/LegacyInsuranceInvoiceBridge.h"

#include "Domain/AttachmentWithContext.h"
#include "Domain/InsuranceInvoice.h"
#include "Files/FileStorageManager.h"
#include "Infrastructure/LogCategories.h"
#include "Infrastructure/SafeErrorDescription.h"
#include "Repositories/AttachmentRepository.h"
#include "Repositories/InsuranceInvoiceRepository.h"


#include <mutex>

namespace mivra::LegacyInsuranceInvoiceBridge {

namespace {

void logError(const char *statement, const std::exception &error)
{
    qCWarning(lcLegacyInsuranceInvoiceBridge, "%s: %s", statement, qUtf8Printable(SafeErrorDescription::describe(error)));
}

// Reusing the attachment's id is what lets a later run find this record instead of creating a
// second one. Size and path come from the copied file, not from the attachment.
InsuranceInvoice newInvoice(const AttachmentWithContext &entry, const FileStorageManager::StoredFile &copy,
                            const QDateTime &now)
{
    InsuranceInvoice invoice;
    invoice.id = entry.attachment.id;
    invoice.filename = entry.attachment.filename;
    invoice.fileSize = copy.size;
    invoice.contentType = entry.attachment.contentType;
    invoice.storagePath = copy.relativePath;
    invoice.attachedAt = entry.attachment.createdAt;
    invoice.status = InsuranceInvoiceStatus::pending;
    invoice.linkedPatientId = entry.patientId;
    invoice.linkedVisitId = entry.attachment.visitId;
    if (!entry.patientName.isEmpty())
        invoice.patientName = entry.patientName;
    invoice.updatedAt = now;
    return invoice;
}

// State of a single pass: the counters start at zero with each object. It keeps references only,
// the clock included, so it must not outlive the call that made it.
class Run
{
public:
    Run(const FileStorageManager &files, AttachmentRepository &attachments, InsuranceInvoiceRepository &invoices,
        const Clock &clock)
        : m_files(files)
        , m_attachments(attachments)
        , m_invoices(invoices)
        , m_clock(clock)
    {
    }

    Result operator()()
    {
        QList<AttachmentWithContext> candidates;
        try {
            candidates = m_attachments.fetchWithContext(VisitAttachmentKind::insuranceInvoice);
        } catch (const std::exception &error) {
            logError("Could not scan legacy invoice attachments", error);
            // With the scan failed the counters stay at zero, which alone would look like a
            // finished run; this flag keeps isComplete() false.
            m_result.scanFailed = true;
            return m_result;
        }
        for (const AttachmentWithContext &entry : std::as_const(candidates)) {
            if (entry.attachment.kind != VisitAttachmentKind::insuranceInvoice)
                continue;
            ++m_result.candidates;
            bridgeOrRepair(entry);
        }
        if (m_result.bridged > 0)
            qCInfo(lcLegacyInsuranceInvoiceBridge, "Recovered %d legacy insurance-invoice attachment(s).", m_result.bridged);
        return m_result;
    }

private:
    void bridgeOrRepair(const AttachmentWithContext &entry)
    {
        // A failed lookup must not be taken for "no record", or an invoice that exists would be
        // bridged again; hence the early return.
        std::optional<InsuranceInvoice> existing;
        try {
            existing = m_invoices.fetch(entry.attachment.id);
        } catch (const std::exception &error) {
            logError("Could not check a legacy invoice migration", error);
            ++m_result.failed;
            return;
        }
        const bool legacyFileExists = m_files.attachmentFileExists(entry.attachment.storagePath);
        if (!existing) {
            bridge(entry, legacyFileExists);
        } else if (m_files.existingInsuranceInvoiceURL(existing->storagePath)) {
            // The invoice has its own file, so the legacy file no longer matters here, even if it
            // is missing.
            checkPayload(existing->id, false);
        } else if (!legacyFileExists) {
            // The record exists but neither file does. Nothing can be copied, so the entry is
            // counted as waiting and a later run tries again.
            ++m_result.waitingForFile;
        } else {
            restore(entry, *existing);
        }
    }

    // Logs and counts a failure itself, so callers just return on an empty result; counting there
    // again would count the entry twice.
    std::optional<FileStorageManager::StoredFile> copy(const AttachmentWithContext &entry, const char *failure)
    {
        try {
            return m_files.copyAttachmentFileToInsuranceInvoices(entry.attachment.storagePath, entry.attachment.filename,
                                                                 entry.attachment.id);
        } catch (const std::exception &error) {
            logError(failure, error);
            ++m_result.failed;
            return std::nullopt;
        }
    }

    void bridge(const AttachmentWithContext &entry, bool legacyFileExists)
    {
        static constexpr char failure[] = "Failed to recover a legacy invoice attachment";
        if (!legacyFileExists) {
            ++m_result.waitingForFile;
            return;
        }
        const std::optional<FileStorageManager::StoredFile> copied = copy(entry, failure);
        if (!copied)
            return;
        try {
            m_invoices.save(newInvoice(entry, *copied, nowFrom(m_clock)), false);
        } catch (const std::exception &error) {
            // No record was saved to point at the copy, so it is removed rather than left behind
            // without an owner.
            m_files.deleteInsuranceInvoiceFile(copied->relativePath);
            logError(failure, error);
            ++m_result.failed;
            return;
        }
        // Counted before the bytes are stored, because the record already stands. If storing them
        // fails, the entry counts as bridged and failed, and the next run reaches checkPayload and
        // fills them in.
        ++m_result.bridged;
        try {
            m_invoices.storeFilePayload(entry.attachment.id, m_files.insuranceInvoicesDirectory());
        } catch (const std::exception &error) {
            logError("Could not prepare a recovered invoice for sync", error);
            ++m_result.failed;
        }
    }

    // Takes the invoice by value and changes only its path and size, so the other fields are saved
    // as they were fetched, not rebuilt from the attachment.
    void restore(const AttachmentWithContext &entry, InsuranceInvoice invoice)
    {
        static constexpr char failure[] = "Could not restore a recovered invoice file";
        const std::optional<FileStorageManager::StoredFile> copied = copy(entry, failure);
        if (!copied)
            return;
        invoice.storagePath = copied->relativePath;
        invoice.fileSize = copied->size;
        try {
            m_invoices.savePreservingFilePayload(invoice);
        } catch (const std::exception &error) {
            m_files.deleteInsuranceInvoiceFile(copied->relativePath);
            logError(failure, error);
            ++m_result.failed;
            return;
        }
        // Passing true makes the entry count as repaired even when its bytes were there all along,
        // since the file was put back.
        checkPayload(invoice.id, true);
    }

    // Fills the synchronised bytes when they are missing.
    void checkPayload(const QUuid &id, bool fileWasRestored)
    {
        static constexpr char failure[] = "Could not repair a recovered invoice sync payload";
        try {
            if (m_invoices.hasFilePayload(id)) {
                // Bytes present: a restored file counts as repaired, an untouched invoice as
                // already bridged. Bytes missing: the entry counts as repaired in both cases once
                // they are stored, or as failed if that throws.
                ++(fileWasRestored ? m_result.repaired : m_result.alreadyBridged);
                return;
            }
            m_invoices.storeFilePayload(id, m_files.insuranceInvoicesDirectory());
            ++m_result.repaired;
        } catch (const std::exception &error) {
            logError(failure, error);
            ++m_result.failed;
        }
    }

    const FileStorageManager &m_files;
    AttachmentRepository &m_attachments;
    InsuranceInvoiceRepository &m_invoices;
    const Clock &m_clock;
    Result m_result;
};

} // namespace

Result run(const FileStorageManager &files, AttachmentRepository &attachments, InsuranceInvoiceRepository &invoices,
           const Clock &clock)
{
    // One lock for the whole process: a second caller blocks until the first run is done, then
    // scans again and meets its results. Without it, two runs could both find no record for an
    // attachment and both copy its file.
    static std::mutex oneRunAtATime;
    const std::lock_guard lock(oneRunAtATime);
    return Run(files, attachments, invoices, clock)();
}

} // namespace mivra::LegacyInsuranceInvoiceBridge
