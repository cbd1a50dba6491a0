/*
 * Checks how an insurance invoice travels from the domain struct through InsuranceInvoiceRecord
 * into the insurance_invoices table and back. Each test gets a new in-memory database with the
 * migrated schema, inserts one filled invoice and compares what it reads with what it wrote. To
 * imitate other writers, the tests then overwrite columns with raw SQL and look at what a later
 * read or update makes of them. Those statements carry no WHERE clause, so they rely on the table
 * holding a single invoice.
 */
#include "Rows/InsuranceInvoiceRecord.h"

#include "RowsTestSupport.h"

#include <limits>

using namespace mivra;

namespace {

class InsuranceInvoiceRecordTest : public test::SchemaFixture
{
protected:
    // A field left at its default would compare equal even if the record dropped it, so the fields
    // here get distinct values. The odd milliseconds, 10 in attachedAt and 999 in updatedAt, would
    // expose rounding to whole seconds. Each call makes a new id.
    InsuranceInvoice invoice() const
    {
        InsuranceInvoice i;
        i.id = QUuid::createUuid();
        i.filename = QStringLiteral("factura.pdf");
        i.fileSize = 12345;
        i.contentType = QStringLiteral("com.adobe.pdf");
        i.storagePath = QStringLiteral("INV/factura.pdf");
        i.attachedAt = at(1, 9, 0, 10);
        i.status = InsuranceInvoiceStatus::needsReview;
        i.submissionStatus = InsuranceClaimSubmissionStatus::rejected;
        i.reviewAuthorizedAt = at(2, 9);
        i.insurer = QStringLiteral("ARS Humano");
        i.insurerId = Insurer::humano;
        i.patientName = QStringLiteral("Ana");
        i.memberId = QStringLiteral("M-1");
        i.serviceDate = at(1, 0);
        i.amountClaimed = 2500.75;
        i.visitType = VisitType::outpatientProcedure;
        i.rawOCRText = QStringLiteral("...");
        // Reading this back unchanged shows that the record passes the text through without
        // parsing it.
        i.formDataJSON = QStringLiteral("not json, kept as is");
        i.fieldConfidence = {{InsuranceInvoiceFieldKey::insurer, 0.9}, {InsuranceInvoiceFieldKey::amountClaimed, 0.5}};
        i.fieldProvenance = {{InsuranceInvoiceFieldKey::memberId, FieldProvenance::doctorCorrected}};
        i.updatedAt = at(3, 9, 0, 999);
        return i;
    }

    // The fetch result is dereferenced without a check, so the row must exist before the call.
    InsuranceInvoice readBack(const QUuid &id)
    {
        return DatabaseRecord::fetchOne<InsuranceInvoiceRecord>(db, DatabaseUUIDKey(id))->toDomain();
    }

    // A placeholder can stand only for a value, so the column name is joined into the SQL while
    // the text is bound and its quotes need no escaping. The update touches every row in the
    // table.
    void set(const char *column, const char *text)
    {
        SQLite::Statement update(db, std::string("UPDATE insurance_invoices SET ") + column + " = ?");
        update.bind(1, text);
        update.exec();
    }
};

} // namespace

TEST_F(InsuranceInvoiceRecordTest, RoundTripKeepsEveryFieldWithoutLoadingThePayload)
{
    const InsuranceInvoice original = invoice();
    DatabaseRecord::insert(db, InsuranceInvoiceRecord(original));
    EXPECT_EQ(readBack(original.id), original);
    EXPECT_EQ(text("SELECT status FROM insurance_invoices"), "needsReview");
    EXPECT_EQ(text("SELECT insurerId FROM insurance_invoices"), "humano");
    EXPECT_TRUE(isNull("SELECT icloudFilePayload FROM insurance_invoices"));

    // The fetch must leave the member empty even though the column now holds two bytes. An empty
    // member on a fetched record therefore does not mean an empty column.
    db.exec("UPDATE insurance_invoices SET icloudFilePayload = x'00ff'");
    const auto fetched = DatabaseRecord::fetchOne<InsuranceInvoiceRecord>(db, DatabaseUUIDKey(original.id));
    EXPECT_FALSE(fetched->icloudFilePayload.has_value());
}

