/*
 * Gives the storage interface's virtual destructor its single out-of-line definition.
 */
#include "Crypto/ExportCodeStorage.h"

namespace mivra {

ExportCodeStorage::~ExportCodeStorage() = default;

} // namespace mivra
