#pragma once

#include <QLoggingCategory>

namespace mivra {

// The database component's log, "com.mivra.app.database": opening, backups and migrations.
Q_DECLARE_LOGGING_CATEGORY(lcDatabase)

} // namespace mivra
