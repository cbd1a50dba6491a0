/*
 * Checks how two patients of the same name who both have visits are merged when they share an
 * identical visit. The fixture supplies the two patients; each test adds visits and details, runs
 * the static reconcile() on the database and reads the outcome back with SQL. The parameterized
 * suite takes a pair that would merge and changes one condition at a time, expecting an empty
 * Result. Together the tests pin down who survives, what moves to the survivor and which
 * differences forbid a merge.
 */
#include "TestSupport/MigrationTestSupport.h"
#include "PracticeRows.h"

#include "Sync/RestoredActivePatientIdentityReconciler.h"

#include <SQLiteCpp/Database.h>

#include <gtest/gtest.h>

using namespace mivra;
using namespace mivra::test;

namespace {

using Result = RestoredActivePatientIdentityReconciler::Result;

// The ids differ in the last digit only, so `first` sorts before `second`. That matters when both
// have equally many visits: in the first test below each has two, and `first` survives.
const QString first = QStringLiteral("00000000-0000-0000-0000-00000000000a");
const QString second = QStringLiteral("00000000-0000-0000-0000-00000000000b");

class RestoredActivePatientIdentityReconcilerTest : public ::testing::Test
{
protected:
    // Both patients get the same name and the same default timestamps. Neither has a visit yet, so
    // each test must add the shared one itself.
    void SetUp() override
    {
        db = openMigratedDatabase();
        insertPatient(*db, first, QStringLiteral("Ana Pérez"));
        insertPatient(*db, second, QStringLiteral("Ana Pérez"));
    }

    // Joining columns with || gives NULL as soon as one of them is NULL, so a comparison of such a
    // joined text also fails when a single column was left unset.
    QString text(const QString &sql) { return scalar(*db, sql).toString(); }
    int count(const QString &sql) { return scalar(*db, sql).toInt(); }

    std::unique_ptr<SQLite::Database> db;
};

} // namespace

TEST_F(RestoredActivePatientIdentityReconcilerTest, MergesCopiesThatShareAVisit)
{
    // first: A and B; second: a copy of A (later update) and C.
    insertVisit(*db, QStringLiteral("a1"), first, QStringLiteral("2026-01-10 10:00:00.000"), QStringLiteral("A"),
                QStringLiteral("senasa"));
    insertVisit(*db, QStringLiteral("b1"), first, QStringLiteral("2026-01-20 10:00:00.000"), QStringLiteral("B"));
    // Equal to a1 in date, notes, insurer and type, which makes it the shared visit. Only its id,
    // patient and updatedAt differ.
    insertVisit(*db, QStringLiteral("a2"), second, QStringLiteral("2026-01-10 10:00:00.000"), QStringLiteral("A"),
                QStringLiteral("senasa"), QStringLiteral("2026-03-05 08:00:00.000"));
    // No counterpart under `first`, so this visit must move to the survivor rather than be
    // deleted.
    insertVisit(*db, QStringLiteral("c2"), second, QStringLiteral("2026-01-05 10:00:00.000"), QStringLiteral("C"));
    // One row in each dependent table points at the copy a2, at the second patient or at both, so
    // that a reference left behind would show. The phone exists only on the patient that
    // disappears and has to be carried over.
    exec(*db, QStringLiteral(
        "INSERT INTO visit_attachments (id, visitId, filename, fileSize, contentType, createdAt, storagePath, patientId) "
        "VALUES ('att', 'a2', 'f.jpg', 1, 'public.jpeg', 0, 'p', '%1');"
        "INSERT INTO visit_revisions (id, visitId, date, richNotes, createdAt, changeType) VALUES ('rev', 'a2', 0, '', 0, 'edit');"
        "INSERT INTO action_items (id, kind, status, patientId, visitId, targetType, targetId, dueAt, createdAt, updatedAt) "
        "VALUES ('act', 'k', 'open', '%1', 'a2', 'visit', 'a2', 0, 0, 0);"
        "INSERT INTO clinicalTimeline (id, patientId, type, referenceDate, createdAt, updatedAt) VALUES ('t', '%1', 'follow_up', 0, 0, 0);"
        "UPDATE patientRecord SET phone = '809-555-0101' WHERE id = '%1'").arg(second));
    insertRecording(*db, QStringLiteral("rec"), second, QStringLiteral("visit"), QStringLiteral("a2"));
    insertInvoice(*db, QStringLiteral("inv"), QStringLiteral("a2"), true, QStringLiteral("2026-03-01 00:00:00.000"), second);

    // One patient and one duplicate visit (a2) go. The last number is 1 here, where c2 has to be
    // carried over, and 0 in the tests whose losing patient has only the duplicate.
    EXPECT_EQ(RestoredActivePatientIdentityReconciler::reconcile(*db), (Result{1, 1, 1}));

    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM patientRecord")), 1);
    // The inner query sorts first, so that group_concat joins the ids in a fixed order.
    EXPECT_EQ(text(QStringLiteral("SELECT group_concat(id) FROM (SELECT id FROM visitRecord WHERE patientId = '%1' ORDER BY id)").arg(first)),
              QStringLiteral("a1,b1,c2"));
    // The summary is worked out anew from a1, b1 and c2: three visits, the latest being b1 on 20
    // January. b1 has no insurer, so "senasa" comes from the older visit a1.
    EXPECT_EQ(text(QStringLiteral("SELECT visitCount || '|' || lastVisitDate || '|' || mostRecentVisitType || '|' || "
                                  "mostRecentInsurer || '|' || phone FROM patientRecord")),
              QStringLiteral("3|2026-01-20 10:00:00.000|consultation|senasa|809-555-0101"));
    // Timestamps of this fixed width sort as text in time order, so a string comparison is enough
    // to show that the merge touched the patient.
    EXPECT_GT(text(QStringLiteral("SELECT updatedAt FROM patientRecord")), QStringLiteral("2026-01-01 09:00:00.000"));
    // The twin takes the later update time of its deleted copy, and everything that pointed at
    // the copy now points at the twin and the survivor.
    EXPECT_EQ(text(QStringLiteral("SELECT updatedAt FROM visitRecord WHERE id = 'a1'")), QStringLiteral("2026-03-05 08:00:00.000"));
    EXPECT_EQ(text(QStringLiteral("SELECT visitId || '|' || patientId FROM visit_attachments")), QStringLiteral("a1|") + first);
    EXPECT_EQ(text(QStringLiteral("SELECT visitId FROM visit_revisions")), QStringLiteral("a1"));
    EXPECT_EQ(text(QStringLiteral("SELECT visitId || '|' || targetId || '|' || patientId FROM action_items")),
              QStringLiteral("a1|a1|") + first);
    EXPECT_EQ(text(QStringLiteral("SELECT targetId || '|' || patientId FROM recordings")), QStringLiteral("a1|") + first);
    EXPECT_EQ(text(QStringLiteral("SELECT linkedVisitId || '|' || linkedPatientId FROM insurance_invoices")),
              QStringLiteral("a1|") + first);
    EXPECT_EQ(text(QStringLiteral("SELECT patientId FROM clinicalTimeline")), first);

    // A second run finds nothing left to do, so reconciling repeatedly is harmless to the counts.
    EXPECT_EQ(RestoredActivePatientIdentityReconciler::reconcile(*db), Result{});
}

