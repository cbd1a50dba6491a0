#pragma once

#include "Domain/ActionItem.h"

#include <QDateTime>
#include <QUuid>

namespace mivra {

// The rules that raise and move the doctor's to-dos. Calls may block and pass the repositories'
// errors through unchanged.
class ActionItemWorkflowServicing
{
public:
    virtual ~ActionItemWorkflowServicing() = default;

    // Raises a pending invoice request for the visit unless it has an invoice attachment or an
    // open request of this patient and visit exists.
    virtual void requestInsuranceInvoiceIfNeeded(const QUuid &visitId, const QUuid &patientId) = 0;
    // Each returns the changed copy it saved; the stored updatedAt is the time of the save.
    virtual ActionItem snooze(const ActionItem &item, const QDateTime &until) = 0;
    virtual ActionItem dismiss(const ActionItem &item) = 0;
    virtual ActionItem complete(const ActionItem &item) = 0;
};

} // namespace mivra
