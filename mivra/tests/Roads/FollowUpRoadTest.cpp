// Follow-ups in the real main window: a reminder started from the patient's record, the record
// moved to another patient meanwhile (as a visit chosen in another window moves every window),
// a reminder created for the patient shown, and its card's actions menu in the history.
#include "RoadHarness.h"
#include "RoadScheme.h"

#include "Container/MivraContainer.h"
#include "Infrastructure/EventBus.h"
#include "Repositories/ClinicalTimelineRepository.h"
#include "TestSupport/FixturePractice.h"

#include <QQuickItem>
#include <QQuickWindow>

#include <gtest/gtest.h>

namespace mivra::test {
namespace {

class FollowUpRoadTest : public ::testing::TestWithParam<Scheme>
{
};

qsizetype storedFor(Road &road, const Patient &patient)
{
    return road.container().clinicalTimelineRepository().resolve()->fetchByPatientId(patient.id).size();
}

const Visit &visitOf(Road &road, const Patient &patient)
{
    for (const Visit &visit : road.practice().visitsNewestFirst) {
        if (visit.patientId == patient.id)
            return visit;
    }
    throw std::logic_error("the patient has no visit");
}

TEST_P(FollowUpRoadTest, ARemindersSheetBelongsToThePatientItWasOpenedFor)
{
    const Scheme scheme = GetParam();
    Road road({QString::fromLatin1(scheme.language), scheme.appearance, scheme.size});
    const Patient &maria = road.practice().maria;
    const Patient &jose = road.practice().jose;
    const qsizetype mariasBefore = storedFor(road, maria);
    const qsizetype josesBefore = storedFor(road, jose);

    ASSERT_TRUE(road.openRecordOf(maria.name));
    ASSERT_TRUE(road.clickText(Road::text("PatientHeader", "Reminder")));
    QQuickItem *reason = road.waitForItem(QStringLiteral("reminderReason"));
    ASSERT_NE(reason, nullptr) << "the new follow-up sheet never opened";
    road.click(reason);
    road.type(QStringLiteral("Control de tension"));
    road.shoot(QStringLiteral("followup-new-reminder"));

    // Another window chooses José's visit: María's sheet must not stay over his record.
    EventBus::shared().send(AppEvent::visitSelected(visitOf(road, jose)));
    ASSERT_TRUE(road.waitUntil([&] { return road.item(QStringLiteral("reminderReason")) == nullptr; }))
        << "María's sheet stayed open over José's record";
    ASSERT_TRUE(road.waitUntil([&] { return road.itemWithText(Road::text("PatientHeader", "Reminder")) != nullptr; }));
    road.shoot(QStringLiteral("followup-moved-to-jose"));
    EXPECT_EQ(storedFor(road, maria), mariasBefore);

    // José's own reminder, created from his record.
    ASSERT_TRUE(road.clickText(Road::text("PatientHeader", "Reminder")));
    reason = road.waitForItem(QStringLiteral("reminderReason"));
    ASSERT_NE(reason, nullptr);
    road.click(reason);
    road.type(QStringLiteral("Resultados"));
    road.click(road.waitForItem(QStringLiteral("createButton")));
    ASSERT_TRUE(road.waitUntil([&] { return storedFor(road, jose) == josesBefore + 1; }));
    EXPECT_EQ(storedFor(road, maria), mariasBefore);

    // The history from the record's rail, and the card's actions menu (held to the geometry rule
    // like every popover the road opens).
    QQuickItem *history = road.waitForItem(QStringLiteral("historyLink"));
    ASSERT_NE(history, nullptr);
    road.click(history);
    QQuickItem *badge = road.waitForItem(QStringLiteral("activeBadge"));
    ASSERT_NE(badge, nullptr);
    road.click(badge);
    ASSERT_NE(road.waitForItem(QStringLiteral("menuDeleteEntry")), nullptr);
    road.shoot(QStringLiteral("followup-actions-menu"));
    road.click(road.item(QStringLiteral("menuDeleteEntry")));
    ASSERT_TRUE(road.clickText(Road::text("Mivra", "Delete")));
    EXPECT_TRUE(road.waitUntil([&] { return storedFor(road, jose) == josesBefore; }));
}

// The list of a patient's claims names no patient: when another window moves this one to José,
// María's list closes rather than stay over his record.
TEST_P(FollowUpRoadTest, APatientsClaimsListClosesForAnotherPatient)
{
    const Scheme scheme = GetParam();
    Road road({QString::fromLatin1(scheme.language), scheme.appearance, scheme.size});
    ASSERT_TRUE(road.openRecordOf(road.practice().maria.name));
    ASSERT_TRUE(road.clickText(Road::text("InsuranceClaimsRailCard", "Insurance Claims")));
    ASSERT_NE(road.waitForItem(QStringLiteral("claimRow")), nullptr) << "María's claims never showed";
    road.shoot(QStringLiteral("patient-claims"));

    EventBus::shared().send(AppEvent::visitSelected(visitOf(road, road.practice().jose)));
    EXPECT_TRUE(road.waitUntil([&] { return road.item(QStringLiteral("claimRow")) == nullptr; }))
        << "María's claims stayed over José's record";
}

INSTANTIATE_TEST_SUITE_P(Schemes, FollowUpRoadTest, ::testing::ValuesIn(everyScheme()), schemeName);

} // namespace
} // namespace mivra::test
