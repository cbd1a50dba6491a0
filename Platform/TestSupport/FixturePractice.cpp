/*
 * Fills a migrated database file in the fixture's own folder with a small practice: three
 * patients, four visits, an attachment and an insurance invoice, saved through the SQLite
 * repositories. The dates count from one given moment, so the same moment gives the same dates on
 * every run, while visits, attachment and invoice get new ids. Records are saved in the order they
 * refer to each other, patients first. The patients are read back last, once their visits are
 * stored.
 */
#include "TestSupport/FixturePractice.h"

#include "Database/AppDatabaseProvider.h"
#include "Database/DatabasePool.h"
#include "Repositories/AttachmentRepositorySQLite.h"
#include "Repositories/InsuranceInvoiceRepositorySQLite.h"
#include "Repositories/PatientRepositorySQLite.h"
#include "Repositories/VisitRepositorySQLite.h"
#include "TestSupport/MigratedDatabase.h"
#include "TestSupport/RepositoryTestValues.h"

#include <QTimeZone>

#include <stdexcept>

namespace mivra::test {

namespace {

RichTextRun run(const QString &text, bool bold = false, bool italic = false, std::optional<QString> color = std::nullopt)
{
    RichTextRun run;
    run.text = text;
    run.bold = bold;
    run.italic = italic;
    run.color = std::move(color);
    return run;
}

} // namespace

QDateTime FixturePractice::defaultNow()
{
    // Santo Domingo keeps UTC-4 all year, so this is 14:30 UTC. Being fixed, it does not move with
    // the machine's clock or zone.
    return QDateTime(QDate(2026, 3, 12), QTime(10, 30), QTimeZone("America/Santo_Domingo")).toUTC();
}

FixturePractice::FixturePractice(const QDateTime &now)
    : m_now(now.toUTC())
{
    if (!m_folder.isValid())
        throw std::runtime_error("the fixture practice could not create its folder");
    m_provider = openMigratedDatabaseFile(m_folder.filePath(QStringLiteral("mivra.sqlite")));
    // Points at the provider's pool but shares ownership of the provider, so a repository that
    // keeps this pointer keeps both alive. A shared_ptr made from the bare address would instead
    // try to delete the pool itself.
    m_pool = std::shared_ptr<DatabasePool>(m_provider, &m_provider->dbPool());
    m_patients = std::make_unique<PatientRepositorySQLite>(m_pool);
    m_visits = std::make_unique<VisitRepositorySQLite>(m_pool);
    m_attachments = std::make_unique<AttachmentRepositorySQLite>(m_pool);
    m_invoices = std::make_unique<InsuranceInvoiceRepositorySQLite>(m_pool);

    // Seconds in a day, 86400. m_now is in UTC, so stepping back by whole days never shifts the
    // hour through a clock change.
    const qint64 day = 24 * 60 * 60;
    maria = makePatient(QStringLiteral("María José Peña Núñez"), m_now.addSecs(-40 * day));
    maria.mobile = QStringLiteral("809-555-0142");
    maria.memberId = QStringLiteral("HU-0042-1187");
    jose = makePatient(QStringLiteral("José Ángel Rodríguez"), m_now.addSecs(-3 * day));
    lucia = makePatient(QStringLiteral("Lucía Báez de la Cruz"), m_now.addSecs(-1 * day));
    for (const Patient &patient : {maria, jose, lucia})
        m_patients->save(patient, false);

    // Ten days and two hours back: from the default moment, 12:30 UTC on 2 March. Kept in a
    // variable because the photo and the invoice below take its id and date.
    const Visit first = addVisit(
        maria, m_now.addSecs(-10 * day - 2 * 3600), VisitType::consultation, Insurer::humano,
        RichText({run(QStringLiteral("Motivo: "), true), run(QStringLiteral("cefalea de tres días, peor al despertar.\n")),
                  run(QStringLiteral("Alergias: "), true), run(QStringLiteral("penicilina"), false, false, QStringLiteral("#e5484d")),
                  run(QStringLiteral("\nPlan:\n1. Acetaminofén 500 mg c/8h\n2. Control en una semana"))}));
    addVisit(maria, m_now.addSecs(-3 * day + 3600), VisitType::outpatientProcedure, Insurer::humano,
             RichText({run(QStringLiteral("Curación de herida en antebrazo izquierdo.\n")),
                       run(QStringLiteral("Evolución favorable"), false, true), run(QStringLiteral(", sin signos de infección."))}));
    // An hour before now and without an insurer, so the practice also has a visit that is not
    // insured.
    addVisit(maria, m_now.addSecs(-3600), VisitType::consultation, std::nullopt,
             RichText({run(QStringLiteral("Control: "), true), run(QStringLiteral("TA 120/80, ")),
                       run(QStringLiteral("cefalea resuelta"), false, false, QStringLiteral("#30a46c"))}));
    // A day and five hours back is 09:30 UTC on 11 March by the default moment, 05:30 in Santo
    // Domingo, so it falls on the previous day in both zones. The third patient is left without
    // visits.
    addVisit(jose, m_now.addSecs(-day - 5 * 3600), VisitType::emergency, Insurer::senasa,
             RichText({run(QStringLiteral("Dolor abdominal agudo.\n")), run(QStringLiteral("Referido a cirugía."), true)}));

    photo.id = QUuid::createUuid();
    photo.visitId = first.id;
    photo.patientId = maria.id;
    photo.filename = QStringLiteral("Radiografía de tórax.jpg");
    photo.fileSize = 245760;
    photo.contentType = QStringLiteral("public.jpeg");
    photo.createdAt = first.date.addSecs(600);
    // The name is the id in upper case without braces, plus the extension. The constructor saves
    // only the record and writes no file at this path.
    photo.storagePath = photo.id.toString(QUuid::WithoutBraces).toUpper() + QStringLiteral(".jpg");
    m_attachments->save(photo);

    invoice.id = QUuid::createUuid();
    invoice.filename = QStringLiteral("Factura Humano.pdf");
    invoice.fileSize = 98304;
    invoice.contentType = QStringLiteral("com.adobe.pdf");
    invoice.storagePath = invoice.id.toString(QUuid::WithoutBraces).toUpper() + QStringLiteral(".pdf");
    invoice.attachedAt = first.date.addSecs(900);
    invoice.status = InsuranceInvoiceStatus::processed;
    invoice.linkedPatientId = maria.id;
    invoice.linkedVisitId = first.id;
    invoice.insurer = QStringLiteral("ARS Humano");
    invoice.insurerId = Insurer::humano;
    // The invoice holds its own copies of the name and member number, so the patient's fields must
    // be set before this point.
    invoice.patientName = maria.name;
    invoice.memberId = maria.memberId;
    invoice.serviceDate = first.date;
    invoice.amountClaimed = 2500.0;
    invoice.visitType = VisitType::consultation;
    invoice.updatedAt = invoice.attachedAt;
    m_invoices->save(invoice, false);

    // The stored patients carry the visit counts and dates the repositories derived.
    for (Patient *patient : {&maria, &jose, &lucia}) {
        // A patient that cannot be fetched keeps the values built above.
        if (auto stored = m_patients->fetch(patient->id))
            *patient = *stored;
    }
}

FixturePractice::~FixturePractice() = default;

Visit FixturePractice::addVisit(const Patient &patient, const QDateTime &date, VisitType type,
                                std::optional<Insurer> insurer, const RichText &notes)
{
    Visit visit;
    visit.id = QUuid::createUuid();
    visit.patientId = patient.id;
    visit.date = date;
    visit.visitType = type;
    visit.insurer = insurer;
    visit.richNotes = notes;
    visit.createdAt = date;
    visit.updatedAt = date;
    // Saved before it joins the list, so a save that throws leaves the list unchanged.
    m_visits->save(visit, false);
    visitsNewestFirst.append(visit);
    // Sorted again after each visit, so the order of the calls does not matter: visits added at 10
    // days, 3 days, 1 hour and 1 day back end as 1 hour, 1 day, 3 days, 10 days. Visits of the
    // same moment may come in either order, as std::sort is not stable.
    std::sort(visitsNewestFirst.begin(), visitsNewestFirst.end(),
              [](const Visit &a, const Visit &b) { return a.date > b.date; });
    return visit;
}

} // namespace mivra::test
