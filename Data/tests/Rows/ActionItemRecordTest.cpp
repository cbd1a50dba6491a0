/*
 * Writes action items through their record type, reads them back as domain objects and compares
 * the two. Some checks query the column text directly, and one overwrites stored codes to see what
 * reading makes of values it does not know.
 */
#include "Rows/ActionItemRecord.h"
#include "Rows/PatientRecord.h"

#include "RowsTestSupport.h"

using namespace mivra;

namespace {

class ActionItemRecordTest : public test::SchemaFixture
{
protected:
    ActionItem item(ActionItemStatus status) const
    {
        ActionItem i;
        i.id = QUuid::createUuid();
        i.status = status;
        i.dueAt = at(10, 9);
        i.createdAt = at(1, 9);
        i.updatedAt = at(1, 9, 0, 42);
        // The other statuses leave snoozedUntil absent, so the round trip covers both a set and an
        // empty value.
        if (status == ActionItemStatus::snoozed)
            i.snoozedUntil = at(12, 9);
        return i;
    }

    // Call it for an id that has been inserted, since the fetched row is dereferenced without a
    // check.
    ActionItem readBack(const QUuid &id)
    {
        return DatabaseRecord::fetchOne<ActionItemRecord>(db, DatabaseUUIDKey(id))->toDomain();
    }
};

} // namespace

TEST_F(ActionItemRecordTest, EveryStatusRoundTripsWithItsCode)
{
    for (const ActionItemStatus status : allCases<ActionItemStatus>()) {
        const ActionItem original = item(status);
        DatabaseRecord::insert(db, ActionItemRecord(original));
        EXPECT_EQ(readBack(original.id), original) << toText(status).toStdString();
        EXPECT_EQ(text("SELECT status FROM action_items WHERE id = '" + DatabaseUUIDKey(original.id).rawValue().toStdString() + "'"),
                  toText(status).toStdString());
    }
    // item() does not set kind, so each row carries the default one.
    EXPECT_EQ(text("SELECT DISTINCT kind FROM action_items"), "insuranceInvoiceRequest");
}

TEST_F(ActionItemRecordTest, WithoutPatientVisitOrTargetAllFourAreNull)
{
    const ActionItem original = item(ActionItemStatus::pending);
    DatabaseRecord::insert(db, ActionItemRecord(original));
    for (const char *column : {"patientId", "visitId", "targetType", "targetId"})
        EXPECT_TRUE(isNull(std::string("SELECT ") + column + " FROM action_items")) << column;
    const ActionItem read = readBack(original.id);
    EXPECT_FALSE(read.patientId || read.visitId || read.targetType || read.targetId);
}

TEST_F(ActionItemRecordTest, UnknownCodesFallBackAndStatesAreNotReconciled)
{
    Patient patient;
    patient.id = QUuid::createUuid();
    patient.name = QStringLiteral("Ana");
    patient.createdAt = patient.updatedAt = at(1, 8);
    // Inserted first so that the item's patientId names an existing row.
    DatabaseRecord::insert(db, PatientRecord(patient));

    ActionItem original = item(ActionItemStatus::pending);
    original.patientId = patient.id;
    original.targetType = TargetType::visit;
    original.targetId = QUuid::createUuid();
    // A completion time on a pending item is contradictory on purpose: reading must return both as
    // stored and not derive one from the other.
    original.completedAt = at(11, 9);
    DatabaseRecord::insert(db, ActionItemRecord(original));
    EXPECT_EQ(readBack(original.id), original);

    // Codes must match exactly. The unknown status reads as pending and the unknown kind as
    // insuranceInvoiceRequest, while the unknown targetType becomes absent and leaves targetId in
    // place.
    db.exec("UPDATE action_items SET status = 'Completed', kind = 'somethingElse', targetType = 'Visit'");
    const ActionItem read = readBack(original.id);
    EXPECT_EQ(read.status, ActionItemStatus::pending);
    EXPECT_EQ(read.kind, ActionItemKind::insuranceInvoiceRequest);
    EXPECT_FALSE(read.targetType.has_value());
    EXPECT_EQ(read.targetId, original.targetId);
    EXPECT_EQ(read.completedAt, original.completedAt);
}
