#pragma once

#include "Attachments/AttachmentBrowserViewModel.h"
#include "Attachments/OpenedFiles.h"
#include "Attachments/PatientRailModel.h"
#include "Attachments/ThumbnailLoader.h"
#include "Attachments/VisitAttachmentsModel.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace mivra {

class AttachmentRepository;
class AttachmentService;
class EditorViewModel;
class EventBus;
class FileStorageManager;
class InsuranceInvoiceExtracting;
class InsuranceInvoiceRepository;
class MivraContainer;
class PatientRepository;

// The models of the attachment screens, made from the services they use: the grid of a visit's
// files (over the window's editor model) and the storage browser, each owned by its screen. The
// thumbnails and the opened copies are shared by the window's screens and live as long as it.
class AttachmentScreens : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the main window")

public:
    struct Services {
        std::shared_ptr<AttachmentService> attachments;
        std::shared_ptr<const AttachmentRepository> attachmentRows;
        std::shared_ptr<InsuranceInvoiceRepository> invoices;
        std::shared_ptr<PatientRepository> patients;
        std::shared_ptr<InsuranceInvoiceExtracting> extraction;
        std::shared_ptr<FileStorageManager> files;
        EventBus *eventBus = nullptr;
        OpenedFiles::Launcher launcher = OpenedFiles::desktopLauncher();
        // The moment the follow-up rows count from; the system clock when empty.
        Clock clock;
    };

    static Services servicesFrom(const MivraContainer &container);

    AttachmentScreens(Services services, EditorViewModel &editor, QObject *parent = nullptr);

    ThumbnailLoader *thumbnails() { return &m_thumbnails; }
    OpenedFiles *openedFiles() { return &m_openedFiles; }

    // The grid of the visit's files; nothing for a text that is no visit id.
    Q_INVOKABLE mivra::VisitAttachmentsModel *makeVisitAttachments(const QString &visitId, QObject *owner);
    Q_INVOKABLE mivra::AttachmentBrowserViewModel *makeBrowser(QObject *owner);
    // The rows and summaries of the rail cards beside the editor model's patient.
    Q_INVOKABLE mivra::PatientRailModel *makePatientRail(QObject *owner);

Q_SIGNALS:
    // From a grid: an invoice to review, or a filed invoice's claim to show.
    void invoiceReviewRequested(const QString &invoiceId);
    void claimDetailRequested(const QString &invoiceId);

private:
    Services m_services;
    EditorViewModel &m_editor;
    ThumbnailLoader m_thumbnails;
    OpenedFiles m_openedFiles;
};

} // namespace mivra
