#include "Insurance/InsuranceHub.h"

#include "ClaimReports/ClaimSummaryViewModel.h"
#include "ClaimReports/SettlementDeskViewModel.h"

namespace mivra {

InsuranceHub::InsuranceHub(Services services, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_desk(std::make_unique<SettlementDeskViewModel>(m_services.invoices, m_services.reports, m_services.clock))
    , m_summaries(std::make_unique<ClaimSummaryViewModel>(m_services.invoices, m_services.reports, m_services.clock))
{
}

InsuranceHub::~InsuranceHub() = default;

void InsuranceHub::returnToDesk()
{
    setDestination(QStringLiteral("desk"));
}

void InsuranceHub::setDestination(const QString &destination)
{
    if (m_destination == destination)
        return;
    m_destination = destination;
    emit destinationChanged();
}

} // namespace mivra
