#pragma once

#include "Domain/ActionItem.h"
#include "Domain/ClaimReport.h"
#include "Domain/ClinicalTimeline.h"
#include "Domain/CustomTimelineTemplate.h"
#include "Domain/InsuranceInvoice.h"
#include "Domain/Patient.h"
#include "Domain/ProviderProfile.h"
#include "Domain/Recording.h"
#include "Domain/Visit.h"
#include "Domain/VisitAttachment.h"
#include "Domain/VisitRevision.h"

#include <QList>

#include <functional>
#include <optional>

namespace mivra {

// Everything an archive import brings for one patient.
struct PatientImportBatch {
    Patient patient;
    QList<Visit> visits;
    QList<VisitAttachment> attachments;
    QList<VisitRevision> revisions;
    QList<Recording> recordings;
    QList<ClinicalTimeline> timelines;
};

// The practice-wide data of an archive import.
struct PracticeImportBatch {
    std::optional<ProviderProfile> providerProfile;
    QList<CustomTimelineTemplate> customTimelineTemplates;
    QList<ClaimReport> claimReports;
    QList<InsuranceInvoice> insuranceInvoices;
    QList<ActionItem> actionItems;
    QList<Recording> recordings;
};

// Stores imported data exactly as given: each batch in one transaction, so an imported patient
// is stored completely or not at all. Rows are inserted (an existing id fails the batch); nothing
// is stamped, summarised or pruned. Throws the database's errors unchanged.
class PatientBatchWriter
{
public:
    virtual ~PatientBatchWriter() = default;

    virtual void write(const PatientImportBatch &batch) = 0;
    // Also keeps one generated claim per visit among the stored invoices, and saves the provider
    // profile over the row with its id when there is one.
    virtual void writePractice(const PracticeImportBatch &batch) = 0;

    // Batches written inside one enclosing transaction (inOneTransaction()): each batch is kept or
    // undone whole, and none is kept until the enclosing transaction commits.
    class Transaction
    {
    public:
        virtual ~Transaction() = default;
        virtual void write(const PatientImportBatch &batch) = 0;
        virtual void writePractice(const PracticeImportBatch &batch) = 0;
    };

    // Runs `body` in one transaction, committed when it returns and rolled back when it throws, so
    // that many batches cost one commit and a caller can still withdraw all of them at the end.
    // Other writes to the database wait while it runs.
    virtual void inOneTransaction(const std::function<void(Transaction &)> &body) = 0;
};

} // namespace mivra
