/*
 * Checks the removal of empty duplicates: patients without visits or data of their own who share a
 * name with one patient who has visits. Each test starts from a small database, runs the static
 * reconcile() and looks at the returned counts and the remaining rows. The parameterized suite
 * adds a single detail or reference to the duplicate and expects it to stay. The last test covers
 * names and groups from which no owner can be determined.
 */
#include "TestSupport/MigrationTestSupport.h"
#include "PracticeRows.h"

#include "Sync/RestoredPatientIdentityReconciler.h"

#include <SQLiteCpp/Database.h>

#include <QDateTime>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace mivra;
using namespace mivra::test;

namespace {

const QString survivor = QStringLiteral("00000000-0000-0000-0000-00000000000a");
const QString alias = QStringLiteral("00000000-0000-0000-0000-00000000000b");
const QString secondAlias = QStringLiteral("00000000-0000-0000-0000-00000000000c");

// The smallest case that gets reconciled: `survivor` has one visit and `alias` has the same name
// and nothing else. Tests add to it whatever should change the outcome.
std::unique_ptr<SQLite::Database> restoredPractice()
{
    auto db = openMigratedDatabase();
    insertPatient(*db, survivor, QStringLiteral("Ana Pérez"));
    insertVisit(*db, QStringLiteral("v1"), survivor, QStringLiteral("2026-02-01 10:00:00.000"));
    insertPatient(*db, alias, QStringLiteral("Ana Pérez"));
    return db;
}

int patientCount(SQLite::Database &db)
{
    return scalar(db, QStringLiteral("SELECT COUNT(*) FROM patientRecord")).toInt();
}

} // namespace

// Recordings without a target don't keep an alias alive; they move to the survivor. Two aliases
// and 2 + 1 recordings give the expected Result{2, 3}.
TEST(RestoredPatientIdentityReconcilerTest, EmptyAliasesGoAndTheirLooseRecordingsMove)
{
    auto db = restoredPractice();
    insertPatient(*db, secondAlias, QStringLiteral("Ana Pérez"));
    insertRecording(*db, QStringLiteral("r1"), alias);
    insertRecording(*db, QStringLiteral("r2"), alias);
    insertRecording(*db, QStringLiteral("r3"), secondAlias);
    // Taken a second early, which leaves some slack for the lower bound on the new update time.
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-1);

    const auto result = RestoredPatientIdentityReconciler::reconcile(*db);

    EXPECT_EQ(result, (RestoredPatientIdentityReconciler::Result{2, 3}));
    EXPECT_EQ(patientCount(*db), 1);
    EXPECT_EQ(scalar(*db, QStringLiteral("SELECT COUNT(*) FROM recordings WHERE patientId = '%1'").arg(survivor)).toInt(), 3);
    QDateTime touched = QDateTime::fromString(
        scalar(*db, QStringLiteral("SELECT updatedAt FROM recordings WHERE id = 'r1'")).toString(),
        QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    // The parsed text carries no zone and is read as local time. This keeps the digits and
    // declares them UTC; without it the bounds below would be off by the machine's UTC offset.
    touched.setTimeZone(QTimeZone::utc());
    EXPECT_GE(touched, before);
    EXPECT_LE(touched, QDateTime::currentDateTimeUtc());
    EXPECT_EQ(RestoredPatientIdentityReconciler::reconcile(*db), RestoredPatientIdentityReconciler::Result{});
}

// One reason to keep the alias: `sql` gives it a detail or a row that refers to it, and `what`
// names the case in the output.
struct KeptAlias {
    const char *what;
    const char *sql; // %1 is the alias id, %2 the survivor's visit
};

void PrintTo(const KeptAlias &alias, std::ostream *os)
{
    *os << alias.what;
}

class RestoredPatientIdentityReconcilerKeepsTest : public ::testing::TestWithParam<KeptAlias>
{
};

// The alias from restoredPractice() would be removed as it stands, so its survival follows from
// the one statement run here.
TEST_P(RestoredPatientIdentityReconcilerKeepsTest, AliasWithDataOrReferencesStays)
{
    auto db = restoredPractice();
    exec(*db, QString::fromUtf8(GetParam().sql).arg(alias, QStringLiteral("v1")));

    EXPECT_EQ(RestoredPatientIdentityReconciler::reconcile(*db).patientsRemoved, 0) << GetParam().what;
    EXPECT_EQ(patientCount(*db), 2);
}

// The first three cases fill a column of the patient itself, the others add a row that points at
// it. The recording differs from the loose ones above by its target, the survivor's visit v1, and
// that is enough to keep the alias in place.
INSTANTIATE_TEST_SUITE_P(
    Cases, RestoredPatientIdentityReconcilerKeepsTest,
    ::testing::Values(
        KeptAlias{"phone", "UPDATE patientRecord SET phone = '809-555-0101' WHERE id = '%1'"},
        KeptAlias{"insurance defaults", "UPDATE patientRecord SET insuranceDefaultsJSON = '{\"senasa\":\"123\"}' WHERE id = '%1'"},
        KeptAlias{"birth date", "UPDATE patientRecord SET birthDate = '1980-05-01 00:00:00.000' WHERE id = '%1'"},
        KeptAlias{"targeted recording",
                  "INSERT INTO recordings (id, patientId, targetType, targetId, deviceId, status, startedAt, createdAt, updatedAt) "
                  "VALUES ('r', '%1', 'visit', '%2', 'd', 's', 0, 0, 0)"},
        KeptAlias{"follow-up",
                  "INSERT INTO clinicalTimeline (id, patientId, type, referenceDate, createdAt, updatedAt) "
                  "VALUES ('t', '%1', 'follow_up', 0, 0, 0)"},
        KeptAlias{"action item",
                  "INSERT INTO action_items (id, kind, status, patientId, dueAt, createdAt, updatedAt) "
                  "VALUES ('a', 'followUpCall', 'open', '%1', 0, 0, 0)"},
        KeptAlias{"linked invoice",
                  "INSERT INTO insurance_invoices (id, filename, fileSize, contentType, storagePath, attachedAt, status, "
                  "linkedPatientId, updatedAt) VALUES ('i', 'f', 1, 't', 'p', 0, 's', '%1', 0)"}));

TEST(RestoredPatientIdentityReconcilerTest, BlankNamesAndGroupsWithTwoActivePatientsAreLeftAlone)
{
    // Same shape as restoredPractice() except for the name: three spaces on both sides are equal
    // text but don't count as a match.
    auto blank = openMigratedDatabase();
    insertPatient(*blank, survivor, QStringLiteral("   "));
    insertVisit(*blank, QStringLiteral("v1"), survivor, QStringLiteral("2026-02-01 10:00:00.000"));
    insertPatient(*blank, alias, QStringLiteral("   "));
    EXPECT_EQ(RestoredPatientIdentityReconciler::reconcile(*blank).patientsRemoved, 0);

    // Two patients of this name now have visits, so the empty alias could belong to either.
    // Nothing is removed and all three rows remain.
    auto twoActive = restoredPractice();
    insertPatient(*twoActive, secondAlias, QStringLiteral("Ana Pérez"));
    insertVisit(*twoActive, QStringLiteral("v2"), secondAlias, QStringLiteral("2026-02-02 10:00:00.000"));
    EXPECT_EQ(RestoredPatientIdentityReconciler::reconcile(*twoActive).patientsRemoved, 0);
    EXPECT_EQ(patientCount(*twoActive), 3);
}
