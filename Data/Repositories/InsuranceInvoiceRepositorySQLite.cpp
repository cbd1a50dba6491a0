/*
 * Reads and writes insurance invoices in SQLite, each call going through a shared database pool.
 * Inserts and updates both finish by reconciling the generated claims of the invoice's visit
 * inside the same transaction, so an exception there undoes the row change too. Updates share one
 * helper that keeps the stored file bytes, which the invoice value does not supply. The list reads
 * order by attachment time, newest first, and the observations rerun such a query to deliver fresh
 * lists.
 */
#include "Repositories/InsuranceInvoiceRepositorySQLite.h"

#include "Database/DatabasePool.h"
#include "Database/FileKeepingEdit.h"
#include "Repositories/StoredFilePayload.h"
#include "Rows/InsuranceInvoiceRecord.h"
#include "Sync/GeneratedClaimLinkReconciler.h"

#include <SQLiteCpp/Column.h>

namespace mivra {

namespace {

using namespace Sql;
using namespace DatabaseRecord;

QList<InsuranceInvoice> toList(std::vector<InsuranceInvoice> values)
{
    return QList<InsuranceInvoice>(std::make_move_iterator(values.begin()), std::make_move_iterator(values.end()));
}

// Keeps one generated claim on the visit the saved invoice is linked to now. When a claim already
// sent in a report takes the link from the saved one, the save fails (its transaction rolls back)
// rather than report success for a claim left without its visit.
void reconcileLink(SQLite::Database &db, const InsuranceInvoiceRecord &record)
{
    // Only an invoice with both a visit and claim form data can compete for a visit's link; an
    // ordinary invoice leaves the other rows alone.
    if (!record.linkedVisitId || !record.formDataJSON)
        return;
    // Zero from the reconciler means there is no lost link to look for, so the query below is
    // skipped.
    if (GeneratedClaimLinkReconciler::reconcile(QStringList{record.linkedVisitId->rawValue()}, db) == 0)
        return;
    // Read after reconciling, so the row found is the claim that holds the visit now.
    SQLite::Statement keeper(db, "SELECT id, submissionStatus FROM insurance_invoices\n"
                                 "WHERE linkedVisitId = ? AND formDataJSON IS NOT NULL");
    keeper.bind(1, record.linkedVisitId->rawValue().toStdString());
    // Fails only when another claim holds the visit and has a submission status. For example, if A
    // is saved and B keeps the link, a status on B throws, while a NULL status on B lets the save
    // of A stand. No row at all also passes.
    if (keeper.executeStep() && Sql::text(keeper.getColumn(0)) != record.id.rawValue() && !keeper.getColumn(1).isNull())
        throw GeneratedClaimAlreadySentError();
}

// Replaces the stored row with the invoice's values, keeping the file bytes the row carries (set
// aside meanwhile, never held whole); `updatedAt` becomes `stampedAt` when given.
void updateKeepingPayload(SQLite::Database &db, const InsuranceInvoice &invoice, std::optional<QDateTime> stampedAt)
{
    InsuranceInvoiceRecord record(invoice);
    // Without a stamp the record keeps the updatedAt that came with the invoice value.
    if (stampedAt)
        record.updatedAt = *stampedAt;
    // The row update runs as a callback, so that the edit helper can act on the payload column
    // before and after it. Calling the update directly would bypass that protection of the file
    // bytes.
    FileKeepingEdit::runById(db, QString::fromLatin1(InsuranceInvoiceRecord::databaseTableName), QStringLiteral("icloudFilePayload"),
                             record.id.rawValue(), [&] { DatabaseRecord::update(db, record); });
    // Must follow the update, because the link check reads the visit and form data from the table,
    // not from the record alone.
    reconcileLink(db, record);
}

// The clause holds SQL text with placeholders and the values travel separately in the arguments.
// Capturing by reference is fine because the read finishes before this function returns its
// result.
QList<InsuranceInvoice> fetchList(DatabasePool &pool, const std::string &clause, const Arguments &arguments)
{
    return pool.read(
        [&](SQLite::Database &db) { return toList(fetchDomain<InsuranceInvoiceRecord>(db, clause, arguments)); });
}

} // namespace

InsuranceInvoiceRepositorySQLite::InsuranceInvoiceRepositorySQLite(std::shared_ptr<DatabasePool> db)
    : m_db(std::move(db))
{
}

void InsuranceInvoiceRepositorySQLite::save(const InsuranceInvoice &invoice, bool touchingUpdatedAt)
{
    m_db->write([&](SQLite::Database &db) {
        // The stamp is applied to the record, so the caller's invoice keeps its old updatedAt.
        InsuranceInvoiceRecord record(invoice);
        stamp(record, touchingUpdatedAt, m_db->now());
        // A duplicate id throws here, before any link is touched.
        DatabaseRecord::insert(db, record);
        reconcileLink(db, record);
    });
}

void InsuranceInvoiceRepositorySQLite::update(const InsuranceInvoice &invoice, bool touchingUpdatedAt)
{
    // The time is taken once, before the transaction starts; no value means the invoice's own
    // updatedAt is written.
    const std::optional<QDateTime> stampedAt = touchingUpdatedAt ? std::optional(m_db->now()) : std::nullopt;
    m_db->write([&](SQLite::Database &db) { updateKeepingPayload(db, invoice, stampedAt); });
}

std::optional<InsuranceInvoice> InsuranceInvoiceRepositorySQLite::modify(
    const QUuid &id, const std::function<bool(InsuranceInvoice &)> &change)
{
    return m_db->write([&](SQLite::Database &db) -> std::optional<InsuranceInvoice> {
        const std::optional<InsuranceInvoice> stored =
            fetchOneDomain<InsuranceInvoiceRecord>(db, "WHERE id = ? LIMIT 1", {key(id)});
        if (!stored)
            return std::nullopt;
        // The callback edits a copy. If it returns false, the untouched stored value is returned
        // and any edits it made are dropped.
        InsuranceInvoice changed = *stored;
        if (!change(changed))
            return stored;
        // No stamp is passed, so updatedAt changes only if the callback set it.
        updateKeepingPayload(db, changed, std::nullopt);
        return changed;
    });
}

InsuranceInvoice InsuranceInvoiceRepositorySQLite::saveGeneratedClaim(const std::optional<QUuid> &savedId,
                                                                      const QUuid &visitId,
                                                                      const GeneratedClaimPreparation &prepare)
{
    return m_db->write([&](SQLite::Database &db) {
        std::optional<InsuranceInvoice> saved;
        if (savedId)
            saved = fetchOneDomain<InsuranceInvoiceRecord>(db, "WHERE id = ? LIMIT 1", {key(*savedId)});
        // This list is not limited to generated claims, and it can contain the saved invoice
        // itself when that is linked to the same visit.
        const QList<InsuranceInvoice> linked =
            toList(fetchDomain<InsuranceInvoiceRecord>(db, "WHERE linkedVisitId = ? ORDER BY attachedAt DESC", {key(visitId)}));
        InsuranceInvoice invoice = prepare(saved, linked);
        // Set after the preparation, so it replaces whatever updatedAt the callback returned.
        invoice.updatedAt = m_db->now();
        // Looks up the id of the prepared invoice, not savedId. If savedId names row X but the
        // callback returns an invoice with an unused id Y, Y is inserted and X is not updated.
        if (fetchOneDomain<InsuranceInvoiceRecord>(db, "WHERE id = ? LIMIT 1", {key(invoice.id)})) {
            // The value already carries the new time, so no separate stamp is needed.
            updateKeepingPayload(db, invoice, std::nullopt);
        } else {
            const InsuranceInvoiceRecord record(invoice);
            DatabaseRecord::insert(db, record);
            reconcileLink(db, record);
        }
        return invoice;
    });
}

void InsuranceInvoiceRepositorySQLite::savePreservingFilePayload(const InsuranceInvoice &invoice)
{
    update(invoice, false);
}

void InsuranceInvoiceRepositorySQLite::save(const InsuranceInvoice &invoice, bool asNew, bool touchingUpdatedAt)
{
    if (asNew)
        save(invoice, touchingUpdatedAt);
    else
        update(invoice, touchingUpdatedAt);
}

std::optional<InsuranceInvoice> InsuranceInvoiceRepositorySQLite::fetch(const QUuid &id) const
{
    return m_db->read([&](SQLite::Database &db) {
        return fetchOneDomain<InsuranceInvoiceRecord>(db, "WHERE id = ? LIMIT 1", {key(id)});
    });
}

QList<InsuranceInvoice> InsuranceInvoiceRepositorySQLite::fetchAll() const
{
    return fetchList(*m_db, "ORDER BY attachedAt DESC", {});
}

TolerantFetch<InsuranceInvoice> InsuranceInvoiceRepositorySQLite::fetchAllTolerant() const
{
    // The namespace must be spelled out: inside this class the plain name finds the member
    // function of the same name.
    return m_db->read([](SQLite::Database &db) {
        return DatabaseRecord::fetchAllTolerant<InsuranceInvoiceRecord>(db, "ORDER BY attachedAt DESC");
    });
}

RepositoryObservation InsuranceInvoiceRepositorySQLite::observeAll(OnValue<QList<InsuranceInvoice>> onValue,
                                                                   QObject *context, OnEnd onEnd) const
{
    return observe(
        *m_db,
        [](SQLite::Database &db) { return toList(fetchDomain<InsuranceInvoiceRecord>(db, "ORDER BY attachedAt DESC")); },
        std::move(onValue), context, std::move(onEnd));
}

QList<InsuranceInvoice> InsuranceInvoiceRepositorySQLite::fetchByLinkedVisitId(const QUuid &visitId) const
{
    return fetchList(*m_db, "WHERE linkedVisitId = ? ORDER BY attachedAt DESC", {key(visitId)});
}

QList<InsuranceInvoice> InsuranceInvoiceRepositorySQLite::fetchByLinkedVisitIds(const QList<QUuid> &visitIds) const
{
    if (visitIds.isEmpty())
        return {};
    const Arguments arguments = keys(visitIds);
    // The placeholder count comes from the bound values, so three visits give three placeholders.
    // A visit id given twice does not return its invoices twice, since IN tests each row once.
    return fetchList(*m_db, "WHERE linkedVisitId IN (" + placeholders(arguments.size()) + ") ORDER BY attachedAt DESC",
                     arguments);
}

RepositoryObservation InsuranceInvoiceRepositorySQLite::observeByLinkedVisitIds(const QList<QUuid> &visitIds,
                                                                               OnValue<QList<InsuranceInvoice>> onValue,
                                                                               QObject *context, OnEnd onEnd) const
{
    const Arguments arguments = keys(visitIds);
    const std::string clause =
        "WHERE linkedVisitId IN (" + placeholders(arguments.size()) + ") ORDER BY attachedAt DESC";
    // The clause and arguments are captured by value because the fetch runs again after this call
    // has returned.
    return observe(
        *m_db,
        [arguments, clause](SQLite::Database &db) {
            // The empty case is answered inside the fetch, so the caller still gets an
            // observation, and its value is an empty list.
            if (arguments.empty())
                return QList<InsuranceInvoice>();
            return toList(fetchDomain<InsuranceInvoiceRecord>(db, clause, arguments));
        },
        std::move(onValue), context, std::move(onEnd));
}

QList<InsuranceInvoice> InsuranceInvoiceRepositorySQLite::fetchByLinkedPatientId(const QUuid &patientId) const
{
    return fetchList(*m_db, "WHERE linkedPatientId = ? ORDER BY attachedAt DESC", {key(patientId)});
}

void InsuranceInvoiceRepositorySQLite::deleteInvoice(const QUuid &id)
{
    m_db->write([&](SQLite::Database &db) { execute(db, "DELETE FROM insurance_invoices WHERE id = ?", {key(id)}); });
}

QSet<QString> InsuranceInvoiceRepositorySQLite::allStoragePaths() const
{
    return m_db->read([](SQLite::Database &db) {
        QSet<QString> paths;
        SQLite::Statement query(db, "SELECT DISTINCT storagePath FROM insurance_invoices");
        while (query.executeStep()) {
            const SQLite::Column column = query.getColumn(0);
            // A NULL path comes back as one distinct row and is skipped here, so it does not
            // become an empty string in the set.
            if (column.isText())
                paths.insert(QString::fromStdString(column.getString()));
        }
        return paths;
    });
}

bool InsuranceInvoiceRepositorySQLite::hasFilePayload(const QUuid &id) const
{
    return m_db->read([&](SQLite::Database &db) {
        // The database measures the payload, so the bytes are not loaded. A NULL payload gives 0,
        // an empty one gives 0 because its length is 0, and one byte or more gives 1.
        return fetchInteger(db,
                            "SELECT icloudFilePayload IS NOT NULL AND length(icloudFilePayload) > 0 "
                            "FROM insurance_invoices WHERE id = ?",
                            {key(id)})
            != 0;
    });
}

void InsuranceInvoiceRepositorySQLite::storeFilePayload(const QUuid &id, const QString &filesRoot)
{
    StoredFilePayload::store(*m_db, InsuranceInvoiceRecord::databaseTableName, id, filesRoot);
}

} // namespace mivra
