#pragma once

#include "Archive/ArchiveExportScope.h"

#include <QString>

namespace mivra {

// The names the doctor reads for the archive's content groups, shared by the export sheet and
// the import result.
struct ArchiveGroupText {
    static QString title(ArchiveContentGroup group);
    // One line on what the group holds, under its checkbox on the export sheet.
    static QString hint(ArchiveContentGroup group);

    // Counts as the export and import sheets write them, each in its own plural form
    // ("1 patient", "1,200 visits").
    static QString patients(qint64 count);
    static QString visits(qint64 count);
    static QString attachments(qint64 count);
    static QString invoices(qint64 count);
    // A count as Qt's plural forms take it: an int.
    static int pluralCount(qint64 count);
};

} // namespace mivra
