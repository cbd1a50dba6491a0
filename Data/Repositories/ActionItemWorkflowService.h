#pragma once

#include "Domain/Clock.h"
#include "Repositories/ActionItemWorkflowServicing.h"

#include <memory>

namespace mivra {

class ActionItemRepository;
class AttachmentRepository;
class DatabasePool;

// The action-item rules over the action item and attachment repositories.
class ActionItemWorkflowService : public ActionItemWorkflowServicing
{
public:
    // `db` is the pool the repositories are built over: a new request is written in one
    // transaction that checks again that none exists, so two concurrent requests for one visit
    // cannot both insert.
    ActionItemWorkflowService(std::shared_ptr<ActionItemRepository> actionItemRepository,
                              std::shared_ptr<AttachmentRepository> attachmentRepository, Clock clock,
                              std::shared_ptr<DatabasePool> db);

    void requestInsuranceInvoiceIfNeeded(const QUuid &visitId, const QUuid &patientId) override;
    ActionItem snooze(const ActionItem &item, const QDateTime &until) override;
    ActionItem dismiss(const ActionItem &item) override;
    ActionItem complete(const ActionItem &item) override;

private:
    std::shared_ptr<ActionItemRepository> m_actionItemRepository;
    std::shared_ptr<AttachmentRepository> m_attachmentRepository;
    Clock m_clock;
    std::shared_ptr<DatabasePool> m_db;
};

} // namespace mivra
