#pragma once

#include "Domain/InsuranceInvoice.h"
#include "Domain/Patient.h"
#include "Domain/Visit.h"
#include "Domain/VisitAttachment.h"

#include <QDateTime>
#include <QList>
#include <QTemporaryDir>

#include <memory>

namespace mivra {
class AppDatabaseProvider;
class AttachmentRepositorySQLite;
class DatabasePool;
class InsuranceInvoiceRepositorySQLite;
class PatientRepositorySQLite;
class VisitRepositorySQLite;
} // namespace mivra

namespace mivra::test {

// A small invented practice for screen and view-model tests, written through the repositories
// into a fresh, fully migrated database of its own: three patients with accented names (one not
// seen yet), visits with formatted notes over several days, a photo attached to a visit and a
// processed insurance invoice for it. Every moment counts back from `now`, so tests that pass a
// fixed clock see the same practice every time. The names, notes and numbers are made up.
class FixturePractice
{
public:
    // The moment the practice is seen from: 12 March 2026, 10:30 in Santo Domingo.
    static QDateTime defaultNow();

    explicit FixturePractice(const QDateTime &now = defaultNow());
    ~FixturePractice();
    FixturePractice(const FixturePractice &) = delete;
    FixturePractice &operator=(const FixturePractice &) = delete;

    QDateTime now() const { return m_now; }
    std::shared_ptr<AppDatabaseProvider> provider() const { return m_provider; }
    std::shared_ptr<DatabasePool> pool() const { return m_pool; }
    PatientRepositorySQLite &patients() const { return *m_patients; }
    VisitRepositorySQLite &visits() const { return *m_visits; }
    AttachmentRepositorySQLite &attachments() const { return *m_attachments; }
    InsuranceInvoiceRepositorySQLite &invoices() const { return *m_invoices; }

    // María José Peña Núñez: three visits over ten days, the latest today, with an attachment and
    // an invoice on the first.
    Patient maria;
    // José Ángel Rodríguez: one emergency visit yesterday.
    Patient jose;
    // Lucía Báez de la Cruz: registered, no visit yet.
    Patient lucia;
    // All visits, newest first.
    QList<Visit> visitsNewestFirst;
    VisitAttachment photo;
    InsuranceInvoice invoice;

private:
    Visit addVisit(const Patient &patient, const QDateTime &date, VisitType type, std::optional<Insurer> insurer,
                   const RichText &notes);

    QDateTime m_now;
    QTemporaryDir m_folder;
    std::shared_ptr<AppDatabaseProvider> m_provider;
    std::shared_ptr<DatabasePool> m_pool;
    std::unique_ptr<PatientRepositorySQLite> m_patients;
    std::unique_ptr<VisitRepositorySQLite> m_visits;
    std::unique_ptr<AttachmentRepositorySQLite> m_attachments;
    std::unique_ptr<InsuranceInvoiceRepositorySQLite> m_invoices;
};

} // namespace mivra::test
