#pragma once

#include "Archive/ArchiveExportScope.h"

#include <QtGlobal>

#include <optional>

namespace mivra {

struct ArchiveExportGroupInventory {
    qint64 itemCount = 0;
    std::optional<qint64> estimatedBytes;
    bool operator==(const ArchiveExportGroupInventory &) const = default;
};

// What the practice holds per content group before an export, with the bytes the optional
// files add.
struct ArchiveExportInventory {
    qint64 patientCount = 0;
    qint64 visitCount = 0;
    qint64 agendaItemCount = 0;
    qint64 recordingEntryCount = 0;
    ArchiveExportGroupInventory visitAttachments;
    ArchiveExportGroupInventory insuranceInvoices;
    ArchiveExportGroupInventory insuranceReports;
    ArchiveExportGroupInventory recordingAudio;

    qint64 coreCount() const { return patientCount + visitCount + agendaItemCount + recordingEntryCount; }
    ArchiveExportGroupInventory groupInventory(ArchiveContentGroup group) const;
    // The optional groups' estimates the scope includes, never negative, capped at the largest
    // 64-bit value.
    qint64 estimatedBytes(const ArchiveExportScope &scope) const;

    // Adds `bytes` (negative ones skipped) without overflowing.
    static qint64 saturatingAdd(qint64 total, qint64 bytes);

    bool operator==(const ArchiveExportInventory &) const = default;
};

} // namespace mivra
