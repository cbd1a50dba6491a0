/*
 * Checks the service that raises insurance invoice requests for visits and moves them through
 * snoozing, dismissal and completion. A request is raised only if the visit has neither an invoice
 * attachment nor an open request, and the open request is looked for again when writing. The
 * fixture inserts a patient and a visit with plain SQL and shares its repositories with the
 * service, so the tests read back what the service wrote. The service's clock is fixed, which lets
 * times be compared exactly.
 */
#include "TestSupport/RepositoryTest.h"

#include "Domain/Uuid.h"
#include "Domain/VisitAttachment.h"
#include "Repositories/ActionItemRepositorySQLite.h"
#include "Repositories/ActionItemWorkflowService.h"
#include "Repositories/AttachmentRepositorySQLite.h"

namespace mivra::test {
namespace {

// Answers "no open request" as a read taken just before another request was written would.
class StaleActionItemRepository : public ActionItemRepositorySQLite
{
public:
    using ActionItemRepositorySQLite::ActionItemRepositorySQLite;
    // Only this read is replaced. Everything else is inherited and works on the real pool, so a
    // check made during the write still sees the rows that are there.
    QList<ActionItem> fetchInsuranceInvoiceRequests(const std::optional<QUuid> &,
                                                    const std::optional<QUuid> &) const override
    {
        return {};
    }
};

class ActionItemWorkflowServiceTest : public RepositoryTest
{
protected:
    const QUuid patientId = QUuid::createUuid();
    const QUuid visitId = QUuid::createUuid();
    const QDateTime clockNow = at(15, 10);
    // Shared ownership lets the service use the same repositories the tests read from.
    std::shared_ptr<ActionItemRepositorySQLite> items;
    std::shared_ptr<AttachmentRepositorySQLite> attachments;
    std::unique_ptr<ActionItemWorkflowService> service;

    void SetUp() override
    {
        RepositoryTest::SetUp();
        // The ids pass through Uuid::toDatabaseText so that these handwritten rows use the
        // database's own text form. The patient goes in before the visit that names it.
        exec("INSERT INTO patientRecord (id, name, createdAt, updatedAt, visitCount) VALUES ('"
             + Uuid::toDatabaseText(patientId).toStdString()
             + "', 'Élodie', '2026-09-01 09:00:00.000', '2026-09-01 09:00:00.000', 1)");
        exec("INSERT INTO visitRecord (id, patientId, date, notes, visitType, createdAt, updatedAt) VALUES ('"
             + Uuid::toDatabaseText(visitId).toStdString() + "', '" + Uuid::toDatabaseText(patientId).toStdString()
             + "', '2026-09-01 09:00:00.000', '', 'consultation', '2026-09-01 09:00:00.000', '2026-09-01 09:00:00.000')");
        items = std::make_shared<ActionItemRepositorySQLite>(pool);
        attachments = std::make_shared<AttachmentRepositorySQLite>(pool);
        service = makeService(items);
    }

    // Takes the interface type so that a test can pass in the stale repository, while attachments,
    // clock and pool stay the same. The clock lambda captures this, so a service must not outlive
    // its fixture.
    std::unique_ptr<ActionItemWorkflowService> makeService(std::shared_ptr<ActionItemRepository> repository)
    {
        return std::make_unique<ActionItemWorkflowService>(std::move(repository), attachments,
                                                           [this] { return clockNow; }, pool);
    }

    // Only the kind varies between calls. The name and content type stay those of an ordinary
    // scan, so nothing but the kind can tell the service that an invoice is present. The row is
    // enough here; no file is written.
    void attach(VisitAttachmentKind kind)
    {
        VisitAttachment attachment;
        attachment.id = QUuid::createUuid();
        attachment.visitId = visitId;
        attachment.patientId = patientId;
        attachment.filename = QStringLiteral("scan.jpg");
        attachment.contentType = QStringLiteral("public.jpeg");
        attachment.createdAt = at(2);
        attachment.storagePath = Uuid::toUpperText(visitId) + QStringLiteral("/scan.jpg");
        attachment.kind = kind;
        attachments->save(attachment);
    }

