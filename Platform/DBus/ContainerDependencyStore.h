#pragma once

#include "Shortcuts/AppDependencyStore.h"

namespace mivra {

class MivraContainer;

// The shortcuts' access to the repositories through the container: every call resolves the
// "patientRepository" or "visitRepository" registration afresh. The container must outlive it.
AppDependencyStore containerDependencyStore(const MivraContainer &container);

} // namespace mivra
