/*
 * Checks that PatientRecord carries a patient into the patientRecord table and back without losing
 * or inventing values. It also covers stored codes and defaults that cannot be read, and how
 * update, save and the tolerant fetch treat absent or broken rows. Each test runs on its own
 * migrated in-memory database, from which SetUp removes the two summary triggers before a patient
 * is inserted.
 */
#include "Rows/PatientRecord.h"

#include "Database/RowDecodingError.h"

#include "RowsTestSupport.h"

using namespace mivra;

namespace {

class PatientRecordTest : public test::SchemaFixture
{
protected:
    // The record's own round trip: the database derives the stored visit summary from the visits
    // (checked with its migration), which would replace the values written here.
    void SetUp() override
    {
        // The base creates the schema, so it must run first: DROP TRIGGER without IF EXISTS fails
        // when the trigger is not there.
        SchemaFixture::SetUp();
        db.exec("DROP TRIGGER patientRecord_summary_after_insert; DROP TRIGGER patientRecord_summary_after_update");
    }

    // Each call returns the same data under a new id, so two calls give two separate rows.
    Patient fullPatient() const
    {
        Patient p;
        p.id = QUuid::createUuid();
        p.name = QStringLiteral("María Pérez");
        p.createdAt = at(1, 8, 0, 1);
        p.updatedAt = at(2, 9, 0, 2);
        p.visitCount = 3;
        p.lastVisitDate = at(2, 9);
        p.contactIdentifier = QStringLiteral("contact-7");
        p.mostRecentInsurer = Insurer::senasa;
        p.mostRecentVisitType = VisitType::outpatientProcedure;
        // The surrounding spaces must survive, which shows that the member id is stored untrimmed.
        p.memberId = QStringLiteral(" 00-123 ");
        p.birthDate = at(3, 0);
        p.sex = QStringLiteral("F");
        p.identificationNumber = QStringLiteral("001-0000000-1");
        p.socialSecurityNumber = QString(); // present but empty: must not become absent
        p.phone = QStringLiteral("809-555-0101");
        p.mobile = QStringLiteral("829-555-0101");
        p.email = QStringLiteral("maria@example.org");
        p.address = QStringLiteral("Calle 1");
        p.neighborhood = QStringLiteral("Gazcue");
        p.city = QStringLiteral("Santo Domingo");
        p.insuranceDefaults = {{QStringLiteral("plan"), QStringLiteral("básico")}};
        return p;
    }

    Patient readBack(const QUuid &id)
    {
        return DatabaseRecord::fetchOne<PatientRecord>(db, DatabaseUUIDKey(id))->toDomain();
    }
};

} // namespace

TEST_F(PatientRecordTest, RoundTripKeepsEveryFieldAndAbsentStaysAbsent)
{
    const Patient full = fullPatient();
    DatabaseRecord::insert(db, PatientRecord(full));
    EXPECT_EQ(readBack(full.id), full);

    // Optionals that were not set must come back unset, the counterpart of the empty social
    // security number above.
    Patient sparse;
    sparse.id = QUuid::createUuid();
    sparse.name = QStringLiteral("Juan");
    sparse.createdAt = sparse.updatedAt = at(4, 8);
    DatabaseRecord::insert(db, PatientRecord(sparse));
    EXPECT_EQ(readBack(sparse.id), sparse);
    // The name filter is needed because the full patient is in the table too. An empty map is
    // stored as an empty object, not as NULL.
    EXPECT_EQ(text("SELECT insuranceDefaultsJSON FROM patientRecord WHERE name = 'Juan'"), "{}");
}

TEST_F(PatientRecordTest, UnreadableCodesAndDefaultsFallBack)
{
    const Patient original = fullPatient();
    DatabaseRecord::insert(db, PatientRecord(original));
    // The first case has a valid "plan", but the number 5 beside it discards the whole map. The
    // other two are text that is not JSON and JSON that is an array instead of an object.
    const struct {
        const char *sql;
    } cases[] = {{"UPDATE patientRecord SET insuranceDefaultsJSON = '{\"plan\":\"a\",\"copay\":5}'"},
                 {"UPDATE patientRecord SET insuranceDefaultsJSON = ''"},
                 {"UPDATE patientRecord SET insuranceDefaultsJSON = '[\"plan\"]'"}};
    for (const auto &c : cases) {
        db.exec(c.sql);
        EXPECT_TRUE(readBack(original.id).insuranceDefaults.isEmpty()) << c.sql;
    }
    // Code lookup respects case, so 'Senasa' does not match senasa. Only the two coded fields
    // become empty; the rest of the row stays readable.
    db.exec("UPDATE patientRecord SET mostRecentInsurer = 'Senasa', mostRecentVisitType = 'Emergency'");
    const Patient read = readBack(original.id);
    EXPECT_FALSE(read.mostRecentInsurer.has_value());
    EXPECT_FALSE(read.mostRecentVisitType.has_value());
    EXPECT_EQ(read.name, original.name);
    EXPECT_EQ(read.city, original.city);
}

TEST_F(PatientRecordTest, UpdateWritesAllColumnsAndFailsForAMissingRow)
{
    Patient patient = fullPatient();
    DatabaseRecord::insert(db, PatientRecord(patient));
    patient.name = QStringLiteral("María P.");
    // The update has to write NULL over the old city; skipping absent values would leave "Santo
    // Domingo" in place.
    patient.city.reset();
    DatabaseRecord::update(db, PatientRecord(patient));
    EXPECT_EQ(readBack(patient.id), patient);

    // This id was never inserted. An update must throw instead of creating the row, whereas save
    // inserts it.
    Patient missing = fullPatient();
    EXPECT_THROW(DatabaseRecord::update(db, PatientRecord(missing)), RecordNotFound);
    DatabaseRecord::save(db, PatientRecord(missing));
    EXPECT_EQ(readBack(missing.id), missing);

    // A stored id that is not UUID text makes the row undecodable, and a tolerant fetch keeps it apart.
    db.exec("INSERT INTO patientRecord (id, name, createdAt, updatedAt, visitCount) "
            "VALUES ('not-a-uuid', 'Broken', '2026-09-01 00:00:00.000', '2026-09-01 00:00:00.000', 0)");
    const auto fetched = DatabaseRecord::fetchAllTolerant<PatientRecord>(db);
    // The two good rows are patient and missing. The broken one is reported apart, with the column
    // that failed.
    EXPECT_EQ(fetched.items.size(), 2u);
    ASSERT_EQ(fetched.undecodable.size(), 1u);
    EXPECT_EQ(fetched.undecodable[0].error.column(), QStringLiteral("id"));
}
