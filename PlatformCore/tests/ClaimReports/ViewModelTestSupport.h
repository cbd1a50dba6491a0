/*
 * Gives view model tests a claims database, a way to wait for background calls, and a report
 * repository whose failures and timing a test controls. ClaimsRepositoryTest builds both
 * repositories on one pool and wraps the report repository in FlakyClaimReportRepository, which
 * forwards to the SQLite one. Tests arrange rows with addInvoice and addReport, start a call on
 * the model and pass its future to settle.
 */
#pragma once

#include "Repositories/ClaimReportRepositorySQLite.h"
#include "Repositories/InsuranceInvoiceRepositorySQLite.h"
#include "Repositories/PatientRepositorySQLite.h"
#include "TestSupport/RepositoryTest.h"
#include "TestSupport/RepositoryTestValues.h"
#include "Rows/VisitRecord.h"

#include <QCoreApplication>
#include <QFuture>

#include <SQLiteCpp/Exception.h>

#include <latch>
#include <memory>
#include <stdexcept>

namespace mivra::test {

// Lets the event loop run until the view model has applied the result of its background call.
template <typename T>
QFuture<T> settle(QFuture<T> future)
{
    // Blocking on the future would keep this thread from handling the events that deliver the
    // result. Each pass handles pending events for at most 5 ms and then checks again.
    while (!future.isFinished())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    // The future can finish while the model's own follow-up is still queued, so one more pass
    // handles it.
    QCoreApplication::processEvents();
    return future;
}

// The stored claim reports, with switches that make single operations fail as the database would.
class FlakyClaimReportRepository : public ClaimReportRepository
{
public:
    explicit FlakyClaimReportRepository(std::shared_ptr<ClaimReportRepository> stored) : m_stored(std::move(stored)) {}

    // Acts on fetchAll alone; fetchAllTolerant and observeAll do not look at it.
    bool failFetch = false;
    // Also makes submitInvoicesSettled fail. The throw comes before the call is forwarded, so the
    // stored rows stay as they were.
    bool failUpdateStatus = false;
    // When set, every read and write first waits here (on the worker's thread) until it opens.
    std::latch *gate = nullptr;

    void save(const ClaimReport &report, bool touchingUpdatedAt) override { m_stored->save(report, touchingUpdatedAt); }
    void update(const ClaimReport &report) override { m_stored->update(report); }
    std::optional<ClaimReport> fetch(const QString &insurer, const QDateTime &periodStart) const override
    {
        return m_stored->fetch(insurer, periodStart);
    }
    QList<ClaimReport> fetchAll() const override
    {
        // The gate comes before the flag, so a test can hold a call here, set the flag and then
        // open the latch; the held call then throws.
        passGate();
        if (failFetch)
            throw std::runtime_error("disk I/O error");
        return m_stored->fetchAll();
    }
    TolerantFetch<ClaimReport> fetchAllTolerant() const override { return m_stored->fetchAllTolerant(); }
    void deleteAll() override { m_stored->deleteAll(); }
    RepositoryObservation observeAll(OnValue<QList<ClaimReport>> onValue, QObject *context, OnEnd onEnd) const override
    {
        return m_stored->observeAll(std::move(onValue), context, std::move(onEnd));
    }
    ClaimSubmission submitInvoices(const QString &insurer, const QDateTime &periodStart, qint64 claimCount,
                                   double amountClaimed, const QList<QUuid> &invoiceIDs) override
    {
        return m_stored->submitInvoices(insurer, periodStart, claimCount, amountClaimed, invoiceIDs);
    }
    void updateStatus(const ClaimReport &report) override
    {
        passGate();
        if (failUpdateStatus)
            throw std::runtime_error("database is locked");
        m_stored->updateStatus(report);
    }
    ClaimReport submitInvoicesSettled(const QString &insurer, const QDateTime &periodStart, qint64 claimCount,
                                      double amountClaimed, const QList<QUuid> &invoiceIDs,
                                      const ClaimSettlement &settlement) override
    {
        passGate();
        if (failUpdateStatus)
            throw std::runtime_error("database is locked");
        return m_stored->submitInvoicesSettled(insurer, periodStart, claimCount, amountClaimed, invoiceIDs, settlement);
    }

private:
    // Used by fetchAll, updateStatus and submitInvoicesSettled; the other operations go straight
    // to the stored repository. The latch is not owned and must outlive the calls waiting on it.
    // Once open it stays open, so later calls pass at once.
    void passGate() const
    {
        if (gate)
            gate->wait();
    }

    std::shared_ptr<ClaimReportRepository> m_stored;
};

// A migrated database with one patient and visit, the invoice repository and the flaky reports.
class ClaimsRepositoryTest : public RepositoryTest
{
protected:
    std::shared_ptr<InsuranceInvoiceRepositorySQLite> invoices;
    std::shared_ptr<FlakyClaimReportRepository> reports;
    Patient patient;
    Visit visit;

    void SetUp() override
    {
        // The repositories need the pool from the base class, so that runs first. The patient is
        // saved before the visit, which carries the patient's id.
        RepositoryTest::SetUp();
        invoices = std::make_shared<InsuranceInvoiceRepositorySQLite>(pool);
        reports = std::make_shared<FlakyClaimReportRepository>(std::make_shared<ClaimReportRepositorySQLite>(pool));
        patient = makePatient(QStringLiteral("Ana"), at(1));
        PatientRepositorySQLite(pool).save(patient, false);
        visit = makeVisit(patient.id, at(2));
        pool->write([&](SQLite::Database &db) { DatabaseRecord::insert(db, VisitRecord(visit)); });
    }

    // A processed, claim-ready invoice of the visit unless another status is given.
    InsuranceInvoice addInvoice(double amount, const QDateTime &serviceDate, const QString &insurer = QStringLiteral("Humano"),
                                InsuranceInvoiceStatus status = InsuranceInvoiceStatus::processed)
    {
        // Each invoice belongs to the fixture's single patient and visit, so tests tell invoices
        // apart by insurer, amount, service date and status.
        InsuranceInvoice invoice = makeInvoice(patient.id, visit.id, serviceDate);
        invoice.insurer = insurer;
        invoice.amountClaimed = amount;
        invoice.status = status;
        invoices->save(invoice, false);
        return invoice;
    }

    // A stored report of one claim, sent 33 days after its month began.
    ClaimReport addReport(const QString &insurer, const QDateTime &periodStart, ClaimReportStatus status,
                          const QDateTime &due, double claimed, std::optional<double> paid = std::nullopt)
    {
        ClaimReport report;
        report.id = QUuid::createUuid();
        report.insurer = insurer;
        report.periodStart = periodStart;
        report.status = status;
        report.claimCount = 1;
        report.amountClaimed = claimed;
        report.amountPaid = paid;
        report.dueDate = due;
        // A period that begins on 1 July gives 3 August. The date is set whatever the status is.
        report.sentAt = periodStart.addDays(33);
        report.updatedAt = report.sentAt;
        reports->save(report, false);
        // The caller gets its own copy and can change it and pass it to update, for example to
        // store another claim count.
        return report;
    }
};

} // namespace mivra::test
