/*
 * Checks the records for visits, their revisions and their attachments against the migrated
 * schema. SetUp inserts one patient and one visit, and the tests either reread that visit or add a
 * revision or attachment that refers to it. Each test then replaces stored codes with texts that
 * name no case. The three records react differently: a visit falls back field by field, an
 * attachment takes a general kind, and a revision yields no domain value at all.
 */
#include "Rows/PatientRecord.h"
#include "Database/TimestampedRecord.h"
#include "Rows/VisitAttachmentRecord.h"
#include "Rows/VisitRecord.h"
#include "Rows/VisitRevisionRecord.h"

#include "RowsTestSupport.h"

using namespace mivra;

// Checked at compile time: the build stops if VisitRecord no longer meets the TimestampedRecord
// concept, or if revisions or attachments begin to meet it.
static_assert(TimestampedRecord<VisitRecord>);
static_assert(!TimestampedRecord<VisitRevisionRecord>);
static_assert(!TimestampedRecord<VisitAttachmentRecord>);

namespace {

class VisitRecordTest : public test::SchemaFixture
{
protected:
    Patient patient;
    Visit visit;

    // The base must run first to create the tables and switch foreign keys on. The patient is
    // inserted before the visit so that the visit's patientId refers to an existing row.
    void SetUp() override
    {
        SchemaFixture::SetUp();
        patient.id = QUuid::createUuid();
        patient.name = QStringLiteral("Ana");
        patient.createdAt = patient.updatedAt = at(1, 8);
        DatabaseRecord::insert(db, PatientRecord(patient));

        visit.id = QUuid::createUuid();
        visit.patientId = patient.id;
        visit.date = at(2, 10, 15, 321);
        // Two runs with different flags, and a colour on the second only, so that merging the runs
        // or losing their formatting would break the comparison.
        visit.richNotes = RichText(std::vector<RichTextRun>{{QStringLiteral("Dolor "), true, false, false, false, {}},
                                                            {QStringLiteral("abdominal"), false, true, false, false, QStringLiteral("#ff0000")}});
        visit.visitType = VisitType::emergency;
        visit.insurer = Insurer::senasa;
        visit.createdAt = at(2, 10);
        visit.updatedAt = at(2, 11, 0, 999);
        DatabaseRecord::insert(db, VisitRecord(visit));
    }

    // Fetches the row anew on each call, so it shows changes made by SQL since the last one.
    Visit readVisit() { return DatabaseRecord::fetchOne<VisitRecord>(db, DatabaseUUIDKey(visit.id))->toDomain(); }
};

} // namespace

TEST_F(VisitRecordTest, RoundTripKeepsNotesFormattingAndCodes)
{
    const Visit read = readVisit();
    EXPECT_EQ(read.patientId, visit.patientId);
    EXPECT_EQ(read.date, visit.date);
    EXPECT_EQ(read.richNotes, visit.richNotes);
    EXPECT_EQ(read.visitType, VisitType::emergency);
    EXPECT_EQ(read.insurer, Insurer::senasa);
    EXPECT_EQ(read.updatedAt, visit.updatedAt);
    EXPECT_EQ(text("SELECT insurer FROM visitRecord"), "senasa");

    Visit noInsurer = visit;
    // The update must write NULL over the stored senasa, not skip the absent value.
    noInsurer.insurer.reset();
    DatabaseRecord::update(db, VisitRecord(noInsurer));
    EXPECT_TRUE(isNull("SELECT insurer FROM visitRecord"));
}

TEST_F(VisitRecordTest, StoredTextsThatNameNoCaseFallBack)
{
    db.exec("UPDATE visitRecord SET notes = 'plain notes', visitType = 'Emergency', insurer = 'SENASA'");
    Visit read = readVisit();
    // Notes that are not in the stored JSON form are kept as one unformatted run, so the words are
    // not lost.
    EXPECT_EQ(read.richNotes, RichText(QStringLiteral("plain notes")));
    // A visit must have a type, so an unknown one becomes consultation. The insurer is optional
    // and simply becomes empty.
    EXPECT_EQ(read.visitType, VisitType::consultation);
    EXPECT_FALSE(read.insurer.has_value());

    // Near misses again: a trailing space spoils the visit type, and empty text counts as no
    // insurer.
    db.exec("UPDATE visitRecord SET notes = '', visitType = 'emergency ', insurer = ''");
    read = readVisit();
    EXPECT_TRUE(read.richNotes.plainText().isEmpty());
    EXPECT_EQ(read.visitType, VisitType::consultation);
    EXPECT_FALSE(read.insurer.has_value());

    // Writing again stores the JSON form.
    DatabaseRecord::update(db, VisitRecord(read));
    EXPECT_EQ(QString::fromStdString(text("SELECT notes FROM visitRecord")), RichText().toStoredText());
}

