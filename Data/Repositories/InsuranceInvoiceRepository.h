#pragma once

#include "Domain/InsuranceInvoice.h"
#include "Database/DatabaseObservation.h"
#include "Database/TolerantFetch.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QUuid>

#include <exception>
#include <functional>
#include <optional>

class QObject;

namespace mivra {

// Thrown by a save of a generated claim (an invoice with claim form data) for a visit whose
// generated claim was already sent in a claim report: that claim keeps the visit, and nothing of
// the save is written, so no claim is left without its visit while the save looks done.
class GeneratedClaimAlreadySentError : public std::exception
{
public:
    const char *what() const noexcept override { return "GeneratedClaimAlreadySentError"; }
};

// Every access to the stored insurance invoices ("insurance_invoices"). Both save paths end by
// keeping at most one generated claim (an invoice with claim form data) linked to the saved
// invoice's visit, in the same transaction; a saved generated claim that would lose its link to
// one already sent fails with GeneratedClaimAlreadySentError instead. Calls may block and may come
// from any thread; they throw the database's errors unchanged.
class InsuranceInvoiceRepository
{
public:
    template <typename T>
    using OnValue = std::function<void(T)>;
    // Runs once when an observation ends because its fetch failed (the failure is logged).
    using OnEnd = std::function<void()>;

    virtual ~InsuranceInvoiceRepository() = default;

    // Inserts a new invoice; an id that is stored fails with the database's constraint error.
    virtual void save(const InsuranceInvoice &invoice, bool touchingUpdatedAt) = 0;
    // Updates the stored invoice, keeping its synchronised file bytes and the value's updatedAt.
    // Throws RecordNotFound when there is no such invoice.
    virtual void savePreservingFilePayload(const InsuranceInvoice &invoice) = 0;
    // asNew: the insert of save(invoice, touchingUpdatedAt); otherwise the update that keeps the
    // file bytes, stamping updatedAt when asked.
    virtual void save(const InsuranceInvoice &invoice, bool asNew, bool touchingUpdatedAt) = 0;
    // Reads the stored invoice and hands it to `change` inside one write transaction, so what
    // others wrote meanwhile is kept: `change` edits only the fields it owns. When it returns true
    // the invoice is written back as savePreservingFilePayload writes it. Returns the invoice as
    // stored afterwards; nothing when there is no such invoice (`change` is not called).
    virtual std::optional<InsuranceInvoice> modify(const QUuid &id,
                                                   const std::function<bool(InsuranceInvoice &)> &change) = 0;
    // The claim form's save: the check that decides whether the claim may be written and its
    // write, in one write transaction, so no other save lands between them. `prepare` is handed the
    // invoice stored under `savedId` (nothing when there is no id or no such row) and the invoices
    // linked to `visitId`, as the transaction sees them, and returns the invoice to write, or
    // throws to write nothing (the exception passes on). The invoice is updated, keeping its file
    // bytes, when a row with its id is stored, and inserted otherwise; updatedAt is stamped.
    using GeneratedClaimPreparation = std::function<InsuranceInvoice(const std::optional<InsuranceInvoice> &saved,
                                                                     const QList<InsuranceInvoice> &linkedToVisit)>;
    virtual InsuranceInvoice saveGeneratedClaim(const std::optional<QUuid> &savedId, const QUuid &visitId,
                                                const GeneratedClaimPreparation &prepare) = 0;
    virtual std::optional<InsuranceInvoice> fetch(const QUuid &id) const = 0;
    // Lists are newest attachment first.
    virtual QList<InsuranceInvoice> fetchAll() const = 0;
    // Every invoice in the same order; rows that do not decode are set aside, not thrown.
    virtual TolerantFetch<InsuranceInvoice> fetchAllTolerant() const = 0;
    virtual RepositoryObservation observeAll(OnValue<QList<InsuranceInvoice>> onValue, QObject *context = nullptr,
                                             OnEnd onEnd = {}) const = 0;
    virtual QList<InsuranceInvoice> fetchByLinkedVisitId(const QUuid &visitId) const = 0;
    // An empty list answers at once without reading.
    virtual QList<InsuranceInvoice> fetchByLinkedVisitIds(const QList<QUuid> &visitIds) const = 0;
    // The invoices linked to any of the visits, in fetchByLinkedVisitIds' order, now and after
    // every commit that changes the invoices (a claim saved in another window, or by sync).
    virtual RepositoryObservation observeByLinkedVisitIds(const QList<QUuid> &visitIds,
                                                          OnValue<QList<InsuranceInvoice>> onValue,
                                                          QObject *context = nullptr, OnEnd onEnd = {}) const = 0;
    virtual QList<InsuranceInvoice> fetchByLinkedPatientId(const QUuid &patientId) const = 0;
    // The row only; the file stays. No row is no error.
    virtual void deleteInvoice(const QUuid &id) = 0;
    virtual QSet<QString> allStoragePaths() const = 0;
    // Whether the row carries file bytes for synchronisation; false for no row.
    virtual bool hasFilePayload(const QUuid &id) const = 0;
    // Copies the stored file under `filesRoot` into the row (StoredFilePayload::store).
    virtual void storeFilePayload(const QUuid &id, const QString &filesRoot) = 0;
};

} // namespace mivra
