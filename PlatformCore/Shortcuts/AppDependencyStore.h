#pragma once

#include <functional>
#include <memory>

namespace mivra {

class PatientRepository;
class VisitRepository;

// How the shortcut and the entity queries reach the repositories: each call hands out a fresh
// repository (over the one shared database), so nothing is kept between requests.
struct AppDependencyStore {
    std::function<std::shared_ptr<PatientRepository>()> patientRepository;
    std::function<std::shared_ptr<VisitRepository>()> visitRepository;
};

} // namespace mivra
