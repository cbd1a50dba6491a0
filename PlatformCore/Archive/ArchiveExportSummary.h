#pragma once

#include "Archive/ArchiveContentSummary.h"

#include <QList>
#include <QString>

#include <optional>

namespace mivra {

// One file an export left out.
struct SkippedExportFile {
    enum class Reason { missingOnDisk, unreadable };

    QString filename;
    // The patient the file belongs to; absent for invoices and recordings of no patient.
    std::optional<QString> patientName;
    Reason reason = Reason::missingOnDisk;

    bool operator==(const SkippedExportFile &) const = default;
};

// What one export wrote and what it left out.
struct ArchiveExportSummary {
    qint64 patientsExported = 0;
    qint64 visitsExported = 0;
    qint64 attachmentsExported = 0;
    QList<SkippedExportFile> attachmentsSkipped;
    qint64 recordingsExported = 0;
    QList<SkippedExportFile> recordingsSkipped;
    qint64 insuranceInvoicesExported = 0;
    QList<SkippedExportFile> insuranceInvoicesSkipped;
    // Rows that could not be read and records whose patient or visit is gone.
    qint64 recordsSkipped = 0;
    ArchiveContentSummary contentGroups;

    qint64 filesSkipped() const
    {
        return attachmentsSkipped.size() + recordingsSkipped.size() + insuranceInvoicesSkipped.size();
    }
};

} // namespace mivra
