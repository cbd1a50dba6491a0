#pragma once

#include "Domain/Clock.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace mivra {

class ClaimReportRepository;
class ClaimSummaryViewModel;
class InsuranceInvoiceRepository;
class SettlementDeskViewModel;

// The insurance destination of the main window: which of its screens shows (the settlement desk,
// the claims queue, or the claim report of one insurer and month) and the models they share. A
// hub lives while the destination is shown; coming back makes a new one that starts on the desk.
class InsuranceHub : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by InsuranceScreens")
    Q_PROPERTY(QString destination READ destination NOTIFY destinationChanged)

public:
    struct Services {
        std::shared_ptr<InsuranceInvoiceRepository> invoices;
        std::shared_ptr<ClaimReportRepository> reports;
        Clock clock;
    };

    explicit InsuranceHub(Services services, QObject *parent = nullptr);
    ~InsuranceHub() override;

    // "desk", "queue" or "report".
    QString destination() const { return m_destination; }
    SettlementDeskViewModel *desk() const { return m_desk.get(); }
    ClaimSummaryViewModel *summaries() const { return m_summaries.get(); }

    Q_INVOKABLE void returnToDesk();

signals:
    void destinationChanged();

private:
    void setDestination(const QString &destination);

    Services m_services;
    std::unique_ptr<SettlementDeskViewModel> m_desk;
    std::unique_ptr<ClaimSummaryViewModel> m_summaries;
    QString m_destination = QStringLiteral("desk");
};

} // namespace mivra
