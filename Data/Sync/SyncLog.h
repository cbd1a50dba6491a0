#pragma once

#include <QLoggingCategory>

namespace mivra {

// The data side of sync, "com.mivra.app.sync". Lines name tables, record ids and counts only:
// never a column's value, a file name or a path.
Q_DECLARE_LOGGING_CATEGORY(lcSyncData)

} // namespace mivra
