#pragma once

#include "Database/DatabaseRecord.h"
#include "Domain/RichText.h"
#include "Domain/Visit.h"

namespace mivra {

// A row of "visitRecord": one visit, its formatted notes kept as rich-notes text.
struct VisitRecord {
    static constexpr const char *databaseTableName = "visitRecord";
    static constexpr const char *databaseSelection = "*";

    DatabaseUUIDKey id;
    DatabaseUUIDKey patientId;
    QDateTime date;
    QString notes;
    QString visitType;
    std::optional<QString> insurer;
    QDateTime createdAt;
    QDateTime updatedAt;

    VisitRecord() = default;
    explicit VisitRecord(const Visit &visit);

    // Unknown visit types read as consultation, unknown insurers as none.
    Visit toDomain() const;

    static VisitRecord fromRow(const DatabaseRow &row);
    ColumnValues columnValues() const;

    // The text form of formatted notes shared with the revision rows: the rich-text JSON. Text
    // that does not decode reads back as unformatted notes, so plain text from other writers survives.
    static QString encodeRichNotes(const RichText &notes);
    static RichText decodeRichNotes(const QString &text);
};

} // namespace mivra
