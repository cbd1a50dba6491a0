#include "Insurance/InsuranceScreens.h"

#include "Container/MivraContainer.h"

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
    return services;
}

InsuranceHub *InsuranceScreens::makeHub(QObject *owner)
{
    auto *hub = new InsuranceHub(m_services, owner);
    QQmlEngine::setObjectOwnership(hub, QQmlEngine::CppOwnership);
    return hub;
}

} // namespace mivra
