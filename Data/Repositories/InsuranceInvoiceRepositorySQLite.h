/*
 * Declares the SQLite form of the insurance invoice store, with a shared database pool as its only
 * data member. Both savePreservingFilePayload and the three-argument save with asNew false go
 * through the private update. The modify and saveGeneratedClaim calls instead run a caller's
 * function within their own write transaction.
 */
#pragma once

#include "Repositories/InsuranceInvoiceRepository.h"

#include <memory>

namespace mivra {

class DatabasePool;

// InsuranceInvoiceRepository over "insurance_invoices".
class InsuranceInvoiceRepositorySQLite : public InsuranceInvoiceRepository
{
public:
    explicit InsuranceInvoiceRepositorySQLite(std::shared_ptr<DatabasePool> db);

    void save(const InsuranceInvoice &invoice, bool touchingUpdatedAt) override;
    void savePreservingFilePayload(const InsuranceInvoice &invoice) override;
    // Mind the position of the flags: the first bool here is asNew, while in the two-argument
    // overload it is touchingUpdatedAt.
    void save(const InsuranceInvoice &invoice, bool asNew, bool touchingUpdatedAt) override;
    // The callback runs while the write transaction is open, so it should be short.
    std::optional<InsuranceInvoice> modify(const QUuid &id,
                                           const std::function<bool(InsuranceInvoice &)> &change) override;
    InsuranceInvoice saveGeneratedClaim(const std::optional<QUuid> &savedId, const QUuid &visitId,
                                        const GeneratedClaimPreparation &prepare) override;
    std::optional<InsuranceInvoice> fetch(const QUuid &id) const override;
    QList<InsuranceInvoice> fetchAll() const override;
    TolerantFetch<InsuranceInvoice> fetchAllTolerant() const override;
    // The defaults are repeated because C++ takes default arguments from the static type used in
    // the call, not from the overridden method.
    RepositoryObservation observeAll(OnValue<QList<InsuranceInvoice>> onValue, QObject *context = nullptr,
                                     OnEnd onEnd = {}) const override;
    QList<InsuranceInvoice> fetchByLinkedVisitId(const QUuid &visitId) const override;
    QList<InsuranceInvoice> fetchByLinkedVisitIds(const QList<QUuid> &visitIds) const override;
    RepositoryObservation observeByLinkedVisitIds(const QList<QUuid> &visitIds, OnValue<QList<InsuranceInvoice>> onValue,
                                                  QObject *context = nullptr, OnEnd onEnd = {}) const override;
    QList<InsuranceInvoice> fetchByLinkedPatientId(const QUuid &patientId) const override;
    void deleteInvoice(const QUuid &id) override;
    QSet<QString> allStoragePaths() const override;
    bool hasFilePayload(const QUuid &id) const override;
    void storeFilePayload(const QUuid &id, const QString &filesRoot) override;

private:
    // Keeps the stored file bytes; with touchingUpdatedAt false, the invoice's own updatedAt is
    // written.
    void update(const InsuranceInvoice &invoice, bool touchingUpdatedAt);

    std::shared_ptr<DatabasePool> m_db;
};

} // namespace mivra
