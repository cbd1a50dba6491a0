/*
 * Defines the logging category that the migrator's warning goes to.
 */
#include "Database/DatabaseLog.h"

namespace mivra {

Q_LOGGING_CATEGORY(lcDatabase, "com.mivra.app.database")

} // namespace mivra
