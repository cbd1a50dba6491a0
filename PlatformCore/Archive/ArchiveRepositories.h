/*
 * A plain bundle of shared pointers, one for each of eleven repository types, so one argument can
 * carry them all. Copying the struct copies the pointers and not the repositories, and a
 * repository lives at least as long as one copy still holds it. Nothing here fills or checks the
 * pointers: a default-built bundle holds only nulls, so its builder must set each one that will be
 * used.
 */
#pragma once

#include "Repositories/ActionItemRepository.h"
#include "Repositories/AttachmentRepository.h"
#include "Repositories/ClaimReportRepository.h"
#include "Repositories/ClinicalTimelineRepository.h"
#include "Repositories/CustomTimelineTemplateRepository.h"
#include "Repositories/InsuranceInvoiceRepository.h"
#include "Repositories/PatientRepository.h"
#include "Repositories/ProviderProfileRepository.h"
#include "Repositories/RecordingRepository.h"
#include "Repositories/VisitRepository.h"
#include "Repositories/VisitRevisionRepository.h"

#include <memory>

namespace mivra {

// The repositories an export reads the practice through.
struct ArchiveRepositories {
    std::shared_ptr<PatientRepository> patients;
    std::shared_ptr<VisitRepository> visits;
    std::shared_ptr<AttachmentRepository> attachments;
    std::shared_ptr<VisitRevisionRepository> revisions;
    std::shared_ptr<RecordingRepository> recordings;
    std::shared_ptr<ClinicalTimelineRepository> timelines;
    std::shared_ptr<ProviderProfileRepository> providerProfile;
    std::shared_ptr<CustomTimelineTemplateRepository> templates;
    std::shared_ptr<ClaimReportRepository> claimReports;
    std::shared_ptr<InsuranceInvoiceRepository> invoices;
    std::shared_ptr<ActionItemRepository> actionItems;
};

} // namespace mivra
