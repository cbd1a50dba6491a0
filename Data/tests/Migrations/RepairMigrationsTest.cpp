/*
 * Checks the later migrations that repair data already in use: doctor codes, duplicate claims,
 * attachment owners, restored patient copies and the visit summary kept on each patient. Each test
 * builds the faulty rows just before the migration concerned, runs it and compares the result as
 * one joined string. Where a repair reports its work, a temporary Qt message handler collects the
 * log. The summary test also goes on writing after the migrations, because triggers then keep the
 * summary up to date.
 */
#include "TestSupport/MigrationTestSupport.h"

#include <SQLiteCpp/Database.h>

#include <QStringList>

#include <gtest/gtest.h>

using namespace mivra::test;

namespace {

// Lives at file level because a Qt message handler is a plain function pointer and cannot carry
// state of its own.
QStringList capturedLog;

// Keeps only messages of the database category, which may be null in the context. While it is
// installed, messages of other categories are dropped and not printed.
void captureDatabaseLog(QtMsgType, const QMessageLogContext &context, const QString &message)
{
    if (context.category && QLatin1String(context.category) == QLatin1String("com.mivra.app.database"))
        capturedLog << message;
}

} // namespace

// An empty object and an empty string both count as having no doctor codes, so those profiles take
// P, while the one that has D keeps it. The provider codes end up as an empty object in all three,
// including the profile where they were not copied.
TEST(RepairMigrationsTest, ProviderCodesBecomeDoctorCodesOnlyWhereThoseAreEmpty)
{
    auto db = openMemoryDatabase();
    const QString seed = QStringLiteral("2026-08-09-SeedDoctorCodesFromProviderCodes");
    migrateBefore(*db, seed);
    const QString profile = QStringLiteral(
        "INSERT INTO provider_profile (id, doctorName, specialty, identificationNumber, taxRegistryId, healthProviderName, "
        "insurerProviderCodesJSON, updatedAt, insurerDoctorCodesJSON) VALUES ('%1', 'Dra', 'Gyn', '1', '2', '3', '%2', 0, '%3');");
    exec(*db, profile.arg(QStringLiteral("keeps"), QStringLiteral("{\"senasa\":\"P\"}"), QStringLiteral("{\"senasa\":\"D\"}"))
                  + profile.arg(QStringLiteral("empty"), QStringLiteral("{\"senasa\":\"P\"}"), QStringLiteral("{}"))
                  + profile.arg(QStringLiteral("blank"), QStringLiteral("{\"senasa\":\"P\"}"), QString()));

    migrateThrough(*db, seed);

    EXPECT_EQ(scalar(*db, QStringLiteral("SELECT group_concat(id || '=' || insurerDoctorCodesJSON || insurerProviderCodesJSON, ' ') "
                                         "FROM (SELECT * FROM provider_profile ORDER BY id)")).toString(),
              QStringLiteral("blank={\"senasa\":\"P\"}{} empty={\"senasa\":\"P\"}{} keeps={\"senasa\":\"D\"}{}"));
}

