#include "Rows/VisitAttachmentRecord.h"

namespace mivra {

// Leaves icloudFilePayload empty, since the domain type supplies none. The kind is narrowed to one
// of two values before it becomes text, so the row never gets a third.
VisitAttachmentRecord::VisitAttachmentRecord(const VisitAttachment &attachment)
    : id(attachment.id)
    , visitId(attachment.visitId)
    , patientId(attachment.patientId)
    , filename(attachment.filename)
    , fileSize(attachment.fileSize)
    , contentType(attachment.contentType)
    , createdAt(attachment.createdAt)
    , storagePath(attachment.storagePath)
    , isInternal(attachment.isInternal)
    , kind(toText(attachment.kind == VisitAttachmentKind::insuranceInvoice ? VisitAttachmentKind::insuranceInvoice
                                                                           : VisitAttachmentKind::general))
{
}

VisitAttachment VisitAttachmentRecord::toDomain() const
{
    VisitAttachment attachment;
    attachment.id = id.uuid();
    attachment.visitId = visitId.uuid();
    attachment.patientId = patientId.uuid();
    attachment.filename = filename;
    attachment.fileSize = fileSize;
    attachment.contentType = contentType;
    attachment.createdAt = createdAt;
    attachment.storagePath = storagePath;
    attachment.isInternal = isInternal;
    // Compares with the text the constructor writes, so both directions follow toText if that text
    // changes.
    attachment.kind = kind == toText(VisitAttachmentKind::insuranceInvoice) ? VisitAttachmentKind::insuranceInvoice
                                                                           : VisitAttachmentKind::general;
    return attachment;
}

VisitAttachmentRecord VisitAttachmentRecord::fromRow(const DatabaseRow &row)
{
    VisitAttachmentRecord record;
    record.id = row.key("id");
    record.visitId = row.key("visitId");
    record.patientId = row.key("patientId");
    record.filename = row.text("filename");
    record.fileSize = row.int64("fileSize");
    record.contentType = row.text("contentType");
    record.createdAt = row.date("createdAt");
    record.storagePath = row.text("storagePath");
    record.isInternal = row.boolean("isInternal");
    record.kind = row.text("kind");
    // The record's own databaseSelection does not name this column, so rows fetched with it lack
    // the payload; the check lets the same function read wider selections too.
    if (row.hasColumn("icloudFilePayload"))
        record.icloudFilePayload = row.optionalBlob("icloudFilePayload");
    return record;
}

ColumnValues VisitAttachmentRecord::columnValues() const
{
    using DatabaseRecord::value;
    // The payload is listed even when it is empty, as it is after a fetch with databaseSelection
    // or a conversion from the domain.
    return {
        {"id", value(id)},
        {"visitId", value(visitId)},
        {"patientId", value(patientId)},
        {"filename", value(filename)},
        {"fileSize", value(fileSize)},
        {"contentType", value(contentType)},
        {"createdAt", value(createdAt)},
        {"storagePath", value(storagePath)},
        {"isInternal", value(isInternal)},
        {"kind", value(kind)},
        {"icloudFilePayload", value(icloudFilePayload)},
    };
}

} // namespace mivra
