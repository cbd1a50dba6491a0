#pragma once

#include "Domain/Visit.h"
#include "Domain/VisitAttachment.h"

#include <QString>
#include <QUuid>

namespace mivra {

// An attachment with its visit and patient, for the storage browser. Identified by the
// attachment's id; it has no equality of its own.
struct AttachmentWithContext {
    VisitAttachment attachment;
    Visit visit;
    QString patientName;
    QUuid patientId;

    const QUuid &id() const { return attachment.id; }
};

} // namespace mivra
