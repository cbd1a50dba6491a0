#pragma once

#include "Database/Migration.h"

#include <vector>

namespace mivra {

// The schema's history: every named migration in the order it runs. The list only grows at its
// end; an identifier, once shipped, never changes.
const std::vector<Migration> &migrationList();

} // namespace mivra