// The number of visits outranks the order of ids: `second` has two visits against one, so a1 is
// the copy that goes and a2 the one that stays.
TEST_F(RestoredActivePatientIdentityReconcilerTest, PatientWithMoreVisitsSurvivesEvenWithTheLargerId)
{
    insertVisit(*db, QStringLiteral("a1"), first, QStringLiteral("2026-01-10 10:00:00.000"), QStringLiteral("A"));
    insertVisit(*db, QStringLiteral("a2"), second, QStringLiteral("2026-01-10 10:00:00.000"), QStringLiteral("A"));
    insertVisit(*db, QStringLiteral("b2"), second, QStringLiteral("2026-01-11 10:00:00.000"), QStringLiteral("B"));

    EXPECT_EQ(RestoredActivePatientIdentityReconciler::reconcile(*db), (Result{1, 1, 0}));
    EXPECT_EQ(text(QStringLiteral("SELECT id FROM patientRecord")), second);
    // The older alias copy leaves the twin's update time alone.
    EXPECT_EQ(text(QStringLiteral("SELECT updatedAt FROM visitRecord WHERE id = 'a2'")), QStringLiteral("2026-02-01 10:00:00.000"));
}

// One variation of the mergeable pair: `what` names it in failure messages, and `sql` is run after
// both shared visits exist.
struct Unmerged {
    const char *what;
    const char *sql; // %1 first patient, %2 second patient
};

// GoogleTest finds this overload through the type's namespace and prints the case's name instead
// of the struct's raw bytes.
void PrintTo(const Unmerged &pair, std::ostream *os)
{
    *os << pair.what;
}

// TEST_P needs a fixture that also carries a parameter, so the interface is added to the existing
// fixture and its two patients are reused.
class RestoredActivePatientIdentityReconcilerUnmergedTest
    : public RestoredActivePatientIdentityReconcilerTest,
      public ::testing::WithParamInterface<Unmerged>
{
};

