/*
 * Builds the two invoice screen models over one pair of services, the invoice repository and the
 * file store. Each make call asks services() for the pair, which prefers the one given through
 * setServices and otherwise resolves it from the shared container, then passes the new model
 * through owned() to settle who deletes it.
 */
#include "Insurance/InvoiceScreenModels.h"

#include "Container/MivraContainer.h"
#include "Insurance/QueuedInvoicePreviewModel.h"
#include "Insurance/ReportInvoiceDetailModel.h"

#include <QQmlEngine>

namespace mivra {

namespace {

std::optional<InvoiceScreenModels::Services> &givenServices()
{
    // Function-local, so it is built on first use; an empty optional means that nothing was given.
    static std::optional<InvoiceScreenModels::Services> services;
    return services;
}

template <typename Model>
Model *owned(Model *model, QObject *owner)
{
    // The parent is what deletes the model, so the owner must not be null.
    model->setParent(owner);
    // The screen that asked owns it; the script engine never collects it.
    QQmlEngine::setObjectOwnership(model, QQmlEngine::CppOwnership);
    return model;
}

} // namespace

InvoiceScreenModels::InvoiceScreenModels(QObject *parent)
    : QObject(parent)
{
}

void InvoiceScreenModels::setServices(std::optional<Services> services)
{
    // Passing nullopt goes back to the container; models already made keep the services they were
    // built with.
    givenServices() = std::move(services);
}

InvoiceScreenModels::Services InvoiceScreenModels::services()
{
    if (givenServices())
        return *givenServices();
    const MivraContainer &container = MivraContainer::shared();
    return {container.insuranceInvoiceRepository().resolve(), container.fileStorageManager().resolve()};
}

QueuedInvoicePreviewModel *InvoiceScreenModels::makeQueuedInvoicePreview(QObject *owner)
{
    const Services made = services();
    return owned(new QueuedInvoicePreviewModel(made.invoices, made.files), owner);
}

ReportInvoiceDetailModel *InvoiceScreenModels::makeReportInvoiceDetail(QObject *owner)
{
    const Services made = services();
    return owned(new ReportInvoiceDetailModel(made.invoices, made.files), owner);
}

} // namespace mivra
