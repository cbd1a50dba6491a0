/*
 * Raises invoice requests for visits and moves action items between statuses. Raising one first
 * asks the repositories whether anything is needed, then repeats the checks and inserts through
 * the pool directly, so that both happen in one write. The status changes work differently: they
 * edit a copy of the item passed in, save it through the action item repository and return it,
 * without reading the stored row first.
 */
#include "Repositories/ActionItemWorkflowService.h"

#include "Domain/VisitAttachment.h"
#include "Repositories/ActionItemRepository.h"
#include "Repositories/AttachmentRepository.h"
#include "Database/DatabaseRecord.h"
#include "Rows/ActionItemRecord.h"

namespace mivra {

ActionItemWorkflowService::ActionItemWorkflowService(std::shared_ptr<ActionItemRepository> actionItemRepository,
                                                     std::shared_ptr<AttachmentRepository> attachmentRepository,
                                                     Clock clock, std::shared_ptr<DatabasePool> db)
    : m_actionItemRepository(std::move(actionItemRepository))
    , m_attachmentRepository(std::move(attachmentRepository))
    , m_clock(std::move(clock))
    , m_db(std::move(db))
{
}

void ActionItemWorkflowService::requestInsuranceInvoiceIfNeeded(const QUuid &visitId, const QUuid &patientId)
{
    // The usual answers ("already there") come from the repositories without taking the writer.
    for (const VisitAttachment &attachment : m_attachmentRepository->fetchByVisitId(visitId)) {
        // The list includes internal attachments, so an internal invoice also counts as present.
        if (attachment.kind == VisitAttachmentKind::insuranceInvoice)
            return;
    }
    if (!m_actionItemRepository->fetchInsuranceInvoiceRequests(patientId, visitId).isEmpty())
        return;

    // The clock is read once so that dueAt, createdAt and updatedAt carry the same moment.
    const QDateTime now = m_clock();
    ActionItem item;
    item.id = QUuid::createUuid();
    item.kind = ActionItemKind::insuranceInvoiceRequest;
    item.status = ActionItemStatus::pending;
    item.patientId = patientId;
    item.visitId = visitId;
    item.targetType = TargetType::visit;
    item.targetId = visitId;
    item.dueAt = now;
    item.createdAt = now;
    item.updatedAt = now;
    ActionItemRecord record(item);

    // Checked again and inserted in one transaction: another request for this visit may have
    // been written since the reads above.
    using Sql::key;
    m_db->write([&](SQLite::Database &db) {
        // These checks must run on the connection that inserts; a return here leaves the lambda
        // without writing, so the call ends quietly with no new request.
        if (Sql::fetchInteger(db,
                                            "SELECT COUNT(*) FROM visit_attachments WHERE visitId = ? AND kind = ?",
                                            {key(visitId), toText(VisitAttachmentKind::insuranceInvoice)})
            > 0)
            return;
        if (Sql::fetchInteger(db,
                                            "SELECT COUNT(*) FROM action_items WHERE kind = ? "
                                            "AND status IN ('pending', 'snoozed') AND patientId = ? AND visitId = ?",
                                            {toText(ActionItemKind::insuranceInvoiceRequest), key(patientId),
                                             key(visitId)})
            > 0)
            return;
        DatabaseRecord::insert(db, record);
    });
}

ActionItem ActionItemWorkflowService::snooze(const ActionItem &item, const QDateTime &until)
{
    ActionItem changed = item;
    changed.status = ActionItemStatus::snoozed;
    changed.snoozedUntil = until;
    // The one-argument save stamps updatedAt on the stored row only; the returned copy still
    // carries the updatedAt that came in with item.
    m_actionItemRepository->save(changed);
    return changed;
}

ActionItem ActionItemWorkflowService::dismiss(const ActionItem &item)
{
    ActionItem changed = item;
    changed.status = ActionItemStatus::dismissed;
    changed.dismissedAt = m_clock();
    m_actionItemRepository->save(changed);
    return changed;
}

ActionItem ActionItemWorkflowService::complete(const ActionItem &item)
{
    ActionItem changed = item;
    changed.status = ActionItemStatus::completed;
    changed.completedAt = m_clock();
    // A finished item keeps no snooze time, so both the stored row and the returned copy lose it.
    changed.snoozedUntil.reset();
    m_actionItemRepository->save(changed);
    return changed;
}

} // namespace mivra
