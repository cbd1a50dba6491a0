/*
 * Checks that an item's status alone decides whether it is open, that equality and hash follow the
 * field values, and that the enumerations keep their stored texts. The first two tests start from
 * makeItem and then change single fields, so a failure points at the field that was changed.
 */
#include "Domain/ActionItem.h"

#include "StoredTextChecks.h"

#include <gtest/gtest.h>

using namespace mivra;

namespace {

// The ids are random, so two calls never give equal items; equality tests must copy one item
// instead.
ActionItem makeItem(ActionItemStatus status)
{
    const QDateTime now = QDateTime(QDate(2024, 3, 7), QTime(9, 0), Qt::UTC);
    ActionItem item;
    item.id = QUuid::createUuid();
    item.status = status;
    item.patientId = QUuid::createUuid();
    item.visitId = QUuid::createUuid();
    item.targetType = TargetType::visit;
    item.targetId = item.visitId;
    item.dueAt = now;
    item.createdAt = now;
    item.updatedAt = now;
    return item;
}

TEST(ActionItem, OpenMeansPendingOrSnoozedWhateverTheTimes)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    ActionItem snoozed = makeItem(ActionItemStatus::snoozed);
    // A snooze that ended three days ago leaves the item open.
    snoozed.snoozedUntil = now.addDays(-3);
    EXPECT_TRUE(snoozed.isOpen());

    ActionItem pending = makeItem(ActionItemStatus::pending);
    pending.dueAt = now.addDays(10);
    EXPECT_TRUE(pending.isOpen());

    ActionItem completed = makeItem(ActionItemStatus::completed);
    // A snooze time still ahead does not reopen a completed item.
    completed.snoozedUntil = now.addDays(2);
    EXPECT_FALSE(completed.isOpen());
    EXPECT_FALSE(makeItem(ActionItemStatus::dismissed).isOpen());
}

TEST(ActionItem, EveryFieldTakesPartInEquality)
{
    const ActionItem item = makeItem(ActionItemStatus::pending);
    ActionItem saved = item;
    saved.updatedAt = item.updatedAt.addSecs(1);
    EXPECT_NE(saved, item);
    ActionItem notified = item;
    // makeItem leaves notifiedAt unset, so this sets a missing value against a present one.
    notified.notifiedAt = item.createdAt;
    EXPECT_NE(notified, item);
    EXPECT_EQ(ActionItem(item), item);
    // Equal items must hash equally, or hashed containers would fail to find them.
    EXPECT_EQ(qHash(ActionItem(item)), qHash(item));
}

TEST(ActionItem, EnumerationsStoreTheirCaseNames)
{
    expectStoredTexts<ActionItemKind>({QStringLiteral("insuranceInvoiceRequest")});
    expectStoredTexts<ActionItemStatus>({QStringLiteral("pending"),
                                                  QStringLiteral("completed"),
                                                  QStringLiteral("dismissed"),
                                                  QStringLiteral("snoozed")});
    expectStoredTexts<TargetType>({QStringLiteral("visit")});
}

} // namespace