// Without the extra SQL the two patients share visit A and would merge, so an empty Result can be
// put down to the one change made by the case.
TEST_P(RestoredActivePatientIdentityReconcilerUnmergedTest, LeavesThePairAlone)
{
    insertVisit(*db, QStringLiteral("a1"), first, QStringLiteral("2026-01-10 10:00:00.000"), QStringLiteral("A"));
    insertVisit(*db, QStringLiteral("a2"), second, QStringLiteral("2026-01-10 10:00:00.000"), QStringLiteral("A"));
    exec(*db, QString::fromUtf8(GetParam().sql).arg(first, second));

    EXPECT_EQ(RestoredActivePatientIdentityReconciler::reconcile(*db), Result{}) << GetParam().what;
    // At least two rather than exactly two, since the case with a third patient leaves three.
    EXPECT_GE(count(QStringLiteral("SELECT COUNT(*) FROM patientRecord")), 2);
}

// The comparisons are exact: '1' and '1 ' are different phones, and a change of case makes a
// different visit type. Unreadable insurance JSON blocks the merge instead of counting as empty. A
// third patient with the same visit makes the group ambiguous, and blank names never identify
// anyone, even though the last update gives both patients the same one.
INSTANTIATE_TEST_SUITE_P(
    Cases, RestoredActivePatientIdentityReconcilerUnmergedTest,
    ::testing::Values(
        Unmerged{"different phones", "UPDATE patientRecord SET phone = CASE id WHEN '%1' THEN '1' ELSE '2' END"},
        Unmerged{"phones differing by a space", "UPDATE patientRecord SET phone = CASE id WHEN '%1' THEN '1' ELSE '1 ' END"},
        Unmerged{"different birth dates",
                 "UPDATE patientRecord SET birthDate = CASE id WHEN '%1' THEN '1980-01-01 00:00:00.000' ELSE '1981-01-01 00:00:00.000' END"},
        Unmerged{"same insurer, other member number",
                 "UPDATE patientRecord SET insuranceDefaultsJSON = CASE id WHEN '%1' THEN '{\"senasa\":\"1\"}' ELSE '{\"senasa\":\"2\"}' END"},
        Unmerged{"unreadable insurance defaults", "UPDATE patientRecord SET insuranceDefaultsJSON = 'not json' WHERE id = '%2'"},
        Unmerged{"notes differ by a trailing space", "UPDATE visitRecord SET notes = 'A ' WHERE id = 'a2'"},
        Unmerged{"visit types differ in case", "UPDATE visitRecord SET visitType = 'Consultation' WHERE id = 'a2'"},
        Unmerged{"a third active patient of the same name",
                 "INSERT INTO patientRecord (id, name, createdAt, updatedAt, visitCount) "
                 "VALUES ('00000000-0000-0000-0000-00000000000c', 'Ana Pérez', '2026-01-01 09:00:00.000', 0, 0);"
                 "INSERT INTO visitRecord (id, patientId, date, notes, createdAt, updatedAt, visitType) "
                 "VALUES ('a3', '00000000-0000-0000-0000-00000000000c', '2026-01-10 10:00:00.000', 'A', "
                 "'2026-01-10 10:00:00.000', 0, 'consultation')"},
        Unmerged{"a name of blanks", "UPDATE patientRecord SET name = '   '"}));

// Details that don't contradict each other are combined. The insurer keys differ here, so both
// stay; the same key with two numbers is a conflict in the cases above. The insurer of two spaces
// on a2 counts as none, otherwise it wouldn't match a1 and there would be no shared visit.
TEST_F(RestoredActivePatientIdentityReconcilerTest, FieldsAndInsuranceDefaultsAreUnited)
{
    insertVisit(*db, QStringLiteral("a1"), first, QStringLiteral("2026-01-10 10:00:00.000"), QStringLiteral("A"));
    insertVisit(*db, QStringLiteral("a2"), second, QStringLiteral("2026-01-10 10:00:00.000"), QStringLiteral("A"),
                QStringLiteral("  "));
    exec(*db, QStringLiteral(
        "UPDATE patientRecord SET insuranceDefaultsJSON = '{\"senasa\":\"1\"}', email = '   ' WHERE id = '%1';"
        "UPDATE patientRecord SET insuranceDefaultsJSON = '{\"arsPrimera\":\"9\"}', mobile = '829-555-0100' WHERE id = '%2'")
                  .arg(first, second));

    EXPECT_EQ(RestoredActivePatientIdentityReconciler::reconcile(*db), (Result{1, 1, 0}));
    // The merged object is compared as text, so its keys must come out in alphabetical order and
    // without spaces.
    EXPECT_EQ(text(QStringLiteral("SELECT insuranceDefaultsJSON FROM patientRecord")),
              QStringLiteral("{\"arsPrimera\":\"9\",\"senasa\":\"1\"}"));
    EXPECT_EQ(text(QStringLiteral("SELECT mobile FROM patientRecord")), QStringLiteral("829-555-0100"));
    // The email was blank on one side and unset on the other. The result must be NULL, not the
    // leftover spaces.
    EXPECT_FALSE(scalar(*db, QStringLiteral("SELECT email FROM patientRecord")).isValid());
}