TEST_F(InsuranceInvoiceRecordTest, OrdinaryUpdateKeepsTheSyncedFileBytes)
{
    InsuranceInvoice original = invoice();
    DatabaseRecord::insert(db, InsuranceInvoiceRecord(original));
    db.exec("UPDATE insurance_invoices SET icloudFilePayload = x'00ff'");

    original.memberId = QStringLiteral("M-2");
    // A record built from the domain struct has no payload, and its update must then skip that
    // column. Otherwise a change of member id would erase the stored file.
    DatabaseRecord::update(db, InsuranceInvoiceRecord(original));
    EXPECT_EQ(text("SELECT memberId FROM insurance_invoices"), "M-2");
    EXPECT_EQ(text("SELECT hex(icloudFilePayload) FROM insurance_invoices"), "00FF");

    InsuranceInvoiceRecord carrying(original);
    // A payload that is present does get written: the single byte 01 replaces 00FF.
    carrying.icloudFilePayload = QByteArray("\x01", 1);
    DatabaseRecord::update(db, carrying);
    EXPECT_EQ(text("SELECT hex(icloudFilePayload) FROM insurance_invoices"), "01");
}

TEST_F(InsuranceInvoiceRecordTest, EmptyOrUnencodableMapsAreStoredAsNull)
{
    InsuranceInvoice original = invoice();
    original.fieldConfidence.clear();
    original.fieldProvenance.clear();
    DatabaseRecord::insert(db, InsuranceInvoiceRecord(original));
    EXPECT_TRUE(isNull("SELECT fieldConfidenceJSON FROM insurance_invoices"));
    EXPECT_TRUE(isNull("SELECT fieldProvenanceJSON FROM insurance_invoices"));
    // NULL reads back as an empty map, so the invoice still compares equal.
    EXPECT_EQ(readBack(original.id), original);

    // JSON has no number for infinity or NaN. One such value drops the whole map, including the
    // valid 0.9 and 0.5 entries.
    for (const double bad : {std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()}) {
        InsuranceInvoice withBad = invoice();
        withBad.fieldConfidence[InsuranceInvoiceFieldKey::serviceDate] = bad;
        EXPECT_FALSE(InsuranceInvoiceRecord(withBad).fieldConfidenceJSON.has_value());
    }
}

TEST_F(InsuranceInvoiceRecordTest, StoredTextsFallBackMemberByMemberOrWhole)
{
    const InsuranceInvoice original = invoice();
    DatabaseRecord::insert(db, InsuranceInvoiceRecord(original));
    set("status", "Processed");
    set("submissionStatus", "archived");
    set("insurerId", "humano ");
    set("visitType", "Emergency");
    set("fieldConfidenceJSON", R"({"insurer":0.8,"visit_type":0.4})");
    set("fieldProvenanceJSON", R"({"memberId":"doctorCorrected","amountClaimed":"guessed"})");
    InsuranceInvoice read = readBack(original.id);
    // Never pending: the reading queue would read it again over authorised fields.
    EXPECT_EQ(read.status, InsuranceInvoiceStatus::needsReview);
    // Codes must match exactly: the trailing space in "humano " is enough to lose the insurer. The
    // check passes only if all three optionals are empty.
    EXPECT_FALSE(read.submissionStatus || read.insurerId || read.visitType);
    // The key visit_type names no field and is dropped alone, while insurer keeps 0.8.
    EXPECT_EQ(read.fieldConfidence, (QMap<InsuranceInvoiceFieldKey, double>{{InsuranceInvoiceFieldKey::insurer, 0.8}}));
    // Here the key amountClaimed is known but the value "guessed" is not, which also drops just
    // that entry.
    EXPECT_EQ(read.fieldProvenance, (QMap<InsuranceInvoiceFieldKey, FieldProvenance>{
                                        {InsuranceInvoiceFieldKey::memberId, FieldProvenance::doctorCorrected}}));
    EXPECT_EQ(read.formDataJSON, original.formDataJSON);

    // A confidence that is not a number, or text that is not JSON, gives an empty map and the
    // fetch still succeeds.
    for (const char *confidence : {R"({"insurer":"high"})", "not json"}) {
        set("fieldConfidenceJSON", confidence);
        EXPECT_TRUE(readBack(original.id).fieldConfidence.isEmpty()) << confidence;
    }
}
