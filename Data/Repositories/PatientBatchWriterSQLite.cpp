#include "Repositories/PatientBatchWriterSQLite.h"

#include "Database/DatabasePool.h"
#include "Database/DatabaseRecord.h"
#include "Rows/ActionItemRecord.h"
#include "Rows/ClaimReportRecord.h"
#include "Rows/ClinicalTimelineRecord.h"
#include "Rows/CustomTimelineTemplateRecord.h"
#include "Rows/InsuranceInvoiceRecord.h"
#include "Rows/PatientRecord.h"
#include "Rows/ProviderProfileRecord.h"
#include "Rows/RecordingRecord.h"
#include "Rows/VisitAttachmentRecord.h"
#include "Rows/VisitRecord.h"
#include "Rows/VisitRevisionRecord.h"
#include "Repositories/StoredFilePayload.h"
#include "Sync/GeneratedClaimLinkReconciler.h"

#include <SQLiteCpp/Database.h>

#include <stdexcept>
#include <string>

namespace mivra {

namespace {

// Negative: KiB.
constexpr int importCacheSize = -32768;

template <typename Record, typename Value>
void insertAll(SQLite::Database &db, const QList<Value> &values)
{
    for (const Value &value : values)
        DatabaseRecord::insert(db, Record(value));
}

using PayloadFolders = std::optional<PatientBatchWriterSQLite::StoredFileFolders>;

void insertPatientRows(SQLite::Database &db, const PatientImportBatch &batch, const PayloadFolders &folders)
{
    insertAll<VisitAttachmentRecord>(db, batch.attachments);
    if (folders) {
        for (const VisitAttachment &attachment : batch.attachments)
            StoredFilePayload::storeWithin(db, VisitAttachmentRecord::databaseTableName, attachment.id, folders->attachments);
    }
    insertAll<VisitRevisionRecord>(db, batch.revisions);
    insertAll<RecordingRecord>(db, batch.recordings);
    insertAll<ClinicalTimelineRecord>(db, batch.timelines);
}

void insertPatient(SQLite::Database &db, const PatientImportBatch &batch, const PayloadFolders &folders)
{
    // The patient first: the visits and timelines refer to it.
    DatabaseRecord::insert(db, PatientRecord(batch.patient));
    insertAll<VisitRecord>(db, batch.visits);
    insertPatientRows(db, batch, folders);
}

// With foreign keys checked at commit: the visits before their patient, so that no visit's
// summary trigger finds a patient row to refresh, and the patient's insert derives its summary
// once from all of them instead of once per visit.
void insertPatientVisitsFirst(SQLite::Database &db, const PatientImportBatch &batch, const PayloadFolders &folders)
{
    insertAll<VisitRecord>(db, batch.visits);
    DatabaseRecord::insert(db, PatientRecord(batch.patient));
    insertPatientRows(db, batch, folders);
}

void insertPractice(SQLite::Database &db, const PracticeImportBatch &batch, const PayloadFolders &folders)
{
    insertAll<CustomTimelineTemplateRecord>(db, batch.customTimelineTemplates);
    insertAll<ClaimReportRecord>(db, batch.claimReports);
    QStringList linkedVisitIDs;
    for (const InsuranceInvoice &invoice : batch.insuranceInvoices) {
        const InsuranceInvoiceRecord record(invoice);
        DatabaseRecord::insert(db, record);
        if (folders)
            StoredFilePayload::storeWithin(db, InsuranceInvoiceRecord::databaseTableName, invoice.id, folders->insuranceInvoices);
        if (record.formDataJSON && record.linkedVisitId)
            linkedVisitIDs.append(record.linkedVisitId->rawValue());
    }
    GeneratedClaimLinkReconciler::reconcile(linkedVisitIDs, db);
    insertAll<ActionItemRecord>(db, batch.actionItems);
    insertAll<RecordingRecord>(db, batch.recordings);
    if (batch.providerProfile)
        DatabaseRecord::save(db, ProviderProfileRecord(*batch.providerProfile));
}

// Each batch under a savepoint of the enclosing transaction.
class SavepointTransaction : public PatientBatchWriter::Transaction
{
public:
    SavepointTransaction(SQLite::Database &db, const PayloadFolders &folders)
        : m_db(db)
        , m_folders(folders)
    {
    }

    void write(const PatientImportBatch &batch) override
    {
        inSavepoint([&] { insertPatientVisitsFirst(m_db, batch, m_folders); });
    }
    void writePractice(const PracticeImportBatch &batch) override
    {
        inSavepoint([&] { insertPractice(m_db, batch, m_folders); });
    }

    // A batch that could not be undone leaves the whole transaction to be rolled back.
    void checkUsable() const
    {
        if (m_broken)
            throw std::runtime_error("an import batch could not be rolled back");
    }

private:
    template <typename F>
    void inSavepoint(F &&body)
    {
        checkUsable();
        m_db.exec("SAVEPOINT importBatch");
        try {
            body();
        } catch (...) {
            try {
                m_db.exec("ROLLBACK TO importBatch");
                m_db.exec("RELEASE importBatch");
            } catch (...) {
                m_broken = true;
            }
            throw;
        }
        m_db.exec("RELEASE importBatch");
    }

    SQLite::Database &m_db;
    const PayloadFolders &m_folders;
    bool m_broken = false;
};

} // namespace

PatientBatchWriterSQLite::PatientBatchWriterSQLite(std::shared_ptr<DatabasePool> db, std::optional<StoredFileFolders> folders)
    : m_db(std::move(db))
    , m_folders(std::move(folders))
{
}

void PatientBatchWriterSQLite::write(const PatientImportBatch &batch)
{
    m_db->write([&](SQLite::Database &db) { insertPatient(db, batch, m_folders); });
}

void PatientBatchWriterSQLite::writePractice(const PracticeImportBatch &batch)
{
    m_db->write([&](SQLite::Database &db) { insertPractice(db, batch, m_folders); });
}

void PatientBatchWriterSQLite::inOneTransaction(const std::function<void(Transaction &)> &body)
{
    m_db->write([&](SQLite::Database &db) {
        // Until this transaction ends; a batch rolled back to its savepoint takes its own
        // pending violations with it, and any left fail the commit.
        db.exec("PRAGMA defer_foreign_keys = ON");
        // A whole practice is far more than the default page cache holds: the indexes keyed by
        // random identifiers would be read and spilled again and again. A bounded larger cache
        // while the transaction lasts.
        const int cacheSize = db.execAndGet("PRAGMA cache_size").getInt();
        db.exec("PRAGMA cache_size = " + std::to_string(importCacheSize));
        struct Restore {
            SQLite::Database &db;
            int cacheSize;
            ~Restore()
            {
                try {
                    db.exec("PRAGMA cache_size = " + std::to_string(cacheSize));
                } catch (...) {
                }
            }
        } restore{db, cacheSize};
        SavepointTransaction transaction(db, m_folders);
        body(transaction);
        transaction.checkUsable();
    });
}

} // namespace mivra
