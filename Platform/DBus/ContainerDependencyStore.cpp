/*
 * Builds the store from two lambdas that borrow the container and resolve a repository only when
 * called, so building it resolves nothing.
 */
#include "DBus/ContainerDependencyStore.h"

#include "Container/MivraContainer.h"
#include "Repositories/PatientRepository.h"
#include "Repositories/VisitRepository.h"

namespace mivra {

AppDependencyStore containerDependencyStore(const MivraContainer &container)
{
    return AppDependencyStore{[&container] { return container.patientRepository().resolve(); },
                              [&container] { return container.visitRepository().resolve(); }};
}

} // namespace mivra