TEST(RepairMigrationsTest, OneGeneratedClaimPerVisitAndAttachmentsFollowTheirVisit)
{
    auto db = openMemoryDatabase();
    migrateBefore(*db, QStringLiteral("2026-08-25-EnforceOneGeneratedClaimPerVisit"));
    // %2 stands without quotes so that the form data can be NULL, which is what sets an uploaded
    // invoice apart from a generated claim here.
    const QString invoice = QStringLiteral(
        "INSERT INTO insurance_invoices (id, filename, fileSize, contentType, storagePath, attachedAt, status, linkedVisitId, "
        "formDataJSON, updatedAt) VALUES ('%1', 'f', 1, 't', 'p', 0, 's', 'v', %2, '%3');");
    exec(*db, QStringLiteral(
             "INSERT INTO patientRecord (id, name, createdAt, updatedAt, visitCount) VALUES ('p', 'Ana', 0, 0, 1);"
             "INSERT INTO patientRecord (id, name, createdAt, updatedAt, visitCount) VALUES ('q', 'Luis', 0, 0, 0);"
             "INSERT INTO visitRecord (id, patientId, date, notes, createdAt, updatedAt) VALUES ('v', 'p', 0, '', 0, 0);")
                  + invoice.arg(QStringLiteral("ten"), QStringLiteral("'{}'"), QStringLiteral("2026-08-01 10:00:00.000"))
                  + invoice.arg(QStringLiteral("eleven"), QStringLiteral("'{}'"), QStringLiteral("2026-08-01 11:00:00.000"))
                  + invoice.arg(QStringLiteral("plain"), QStringLiteral("NULL"), QStringLiteral("2026-08-02 11:00:00.000")));

    migrateThrough(*db, QStringLiteral("2026-08-25-EnforceOneGeneratedClaimPerVisit"));
    // Of the two invoices with form data, the one updated at 11:00 keeps the visit and the 10:00
    // one loses it. plain has no form data, so it stays linked although it is the newest of the
    // three.
    EXPECT_EQ(scalar(*db, QStringLiteral("SELECT group_concat(id) FROM (SELECT id FROM insurance_invoices "
                                         "WHERE linkedVisitId = 'v' ORDER BY id)")).toString(),
              QStringLiteral("eleven,plain"));

    // Continues on the same database: the entries already recorded are skipped, and the rest run
    // up to the one before the repair.
    migrateBefore(*db, QStringLiteral("2026-09-01-RepairVisitAttachmentPatientIds"));
    // Three rows, one for each situation: no patient, the wrong patient, and a visit that does not
    // exist. The last can only be inserted with foreign keys switched off.
    exec(*db, QStringLiteral(
        "INSERT INTO visit_attachments (id, visitId, filename, fileSize, contentType, createdAt, storagePath, patientId) "
        "VALUES ('blank', 'v', 'f', 1, 't', 0, 's', ''), ('wrong', 'v', 'f', 1, 't', 0, 's', 'q');"
        "PRAGMA foreign_keys = OFF;"
        "INSERT INTO visit_attachments (id, visitId, filename, fileSize, contentType, createdAt, storagePath, patientId) "
        "VALUES ('orphan', 'gone', 'f', 1, 't', 0, 's', 'q')"));
    // The body alone: the migrator's foreign-key check would refuse the orphan row anyway.
    runBody(*db, QStringLiteral("2026-09-01-RepairVisitAttachmentPatientIds"));
    // The first two take patient p from visit v. The orphan has no visit to take one from, so it
    // keeps q.
    EXPECT_EQ(scalar(*db, QStringLiteral("SELECT group_concat(id || ':' || patientId) FROM "
                                         "(SELECT * FROM visit_attachments ORDER BY id)")).toString(),
              QStringLiteral("blank:p,orphan:q,wrong:p"));
}

// The two patients agree in name and creation time and share one visit, which marks them as copies
// of the same person. a1 and a2 are equal in date and notes, while b1 and c2 each exist on one
// side only.
TEST(RepairMigrationsTest, RestoredDuplicatesAreMergedAndTheRepairIsLogged)
{
    auto db = openMemoryDatabase();
    migrateBefore(*db, QStringLiteral("2026-09-05-ReconcileRestoredPatientIdentities"));
    exec(*db, QStringLiteral(
        "INSERT INTO patientRecord (id, name, createdAt, updatedAt, visitCount) VALUES "
        "('a', 'Ana', '2026-01-01 09:00:00.000', 0, 2), ('b', 'Ana', '2026-01-01 09:00:00.000', 0, 2);"
        "INSERT INTO visitRecord (id, patientId, date, notes, createdAt, updatedAt, visitType) VALUES "
        "('a1', 'a', '2026-01-10 10:00:00.000', 'A', '2026-01-10 10:00:00.000', 0, 'consultation'),"
        "('b1', 'a', '2026-01-20 10:00:00.000', 'B', '2026-01-20 10:00:00.000', 0, 'consultation'),"
        "('a2', 'b', '2026-01-10 10:00:00.000', 'A', '2026-01-10 10:00:00.000', 0, 'consultation'),"
        "('c2', 'b', '2026-01-30 10:00:00.000', 'C', '2026-01-30 10:00:00.000', 0, 'consultation')"));

    // The list outlives a single test, so messages from an earlier run would spoil the exact
    // comparison below.
    capturedLog.clear();
    const QtMessageHandler previous = qInstallMessageHandler(captureDatabaseLog);
    migrateAll(*db);
    qInstallMessageHandler(previous);

    // a survives with a1, b1 and the moved c2. Its count is 3, not the 2 + 2 stored before,
    // because a2 was a duplicate.
    EXPECT_EQ(scalar(*db, QStringLiteral("SELECT id || '|' || visitCount FROM patientRecord")).toString(), QStringLiteral("a|3"));
    EXPECT_EQ(scalar(*db, QStringLiteral("SELECT group_concat(id) FROM (SELECT id FROM visitRecord ORDER BY id)")).toString(),
              QStringLiteral("a1,b1,c2"));
    // Compares the whole list, so a second message in the database category during the run would
    // fail the test too.
    EXPECT_EQ(capturedLog,
              QStringList{QStringLiteral("Patient repair merged 1 active aliases, removed 1 duplicate visits, moved 1 distinct "
                                         "visits, removed 0 empty aliases, and reassigned 0 recordings")});
}

