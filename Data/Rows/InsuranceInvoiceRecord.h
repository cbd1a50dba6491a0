#pragma once

#include "Database/DatabaseRecord.h"
#include "Domain/InsuranceInvoice.h"

#include <QByteArray>

namespace mivra {

// A row of "insurance_invoices". Its selection leaves out the file contents kept for
// synchronisation; the per-field confidence and provenance maps are JSON objects keyed by field.
struct InsuranceInvoiceRecord {
    static constexpr const char *databaseTableName = "insurance_invoices";
    static constexpr const char *databaseSelection =
        "id, filename, fileSize, contentType, storagePath, attachedAt, status, submissionStatus, claimReportId, "
        "reviewAuthorizedAt, linkedPatientId, linkedVisitId, insurer, insurerId, patientName, memberId, serviceDate, "
        "amountClaimed, visitType, rawOCRText, formDataJSON, fieldConfidenceJSON, fieldProvenanceJSON, updatedAt";

    DatabaseUUIDKey id;
    QString filename;
    qint64 fileSize = 0;
    QString contentType;
    QString storagePath;
    QDateTime attachedAt;
    QString status;
    std::optional<QString> submissionStatus;
    std::optional<DatabaseUUIDKey> claimReportId;
    std::optional<QDateTime> reviewAuthorizedAt;
    std::optional<DatabaseUUIDKey> linkedPatientId;
    std::optional<DatabaseUUIDKey> linkedVisitId;
    std::optional<QString> insurer;
    std::optional<QString> insurerId;
    std::optional<QString> patientName;
    std::optional<QString> memberId;
    std::optional<QDateTime> serviceDate;
    std::optional<double> amountClaimed;
    std::optional<QString> visitType;
    std::optional<QString> rawOCRText;
    std::optional<QString> formDataJSON;
    std::optional<QString> fieldConfidenceJSON;
    std::optional<QString> fieldProvenanceJSON;
    QDateTime updatedAt;
    std::optional<QByteArray> icloudFilePayload;

    InsuranceInvoiceRecord() = default;
    explicit InsuranceInvoiceRecord(const InsuranceInvoice &invoice);

    // Unknown codes fall back (status needsReview, others none); unreadable maps read as empty.
    InsuranceInvoice toDomain() const;

    static InsuranceInvoiceRecord fromRow(const DatabaseRow &row);
    // Every column; the file payload only when the record carries bytes, so an update keeps them.
    ColumnValues columnValues() const;

    // An empty map, or a confidence that is not a finite number, gives NULL.
    static std::optional<QString> encodeConfidence(const QMap<InsuranceInvoiceFieldKey, double> &confidence);
    static std::optional<QString> encodeProvenance(const QMap<InsuranceInvoiceFieldKey, FieldProvenance> &provenance);
    // A value of the wrong kind empties the map; unknown keys (and unknown provenance codes) are dropped.
    static QMap<InsuranceInvoiceFieldKey, double> decodeConfidence(const std::optional<QString> &text);
    static QMap<InsuranceInvoiceFieldKey, FieldProvenance> decodeProvenance(const std::optional<QString> &text);
};

} // namespace mivra
