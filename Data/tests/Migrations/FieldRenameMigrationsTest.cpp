/*
 * Checks the migrations that replace free text and row identifiers with fixed codes and rename the
 * columns holding them. Each test stops before a conversion, writes values in the old columns,
 * migrates and reads the new columns. The parameterised test covers the text mapping one value at
 * a time. The other two go on to a later migration on the same database, after writing values that
 * the later one has to convert.
 */
#include "TestSupport/MigrationTestSupport.h"

#include <SQLiteCpp/Database.h>

#include <gtest/gtest.h>

using namespace mivra::test;

namespace {

const QString visitCategoriesAsCode = QStringLiteral("2026-07-16-VisitCategoriesAsCode");

// One stored text with its expected results. Visits and invoices differ on unknown text: a visit
// falls back to consultation, while an invoice gets NULL.
struct TypeCase {
    const char *stored;
    const char *visitCode;   // what a visit holds afterwards
    const char *invoiceCode; // what an invoice holds afterwards; nullptr for NULL
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// TypeCase. Without it a failing case would be shown as raw bytes.
void PrintTo(const TypeCase &typeCase, std::ostream *os)
{
    *os << '"' << typeCase.stored << '"';
}

class VisitTypeCodesTest : public ::testing::TestWithParam<TypeCase>
{
};

} // namespace

TEST_P(VisitTypeCodesTest, StoredTextBecomesACode)
{
    auto db = openMemoryDatabase();
    migrateBefore(*db, visitCategoriesAsCode);
    // Every ?1 is replaced in the text itself, not bound, so the visit and the invoice get the
    // same value. A stored text containing a single quote would end the literal early and break
    // the statement.
    exec(*db, QStringLiteral(
        "INSERT INTO patientRecord (id, name, createdAt, updatedAt, visitCount) VALUES ('p', 'Ana', 0, 0, 1);"
        "INSERT INTO visitRecord (id, patientId, date, notes, createdAt, updatedAt, category) VALUES ('v', 'p', 0, '', 0, 0, ?1);"
        "INSERT INTO insurance_invoices (id, filename, fileSize, contentType, storagePath, attachedAt, status, serviceType, "
        "updatedAt) VALUES ('i', 'f', 1, 't', 'p', 0, 's', ?1, 0)").replace(QStringLiteral("?1"),
                                                                          QStringLiteral("'%1'").arg(QString::fromUtf8(GetParam().stored))));

    migrateThrough(*db, visitCategoriesAsCode);

    EXPECT_EQ(scalar(*db, QStringLiteral("SELECT visitType FROM visitRecord")).toString(), QString::fromUtf8(GetParam().visitCode));
    EXPECT_EQ(scalar(*db, QStringLiteral("SELECT mostRecentVisitType FROM patientRecord")).toString(),
              QString::fromUtf8(GetParam().visitCode));
    // Kept as a QVariant because NULL has to be told apart from text; toString would turn it into
    // an empty string.
    const QVariant invoice = scalar(*db, QStringLiteral("SELECT visitType FROM insurance_invoices"));
    if (GetParam().invoiceCode)
        EXPECT_EQ(invoice.toString(), QString::fromUtf8(GetParam().invoiceCode));
    else
        EXPECT_FALSE(invoice.isValid()) << invoice.toString().toStdString();
}

// For the unknown texts only the invoice column proves that nothing matched. CONSULTA gives a
// visit consultation either way, but an invoice would hold that code too if case were ignored.
INSTANTIATE_TEST_SUITE_P(
    Mapping, VisitTypeCodesTest,
    ::testing::Values(TypeCase{"Consulta", "consultation", "consultation"},
                      TypeCase{"Consultation", "consultation", "consultation"},
                      TypeCase{"consultation", "consultation", "consultation"},
                      TypeCase{"Procedimiento Ambulatorio", "outpatientProcedure", "outpatientProcedure"},
                      TypeCase{"Outpatient Procedure", "outpatientProcedure", "outpatientProcedure"},
                      TypeCase{"Emergencia", "emergency", "emergency"},
                      TypeCase{"Emergency", "emergency", "emergency"},
                      // Exact comparison: no case folding, no trimming.
                      TypeCase{"CONSULTA", "consultation", nullptr},
                      TypeCase{" Emergencia", "consultation", nullptr},
                      TypeCase{"Control prenatal", "consultation", nullptr}));

// The patient's most recent type is a copy taken from the visits. v2 in February is newer than v1
// in January, so p gets outpatientProcedure, and q has no visits and gets NULL.
TEST(FieldRenameMigrationsTest, LatestVisitDecidesTheMostRecentTypeAndLaterRepairsKeepNull)
{
    auto db = openMemoryDatabase();
    migrateBefore(*db, visitCategoriesAsCode);
    exec(*db, QStringLiteral(
        "INSERT INTO patientRecord (id, name, createdAt, updatedAt, visitCount) VALUES ('p', 'Ana', 0, 0, 2);"
        "INSERT INTO patientRecord (id, name, createdAt, updatedAt, visitCount) VALUES ('q', 'Luis', 0, 0, 0);"
        "INSERT INTO visitRecord (id, patientId, date, notes, createdAt, updatedAt, category) "
        "VALUES ('v1', 'p', '2026-01-01 10:00:00.000', '', 0, 0, 'Emergencia');"
        "INSERT INTO visitRecord (id, patientId, date, notes, createdAt, updatedAt, category) "
        "VALUES ('v2', 'p', '2026-02-01 10:00:00.000', '', 0, 0, 'Procedimiento Ambulatorio')"));
    migrateThrough(*db, visitCategoriesAsCode);
    EXPECT_EQ(scalar(*db, QStringLiteral("SELECT mostRecentVisitType FROM patientRecord WHERE id = 'p'")).toString(),
              QStringLiteral("outpatientProcedure"));
    EXPECT_FALSE(scalar(*db, QStringLiteral("SELECT mostRecentVisitType FROM patientRecord WHERE id = 'q'")).isValid());

    // Legacy text written after the first conversion is turned into codes again; a patient whose
    // most recent type is NULL keeps it.
    exec(*db, QStringLiteral(
        "UPDATE visitRecord SET visitType = 'Emergencia' WHERE id = 'v2';"
        "INSERT INTO visitRecord (id, patientId, date, notes, createdAt, updatedAt, visitType) "
        "VALUES ('v3', 'q', '2026-03-01 10:00:00.000', '', 0, 0, 'Consulta')"));
    // v2 changes from Emergencia to emergency, and the copy on p moves with it from
    // outpatientProcedure. q now has a visit, v3, but its NULL is not filled in.
    migrateThrough(*db, QStringLiteral("2026-07-18-NormalizeLegacyVisitTypeText"));
    // The inner query sorts by id so that the joined text reads v1, v2, v3.
    EXPECT_EQ(scalar(*db, QStringLiteral("SELECT group_concat(visitType) FROM (SELECT visitType FROM visitRecord ORDER BY id)"))
                  .toString(),
              QStringLiteral("emergency,emergency,consultation"));
    EXPECT_EQ(scalar(*db, QStringLiteral("SELECT mostRecentVisitType FROM patientRecord WHERE id = 'p'")).toString(),
              QStringLiteral("emergency"));
    EXPECT_FALSE(scalar(*db, QStringLiteral("SELECT mostRecentVisitType FROM patientRecord WHERE id = 'q'")).isValid());
}

// The first migration drops the old row identifiers instead of translating them, and the second
// replaces one code by another. The insurer name on the invoice survives the first step and is
// only shortened by the second.
TEST(FieldRenameMigrationsTest, InsurerIdentifiersAreClearedThenTheCombinedCodeSplits)
{
    auto db = openMemoryDatabase();
    const QString insurerAsCode = QStringLiteral("2026-07-16-InsurerAsCode");
    migrateBefore(*db, insurerAsCode);
    exec(*db, QStringLiteral(
        "INSERT INTO patientRecord (id, name, createdAt, updatedAt, visitCount, mostRecentInsurerId) "
        "VALUES ('p', 'Ana', 0, 0, 1, 'row-id');"
        "INSERT INTO visitRecord (id, patientId, date, notes, createdAt, updatedAt, insurerId) VALUES ('v', 'p', 0, '', 0, 0, 'row-id');"
        "INSERT INTO insurance_invoices (id, filename, fileSize, contentType, storagePath, attachedAt, status, insurer, "
        "insurerId, updatedAt) VALUES ('i', 'f', 1, 't', 'p', 0, 's', 'ARS Primera / Humano', 'row-id', 0);"
        "INSERT INTO provider_profile (id, doctorName, specialty, identificationNumber, taxRegistryId, healthProviderName, "
        "insurerProviderCodesJSON, updatedAt, acceptedInsurerIdsJSON) VALUES ('d', 'Dra', 'Gyn', '1', '2', '3', "
        "'{\"row-id\":\"77\"}', 0, '[\"row-id\"]')"));
    migrateThrough(*db, insurerAsCode);
    // In SQL, joining text with NULL gives NULL, so ifnull keeps one cleared column from hiding
    // the rest. Each table holds a single row, so the join without conditions also yields one row.
    EXPECT_EQ(scalar(*db, QStringLiteral("SELECT ifnull(v.insurer, 'NULL') || ifnull(p.mostRecentInsurer, 'NULL') || "
                                         "ifnull(i.insurerId, 'NULL') || i.insurer || d.acceptedInsurersJSON || "
                                         "d.insurerProviderCodesJSON FROM visitRecord v, patientRecord p, insurance_invoices i, "
                                         "provider_profile d")).toString(),
              QStringLiteral("NULLNULLNULLARS Primera / Humano[]{}"));
    EXPECT_FALSE(scalar(*db, QStringLiteral("SELECT 1 FROM sqlite_master WHERE name IN ('insurer', 'insurer_form_template')"))
                     .isValid());

    // These codes go into the renamed columns, which exist only after the first migration. The
    // arsPrimeraHumanoPlus key is there because it begins with the code being replaced.
    exec(*db, QStringLiteral(
        "UPDATE visitRecord SET insurer = 'arsPrimeraHumano';"
        "UPDATE patientRecord SET mostRecentInsurer = 'arsPrimeraHumano';"
        "UPDATE insurance_invoices SET insurerId = 'arsPrimeraHumano';"
        "UPDATE provider_profile SET acceptedInsurersJSON = '[\"arsPrimeraHumano\", \"senasa\"]', "
        "insurerProviderCodesJSON = '{\"arsPrimeraHumano\":\"1\",\"arsPrimeraHumanoPlus\":\"2\"}'"));
    migrateThrough(*db, QStringLiteral("2026-07-20-SplitPrimeraHumano"));
    EXPECT_EQ(scalar(*db, QStringLiteral("SELECT v.insurer || p.mostRecentInsurer || i.insurerId || '|' || i.insurer "
                                         "FROM visitRecord v, patientRecord p, insurance_invoices i")).toString(),
              QStringLiteral("arsPrimeraarsPrimeraarsPrimera|ARS Primera"));
    // Only the complete code is replaced: arsPrimeraHumano becomes arsPrimera, while
    // arsPrimeraHumanoPlus and its value stay. The space after the comma in the list survives as
    // well.
    EXPECT_EQ(scalar(*db, QStringLiteral("SELECT acceptedInsurersJSON || insurerProviderCodesJSON FROM provider_profile")).toString(),
              QStringLiteral("[\"arsPrimera\", \"senasa\"]{\"arsPrimera\":\"1\",\"arsPrimeraHumanoPlus\":\"2\"}"));
}