    // Reads through the real repository, even in a test whose service was given the stale one.
    QList<ActionItem> openRequests() { return items->fetchInsuranceInvoiceRequests(patientId, visitId); }
};

TEST_F(ActionItemWorkflowServiceTest, AVisitWithoutAnInvoiceGetsOnePendingRequestDueAtOnce)
{
    // A general attachment is present from the start, which shows that having some attachment does
    // not stand in for an invoice.
    attach(VisitAttachmentKind::general);
    service->requestInsuranceInvoiceIfNeeded(visitId, patientId);
    // The repeated call must find the request raised by the first one and add nothing.
    service->requestInsuranceInvoiceIfNeeded(visitId, patientId);

    const QList<ActionItem> requests = openRequests();
    // This has to be an ASSERT, because first() on an empty list is not valid.
    ASSERT_EQ(requests.size(), 1);
    const ActionItem &item = requests.first();
    EXPECT_EQ(item.status, ActionItemStatus::pending);
    EXPECT_EQ(item.kind, ActionItemKind::insuranceInvoiceRequest);
    EXPECT_EQ(item.targetType, TargetType::visit);
    EXPECT_EQ(item.targetId, visitId);
    EXPECT_EQ(item.dueAt, clockNow);
    EXPECT_EQ(item.createdAt, clockNow);
    EXPECT_EQ(item.updatedAt, clockNow);
    // None of the optional moments may be set on a fresh request; a single one would make the
    // whole expression true.
    EXPECT_FALSE(item.snoozedUntil || item.notifiedAt || item.completedAt || item.dismissedAt);
}

TEST_F(ActionItemWorkflowServiceTest, AnInvoiceAttachmentMeansNoRequest)
{
    attach(VisitAttachmentKind::insuranceInvoice);
    service->requestInsuranceInvoiceIfNeeded(visitId, patientId);
    // Looks at all items rather than the open ones, so a request written in any state would be
    // noticed.
    EXPECT_TRUE(items->fetchAll().isEmpty());
}

TEST_F(ActionItemWorkflowServiceTest, AnOpenRequestWrittenMeanwhileIsNotDuplicated)
{
    service->requestInsuranceInvoiceIfNeeded(visitId, patientId);
    // The checking read saw no request; the write checks again.
    makeService(std::make_shared<StaleActionItemRepository>(pool))->requestInsuranceInvoiceIfNeeded(visitId, patientId);
    EXPECT_EQ(items->fetchAll().size(), 1);
}

TEST_F(ActionItemWorkflowServiceTest, MovingRequests)
{
    service->requestInsuranceInvoiceIfNeeded(visitId, patientId);
    const ActionItem pending = openRequests().first();

    const ActionItem snoozed = service->snooze(pending, at(20));
    // The expected value starts as a copy of the pending item, so the comparison also proves that
    // snoozing leaves every other compared field alone, updatedAt included.
    ActionItem expected = pending;
    expected.status = ActionItemStatus::snoozed;
    expected.snoozedUntil = at(20);
    EXPECT_EQ(snoozed, expected);
    ActionItem stored = *items->fetch(pending.id);
    // The stored row may carry a later updatedAt than the returned value. It is therefore checked
    // as a lower bound first and then overwritten, so that the full comparison covers the
    // remaining fields.
    EXPECT_GE(stored.updatedAt, pending.updatedAt);
    stored.updatedAt = snoozed.updatedAt;
    EXPECT_EQ(stored, snoozed);

    // A snoozed request still counts as open.
    service->requestInsuranceInvoiceIfNeeded(visitId, patientId);
    EXPECT_EQ(items->fetchAll().size(), 1);

    const ActionItem dismissed = service->dismiss(snoozed);
    EXPECT_EQ(dismissed.status, ActionItemStatus::dismissed);
    EXPECT_EQ(dismissed.dismissedAt, clockNow);
    // Dismissing keeps the old snooze time, whereas completing, further down, clears it.
    EXPECT_EQ(dismissed.snoozedUntil, at(20));

    // The snoozed value is passed again although the stored row is dismissed by now. The result
    // follows the value passed in, and the row ends up completed.
    const ActionItem completed = service->complete(snoozed);
    EXPECT_EQ(completed.status, ActionItemStatus::completed);
    EXPECT_EQ(completed.completedAt, clockNow);
    EXPECT_FALSE(completed.snoozedUntil);
    EXPECT_EQ(items->fetch(pending.id)->status, ActionItemStatus::completed);

    // Once the request is done, a new call raises a new one.
    service->requestInsuranceInvoiceIfNeeded(visitId, patientId);
    ASSERT_EQ(openRequests().size(), 1);
    EXPECT_NE(openRequests().first().id, pending.id);
}

} // namespace
} // namespace mivra::test
