#pragma once

#include "Database/DatabaseRecord.h"
#include "Domain/VisitAttachment.h"

#include <QByteArray>

namespace mivra {

// A row of "visit_attachments". Its selection leaves out the file contents kept for
// synchronisation, so fetching attachments never loads file bytes.
struct VisitAttachmentRecord {
    static constexpr const char *databaseTableName = "visit_attachments";
    static constexpr const char *databaseSelection =
        "id, visitId, patientId, filename, fileSize, contentType, createdAt, storagePath, isInternal, kind";

    DatabaseUUIDKey id;
    DatabaseUUIDKey visitId;
    DatabaseUUIDKey patientId;
    QString filename;
    qint64 fileSize = 0;
    QString contentType;
    QDateTime createdAt;
    QString storagePath;
    bool isInternal = false;
    QString kind;
    std::optional<QByteArray> icloudFilePayload;

    VisitAttachmentRecord() = default;
    explicit VisitAttachmentRecord(const VisitAttachment &attachment);

    // Only "insuranceInvoice" gives that kind; every other text reads as general.
    VisitAttachment toDomain() const;

    // A missing payload column reads as no payload.
    static VisitAttachmentRecord fromRow(const DatabaseRow &row);
    ColumnValues columnValues() const;
};

} // namespace mivra