// The summary consists of the visit count, the last date, and the latest type and insurer. The
// test first checks that stale values are replaced, then that each later write to visits or
// patients leaves the summary matching the visits.
TEST(RepairMigrationsTest, PatientVisitSummaryIsFilledAndThenFollowsEveryWrite)
{
    auto db = openMemoryDatabase();
    migrateBefore(*db, QStringLiteral("2026-12-13-PatientVisitSummaryFollowsVisits"));
    // A stale copy from before: the newest visit names no insurer; two share the newest date.
    exec(*db, QStringLiteral(
        "INSERT INTO patientRecord (id, name, createdAt, updatedAt, visitCount, mostRecentInsurer) VALUES "
        "('p', 'Ana', 0, 'stamp', 9, 'arsFuturo'), ('q', 'Beto', 0, 'stamp', 0, NULL);"
        "INSERT INTO visitRecord (id, patientId, date, notes, createdAt, updatedAt, visitType, insurer) VALUES "
        "('v1', 'p', '2026-01-10 10:00:00.000', '', 0, 0, 'consultation', 'humano'),"
        "('v2', 'p', '2026-01-20 10:00:00.000', '', 0, 0, 'outpatientProcedure', NULL),"
        "('v3', 'p', '2026-01-20 10:00:00.000', '', 0, 0, 'emergency', NULL)"));
    // Missing values are shown as a dash, since one NULL would otherwise make the whole joined
    // text NULL.
    const auto summary = [&](const char *patient) {
        return scalar(*db, QStringLiteral("SELECT visitCount || '|' || ifnull(lastVisitDate, '-') || '|' || "
                                          "ifnull(mostRecentVisitType, '-') || '|' || ifnull(mostRecentInsurer, '-') "
                                          "FROM patientRecord WHERE id = '%1'").arg(QLatin1String(patient)))
            .toString();
    };

    // Runs to the end of the list and not just through the summary migration, so the writes below
    // meet the triggers in their final form.
    migrateAll(*db);
    // Type and insurer can come from different visits. v3 wins the shared newest date and gives
    // emergency, but neither it nor v2 names an insurer, so humano comes from the older v1. The
    // stale count of 9 becomes 3.
    EXPECT_EQ(summary("p"), QStringLiteral("3|2026-01-20 10:00:00.000|emergency|humano"));
    EXPECT_EQ(summary("q"), QStringLiteral("0|-|-|-"));

    // A statement with the summaries expected for patients p and q once it has run.
    struct Write {
        const char *sql;
        const char *p;
        const char *q;
    };
    // The writes build on one another, so their order matters. Moving v3 to q has to refresh both
    // patients: p drops to 2 visits and q rises to 1. Deleting v2 then leaves p with v1 alone,
    // which brings back its date, its type and the insurer humano.
    const Write writes[] = {
        {"UPDATE visitRecord SET insurer = 'senasa' WHERE id = 'v2'", "3|2026-01-20 10:00:00.000|emergency|senasa", "0|-|-|-"},
        {"UPDATE visitRecord SET patientId = 'q' WHERE id = 'v3'", "2|2026-01-20 10:00:00.000|outpatientProcedure|senasa",
         "1|2026-01-20 10:00:00.000|emergency|-"},
        {"DELETE FROM visitRecord WHERE id = 'v2'", "1|2026-01-10 10:00:00.000|consultation|humano",
         "1|2026-01-20 10:00:00.000|emergency|-"},
        // A patient write that carries its own copy gets the one of its visits.
        {"UPDATE patientRecord SET visitCount = 5, mostRecentInsurer = 'senasa', name = 'Ana P.' WHERE id = 'p'",
         "1|2026-01-10 10:00:00.000|consultation|humano", "1|2026-01-20 10:00:00.000|emergency|-"},
        {"INSERT INTO visitRecord (id, patientId, date, notes, createdAt, updatedAt, visitType, insurer) VALUES "
         "('v4', 'q', '2026-02-01 10:00:00.000', '', 0, 0, 'consultation', 'mapfreSalud')",
         "1|2026-01-10 10:00:00.000|consultation|humano", "2|2026-02-01 10:00:00.000|consultation|mapfreSalud"},
    };
    for (const Write &write : writes) {
        exec(*db, QString::fromUtf8(write.sql));
        // Both patients are checked after every write, so a change that reaches the wrong one is
        // caught as well.
        EXPECT_EQ(summary("p"), QLatin1String(write.p)) << write.sql;
        EXPECT_EQ(summary("q"), QLatin1String(write.q)) << write.sql;
    }
    // The database never stamps the patient's update time: the repositories decide that.
    EXPECT_EQ(scalar(*db, QStringLiteral("SELECT group_concat(updatedAt) FROM patientRecord")).toString(),
              QStringLiteral("stamp,stamp"));
    // A new patient cannot bring a summary along either: the count of 4 and the date are replaced,
    // because no visit belongs to r yet.
    exec(*db, QStringLiteral("INSERT INTO patientRecord (id, name, createdAt, updatedAt, visitCount, lastVisitDate) "
                             "VALUES ('r', 'Carla', 0, 0, 4, '2026-03-01 10:00:00.000')"));
    EXPECT_EQ(summary("r"), QStringLiteral("0|-|-|-"));
}
