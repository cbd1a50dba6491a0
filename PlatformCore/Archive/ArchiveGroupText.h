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
};

} // namespace mivra
