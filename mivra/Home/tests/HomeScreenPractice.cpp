/*
 * Fills a fixture practice's database with follow-ups, an invoice awaiting review and a doctor's
 * profile, then builds the home screens over it for tests. The data is saved before the screens
 * are created, and their repositories use the same pool, so they can read it from the start. The
 * screens' clock is held at the practice's own moment, which keeps the due days fixed whenever the
 * test runs.
 */
#include "HomeScreenPractice.h"

#include "Clinical/ClinicalTimelineProviderRegistry.h"
#include "Clinical/ClinicalTimelineServiceDefault.h"
#include "Clinical/VisitServiceDefault.h"
#include "Infrastructure/EventBus.h"
#include "Repositories/ClinicalTimelineRepositorySQLite.h"
#include "Repositories/InsuranceInvoiceRepositorySQLite.h"
#include "Repositories/PatientRepositorySQLite.h"
#include "Repositories/ProviderProfileRepositorySQLite.h"
#include "Repositories/VisitRepositorySQLite.h"
#include "Repositories/VisitRevisionRepositorySQLite.h"

namespace mivra::test {

namespace {

// A negative dueInDays puts the target date in the past, which makes the follow-up overdue.
ClinicalTimeline reminder(const Patient &patient, const QDateTime &now, int dueInDays, const QString &note)
{
    ClinicalTimeline timeline;
    timeline.id = QUuid::createUuid();
    timeline.patientId = patient.id;
    timeline.type = QStringLiteral("follow_up");
    timeline.referenceDate = now.addDays(-14);
    timeline.targetDate = now.addDays(dueInDays);
    timeline.createdAt = now.addDays(-14);
    timeline.updatedAt = timeline.createdAt;
    timeline.note = note;
    return timeline;
}

} // namespace

HomeScreenPractice::HomeScreenPractice()
{
    // The static's initializer runs once per process, so building several of these objects
    // registers the providers in the shared registry a single time.
    static const bool providers = [] {
        ClinicalTimelineProviderRegistry::shared().registerDefaultProviders();
        return true;
    }();
    Q_UNUSED(providers);
    const auto pool = practice.pool();
    const QDateTime now = practice.now();
    auto timelines = std::make_shared<ClinicalTimelineRepositorySQLite>(pool);
    // By the bounds of ScheduleText::urgency, -2 is overdue, 0 and 4 are this week, 21 is this
    // month and 45 next month; none reaches the 60 days of coming up.
    timelines->save(reminder(practice.jose, now, -2, QStringLiteral("Resultados de tomografía")));
    timelines->save(reminder(practice.maria, now, 0, QStringLiteral("Control de presión")));
    timelines->save(reminder(practice.lucia, now, 4, QStringLiteral("Llamar para cita")));
    timelines->save(reminder(practice.maria, now, 21, QStringLiteral("Analítica de control")));
    timelines->save(reminder(practice.jose, now, 45, QStringLiteral("Revisión postquirúrgica")));

    // A copy under a new id is saved as a separate invoice beside the fixture's own, linked to the
    // newest visit.
    InsuranceInvoice pending = practice.invoice;
    pending.id = QUuid::createUuid();
    pending.status = InsuranceInvoiceStatus::needsReview;
    pending.linkedVisitId = practice.visitsNewestFirst.front().id;
    practice.invoices().save(pending, false);

    ProviderProfile profile;
    profile.id = QUuid::createUuid();
    profile.doctorName = QStringLiteral("Dra. Carmen Peña");
    profile.updatedAt = now;
    auto profiles = std::make_shared<ProviderProfileRepositorySQLite>(pool);
    profiles->save(profile, false);

    auto visits = std::make_shared<VisitRepositorySQLite>(pool);
    auto patients = std::make_shared<PatientRepositorySQLite>(pool);
    // The clock captures `now` by value because it is called after this constructor has returned.
    screens = std::make_unique<HomeScreens>(HomeScreens::Services{
        visits,
        patients,
        std::make_shared<InsuranceInvoiceRepositorySQLite>(pool),
        profiles,
        std::make_shared<ClinicalTimelineServiceDefault>(timelines),
        std::make_shared<VisitServiceDefault>(visits, std::make_shared<VisitRevisionRepositorySQLite>(pool), patients),
        &EventBus::shared(),
        [now] { return now; },
    });
}

HomeScreenPractice::~HomeScreenPractice() = default;

} // namespace mivra::test
