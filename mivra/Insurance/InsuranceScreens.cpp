/*
 * Gathers the services of the insurance destination from the container and hands them to each hub.
 * servicesFrom resolves the repositories, the reader and the pause store up front and wraps the
 * remaining work in callbacks; the constructor keeps that bundle and makeHub copies it, so
 * successive hubs share the same repositories and pause store.
 */
#include "Insurance/InsuranceScreens.h"

#include "AITools/InvoiceExtractionQueue.h"
#include "AITools/InvoiceReadingPauseStore.h"
#include "Container/MivraContainer.h"
#include "InvoiceReading/AutomaticConnectedInvoiceExtractionService.h"
#include "InvoiceReading/InsuranceInboxViewModel.h"

#include <QQmlEngine>

namespace mivra {

InsuranceScreens::InsuranceScreens(InsuranceHub::Services services, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
{
}

InsuranceHub::Services InsuranceScreens::servicesFrom(const MivraContainer &container)
{
    InsuranceHub::Services services;
    services.invoices = container.insuranceInvoiceRepository().resolve();
    services.reports = container.claimReportRepository().resolve();
    services.profiles = container.providerProfileRepository().resolve();
    const std::shared_ptr<InsuranceInvoiceExtracting> reader = container.insuranceInvoiceExtractionService().resolve();
    // The resolved objects are captured by value, so the callback does not depend on the container
    // reference after this function returns.
    services.makeInbox = [invoices = services.invoices, patients = container.patientRepository().resolve(), reader,
                          files = container.fileStorageManager().resolve()] {
        return std::make_unique<InsuranceInboxViewModel>(invoices, patients, reader, files);
    };
    services.pauseStore = container.invoiceReadingPauseStore().resolve();
    // The queue, unlike the other services, is resolved on each call rather than here.
    services.tellQueue = [queue = container.invoiceExtractionQueue()](bool paused) {
        if (paused)
            queue.resolve()->pauseByDoctor();
        else
            queue.resolve()->resumeByDoctor();
    };
    // A reader without the connection interface leaves hasUsableAccount empty, so it must be
    // tested before it is called.
    if (auto provider = std::dynamic_pointer_cast<InvoiceExtractionConnectionStateProviding>(reader))
        services.hasUsableAccount = [provider](const CLIRunCancellation &cancellation) {
            return provider->isConnectionAvailable(cancellation);
        };
    return services;
}

InsuranceHub *InsuranceScreens::makeHub(QObject *owner)
{
    auto *hub = new InsuranceHub(m_services, owner);
    QQmlEngine::setObjectOwnership(hub, QQmlEngine::CppOwnership);
    return hub;
}

} // namespace mivra
