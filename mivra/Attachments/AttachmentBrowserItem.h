#pragma once

#include "Domain/Visit.h"
#include "Domain/VisitAttachment.h"

#include <QDateTime>
#include <QString>
#include <QUuid>

namespace mivra {

// The storage browser's orders: largest on disk first, or most recent visit first.
enum class AttachmentSortOrder { size, date };

// One stored attachment in the storage browser: the attachment with its patient and visit, and
// the bytes its stored file takes on disk, measured when the list was loaded (the recorded size
// when the file could not be measured).
struct AttachmentBrowserItem {
    QUuid id;
    VisitAttachment attachment;
    QString patientName;
    QUuid patientId;
    QDateTime visitDate;
    Visit visit;
    qint64 actualSizeOnDisk = 0;

    bool operator==(const AttachmentBrowserItem &) const = default;
};

} // namespace mivra
