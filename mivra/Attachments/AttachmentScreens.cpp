/*
 * Builds the models of the attachment screens from one set of services. The container's services
 * are resolved once and copied into this object, which makes the thumbnail loader and the
 * opened-files holder from them; each make call then returns a new model belonging to the given
 * owner. Grids get plain pointers to the editor, the thumbnails and the opened files, so those
 * have to outlive every grid.
 */
#include "Attachments/AttachmentScreens.h"

#include "Container/MivraContainer.h"
#include "Domain/Uuid.h"
#include "Files/AttachmentService.h"
#include "Files/FileStorageManager.h"
#include "Infrastructure/EventBus.h"
#include "InvoiceReading/InsuranceInboxViewModel.h"
#include "Repositories/AttachmentRepository.h"
#include "Repositories/InsuranceInvoiceRepository.h"
#include "Repositories/PatientRepository.h"

namespace mivra {

AttachmentScreens::Services AttachmentScreens::servicesFrom(const MivraContainer &container)
{
    Services services;
    services.attachments = container.attachmentService().resolve();
    services.attachmentRows = container.attachmentRepository().resolve();
    services.invoices = container.insuranceInvoiceRepository().resolve();
    services.patients = container.patientRepository().resolve();
    services.extraction = container.insuranceInvoiceExtractionService().resolve();
    services.files = container.fileStorageManager().resolve();
    // Only a plain pointer is kept, so the bus must be held elsewhere for as long as a browser
    // uses it.
    services.eventBus = container.eventBus().resolve().get();
    return services;
}

// The loader and the launcher are read from m_services, not from the moved-from parameter, so
// m_services must stay declared before them.
AttachmentScreens::AttachmentScreens(Services services, EditorViewModel &editor, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_editor(editor)
    , m_thumbnails(m_services.files)
    , m_openedFiles(m_services.launcher)
{
}

VisitAttachmentsModel *AttachmentScreens::makeVisitAttachments(const QString &visitId, QObject *owner)
{
    const std::optional<QUuid> id = Uuid::fromText(visitId);
    if (!id)
        return nullptr;
    VisitAttachmentsModel::Services services;
    services.editor = &m_editor;
    services.attachments = m_services.attachments;
    services.attachmentRows = m_services.attachmentRows;
    services.invoices = m_services.invoices;
    // Captures a copy of the services, so an inbox made later does not reach back into this
    // object.
    services.makeInbox = [s = m_services] {
        return std::make_unique<InsuranceInboxViewModel>(s.invoices, s.patients, s.extraction, s.files);
    };
    services.openedFiles = &m_openedFiles;
    services.thumbnails = &m_thumbnails;
    auto *model = new VisitAttachmentsModel(std::move(services), *id, owner);
    connect(model, &VisitAttachmentsModel::reviewRequested, this, &AttachmentScreens::invoiceReviewRequested);
    connect(model, &VisitAttachmentsModel::claimDetailRequested, this, &AttachmentScreens::claimDetailRequested);
    return model;
}

AttachmentBrowserViewModel *AttachmentScreens::makeBrowser(QObject *owner)
{
    // The bus is dereferenced here: services filled by hand need eventBus set first.
    return new AttachmentBrowserViewModel(m_services.attachmentRows, m_services.files, *m_services.eventBus, owner);
}

PatientRailModel *AttachmentScreens::makePatientRail(QObject *owner)
{
    return new PatientRailModel(m_editor, m_services.clock, owner);
}

} // namespace mivra
