/*
 * Checks that ProviderProfileRecord stores a doctor's profile in the provider_profile table and
 * restores it unchanged. Image data goes through as raw bytes, while the code maps, the price map
 * and the list of insurers are held as JSON text. One test covers the round trip with filled and
 * empty collections; the other overwrites the JSON columns and checks how much of each survives a
 * read.
 */
#include "Rows/ProviderProfileRecord.h"

#include "RowsTestSupport.h"

using namespace mivra;

namespace {

class ProviderProfileRecordTest : public test::SchemaFixture
{
protected:
    ProviderProfile profile() const
    {
        ProviderProfile p;
        p.id = QUuid::createUuid();
        p.doctorName = QStringLiteral("Dra. Rosa Díaz");
        p.specialty = QStringLiteral("Ginecología");
        p.identificationNumber = QStringLiteral("001-1");
        p.taxRegistryId = QStringLiteral("1-01-0");
        p.medicalLicenseNumber = QStringLiteral("EX-9");
        p.healthProviderName = QStringLiteral("Consultorio Díaz");
        p.clinicPhone = QStringLiteral("809-555-0100");
        p.fiscalReceiptNumber = QStringLiteral("B0100000001");
        p.fiscalReceiptSequence = 41;
        // The explicit length of 8 keeps the zero byte and what follows it; without it the array
        // would end after the first four bytes.
        p.signatureImageData = QByteArray("\x89PNG\0sig", 8);
        p.insurerProviderCodes = {{Insurer::arsPrimera, QStringLiteral("P-1")}};
        p.insurerDoctorCodes = {{Insurer::senasa, QStringLiteral("D-7")}};
        // The repeated insurer is deliberate: order and duplicates must both survive, which
        // storing a set would not allow.
        p.acceptedInsurers = {Insurer::humano, Insurer::humano, Insurer::senasa};
        p.visitTypePrices = {{VisitType::consultation, QStringLiteral("1,500")}};
        p.updatedAt = at(4, 10, 0, 3);
        return p;
    }

    ProviderProfile readBack(const QUuid &id)
    {
        return DatabaseRecord::fetchOne<ProviderProfileRecord>(db, DatabaseUUIDKey(id))->toDomain();
    }

    // Without a WHERE clause this changes every profile, so the test using it inserts only one.
    void set(const char *column, const char *text)
    {
        SQLite::Statement update(db, std::string("UPDATE provider_profile SET ") + column + " = ?");
        update.bind(1, text);
        update.exec();
    }
};

} // namespace

TEST_F(ProviderProfileRecordTest, RoundTripKeepsImagesByteForByteAndOrderOfInsurers)
{
    const ProviderProfile original = profile();
    DatabaseRecord::insert(db, ProviderProfileRecord(original));
    EXPECT_EQ(readBack(original.id), original);
    // profile() sets no stamp image, and an absent image must be stored as NULL. This and the next
    // query name no row, so they run before the second profile is inserted.
    EXPECT_TRUE(isNull("SELECT stampImageData FROM provider_profile"));
    EXPECT_EQ(text("SELECT acceptedInsurersJSON FROM provider_profile"), R"(["humano","humano","senasa"])");

    ProviderProfile empty = profile();
    empty.id = QUuid::createUuid();
    empty.insurerProviderCodes.clear();
    empty.insurerDoctorCodes.clear();
    empty.acceptedInsurers.clear();
    empty.visitTypePrices.clear();
    const ProviderProfileRecord record(empty);
    // Empty collections still produce valid JSON of the right kind, an object for the maps and an
    // array for the list.
    EXPECT_EQ(record.insurerProviderCodesJSON, QStringLiteral("{}"));
    EXPECT_EQ(record.acceptedInsurersJSON, QStringLiteral("[]"));
    DatabaseRecord::insert(db, record);
    ProviderProfile read = readBack(empty.id);
    EXPECT_TRUE(read.acceptedInsurers.isEmpty());
    // Qt 6.4 compares two empty lists with memcmp on null pointers, which the sanitizer rejects.
    read.acceptedInsurers = empty.acceptedInsurers = {Insurer::senasa};
    EXPECT_EQ(read, empty);
}

TEST_F(ProviderProfileRecordTest, UnknownInsurerAndVisitTypeMembersDropOneByOne)
{
    const ProviderProfile original = profile();
    DatabaseRecord::insert(db, ProviderProfileRecord(original));
    set("insurerProviderCodesJSON", R"({"arsPrimera":"P-1","ARS Nueva":"X"})");
    set("acceptedInsurersJSON", R"(["humano","unknown","senasa"])");
    set("visitTypePricesJSON", R"({"consultation":"1,500","teleconsulta":"900"})");
    ProviderProfile read = readBack(original.id);
    // The unknown key "ARS Nueva" is dropped with its value, and the entry P-1 beside it stays.
    EXPECT_EQ(read.insurerProviderCodes, original.insurerProviderCodes);
    // Removing "unknown" from the middle leaves the other two in their stored order.
    EXPECT_EQ(read.acceptedInsurers, (QList<Insurer>{Insurer::humano, Insurer::senasa}));
    EXPECT_EQ(read.visitTypePrices, (QMap<VisitType, QString>{{VisitType::consultation, QStringLiteral("1,500")}}));

    set("acceptedInsurersJSON", R"(["humano",3])");
    set("insurerDoctorCodesJSON", "");
    read = readBack(original.id);
    // The 3 is not text, which discards the whole list, even the valid "humano". An unknown name
    // costs one member; a wrong type costs all of them.
    EXPECT_TRUE(read.acceptedInsurers.isEmpty());
    EXPECT_TRUE(read.insurerDoctorCodes.isEmpty());
}
