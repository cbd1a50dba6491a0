/*
 * Defines the category function that the header only declares.
 */
#include "Sync/SyncLog.h"

namespace mivra {

Q_LOGGING_CATEGORY(lcSyncData, "com.mivra.app.sync")

} // namespace mivra