TEST_F(VisitRecordTest, RevisionWithAnUnknownChangeTypeYieldsNothing)
{
    VisitRevision revision;
    revision.id = QUuid::createUuid();
    revision.visitId = visit.id;
    revision.date = visit.date;
    revision.richNotes = visit.richNotes;
    revision.createdAt = at(3, 9, 0, 5);
    revision.changeType = VisitRevision::ChangeType::insurerChange;
    DatabaseRecord::insert(db, VisitRevisionRecord(revision));
    const auto key = DatabaseUUIDKey(revision.id);
    const std::optional<VisitRevision> read = DatabaseRecord::fetchOne<VisitRevisionRecord>(db, key)->toDomain();
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->richNotes, revision.richNotes);
    EXPECT_EQ(read->createdAt, revision.createdAt);
    EXPECT_EQ(read->changeType, VisitRevision::ChangeType::insurerChange);
    EXPECT_EQ(text("SELECT changeType FROM visit_revisions"), "insurerChange");

    db.exec("UPDATE visit_revisions SET changeType = 'NotesEdit'");
    // The row itself is still fetched; only its conversion gives nothing. The change type has no
    // fallback, so one that cannot be read holds back the whole revision.
    EXPECT_FALSE(DatabaseRecord::fetchOne<VisitRevisionRecord>(db, key)->toDomain().has_value());
}

TEST_F(VisitRecordTest, AttachmentFetchLeavesThePayloadOutAndKindFallsBackToGeneral)
{
    VisitAttachment attachment;
    attachment.id = QUuid::createUuid();
    attachment.visitId = visit.id;
    attachment.patientId = patient.id;
    attachment.filename = QStringLiteral("factura.jpg");
    attachment.fileSize = 5'000'000'000; // above 4 GiB
    attachment.contentType = QStringLiteral("public.jpeg");
    attachment.createdAt = at(2, 12, 0, 77);
    attachment.storagePath = QStringLiteral("ABC/factura.jpg");
    attachment.isInternal = true;
    attachment.kind = VisitAttachmentKind::insuranceInvoice;
    DatabaseRecord::insert(db, VisitAttachmentRecord(attachment));
    EXPECT_EQ(text("SELECT kind FROM visit_attachments"), "insuranceInvoice");
    EXPECT_TRUE(isNull("SELECT icloudFilePayload FROM visit_attachments"));

    // The bytes are put in by SQL because the record built from the attachment left the column
    // NULL. The fetch below must not load them, and the domain value must still equal the
    // original.
    db.exec("UPDATE visit_attachments SET icloudFilePayload = x'0102'");
    const auto key = DatabaseUUIDKey(attachment.id);
    const VisitAttachmentRecord fetched = *DatabaseRecord::fetchOne<VisitAttachmentRecord>(db, key);
    EXPECT_FALSE(fetched.icloudFilePayload.has_value());
    EXPECT_EQ(fetched.toDomain(), attachment);
    // Writing a fetched record clears the payload column.
    DatabaseRecord::update(db, fetched);
    // The fetched record carried no payload, so the two bytes are replaced by NULL.
    // InsuranceInvoiceRecord behaves differently: its update leaves the column alone when the
    // record has no payload.
    EXPECT_TRUE(isNull("SELECT icloudFilePayload FROM visit_attachments"));

    // Wrong case, a shortened name and empty text are all unknown kinds. Falling back to general
    // keeps the attachment readable.
    for (const char *kind : {"InsuranceInvoice", "insurance", ""}) {
        SQLite::Statement update(db, "UPDATE visit_attachments SET kind = ?");
        update.bind(1, kind);
        update.exec();
        EXPECT_EQ(DatabaseRecord::fetchOne<VisitAttachmentRecord>(db, key)->toDomain().kind, VisitAttachmentKind::general)
            << kind;
    }
}
