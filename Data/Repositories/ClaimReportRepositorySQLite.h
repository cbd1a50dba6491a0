/*
 * Declares the SQLite implementation of the claim report store. It keeps no reports in memory:
 * each call works on the database through the shared pool, so several instances over one pool see
 * the same data.
 */
#pragma once

#include "Repositories/ClaimReportRepository.h"

#include <memory>

namespace mivra {

class DatabasePool;

// ClaimReportRepository over "claim_reports" and the submission columns of "insurance_invoices".
class ClaimReportRepositorySQLite : public ClaimReportRepository
{
public:
    explicit ClaimReportRepositorySQLite(std::shared_ptr<DatabasePool> db);

    void save(const ClaimReport &report, bool touchingUpdatedAt) override;
    void update(const ClaimReport &report) override;
    std::optional<ClaimReport> fetch(const QString &insurer, const QDateTime &periodStart) const override;
    QList<ClaimReport> fetchAll() const override;
    TolerantFetch<ClaimReport> fetchAllTolerant() const override;
    void deleteAll() override;
    // Default arguments of virtual functions follow the static type of the caller's pointer or
    // reference, so these must stay equal to those in the base class.
    RepositoryObservation observeAll(OnValue<QList<ClaimReport>> onValue, QObject *context = nullptr,
                                     OnEnd onEnd = {}) const override;
    ClaimSubmission submitInvoices(const QString &insurer, const QDateTime &periodStart, qint64 claimCount,
                                   double amountClaimed, const QList<QUuid> &invoiceIDs) override;
    void updateStatus(const ClaimReport &report) override;
    ClaimReport submitInvoicesSettled(const QString &insurer, const QDateTime &periodStart, qint64 claimCount,
                                      double amountClaimed, const QList<QUuid> &invoiceIDs,
                                      const ClaimSettlement &settlement) override;

private:
    // Shared with the other holders of the pool, and kept alive for as long as this repository
    // exists.
    std::shared_ptr<DatabasePool> m_db;
};

} // namespace mivra
