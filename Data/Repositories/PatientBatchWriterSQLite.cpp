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
#include "Sync/GeneratedClaimLinkReconciler.h"

#include <SQLiteCpp/Database.h>

namespace mivra {

namespace {

template <typename Record, typename Value>
void insertAll(SQLite::Database &db, const QList<Value> &values)
{
    for (const Value &value : values)
        DatabaseRecord::insert(db, Record(value));
}

} // namespace

PatientBatchWriterSQLite::PatientBatchWriterSQLite(std::shared_ptr<DatabasePool> db)
    : m_db(std::move(db))
{
}

void PatientBatchWriterSQLite::write(const PatientImportBatch &batch)
{
    m_db->write([&](SQLite::Database &db) {
        // The patient first: the timelines refer to it.
        DatabaseRecord::insert(db, PatientRecord(batch.patient));
        insertAll<VisitRecord>(db, batch.visits);
        insertAll<VisitAttachmentRecord>(db, batch.attachments);
        insertAll<VisitRevisionRecord>(db, batch.revisions);
        insertAll<RecordingRecord>(db, batch.recordings);
        insertAll<ClinicalTimelineRecord>(db, batch.timelines);
    });
}

void PatientBatchWriterSQLite::writePractice(const PracticeImportBatch &batch)
{
    m_db->write([&](SQLite::Database &db) {
        insertAll<CustomTimelineTemplateRecord>(db, batch.customTimelineTemplates);
        insertAll<ClaimReportRecord>(db, batch.claimReports);
        QStringList linkedVisitIDs;
        for (const InsuranceInvoice &invoice : batch.insuranceInvoices) {
            const InsuranceInvoiceRecord record(invoice);
            DatabaseRecord::insert(db, record);
            if (record.formDataJSON && record.linkedVisitId)
                linkedVisitIDs.append(record.linkedVisitId->rawValue());
        }
        GeneratedClaimLinkReconciler::reconcile(linkedVisitIDs, db);
        insertAll<ActionItemRecord>(db, batch.actionItems);
        insertAll<RecordingRecord>(db, batch.recordings);
        if (batch.providerProfile)
            DatabaseRecord::save(db, ProviderProfileRecord(*batch.providerProfile));
    });
}

} // namespace mivra
