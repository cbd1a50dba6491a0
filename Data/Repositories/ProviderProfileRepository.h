#pragma once

#include "Domain/ProviderProfile.h"
#include "Database/DatabaseObservation.h"

#include <functional>
#include <optional>

class QObject;

namespace mivra {

// The practice's provider profile, kept as a short history: every save appends a row under a
// fresh identifier and the newest row (by updatedAt, then insertion) is the current profile.
// Calls may block and throw the database's errors.
class ProviderProfileRepository
{
public:
    virtual ~ProviderProfileRepository() = default;

    // The current profile, carrying its row's identifier; nothing while none was saved.
    virtual std::optional<ProviderProfile> fetch() const = 0;
    // touchingUpdatedAt: stamp updatedAt with the current time; otherwise keep the profile's own.
    virtual void save(const ProviderProfile &profile, bool touchingUpdatedAt) = 0;
    void save(const ProviderProfile &profile) { save(profile, true); }
    // The current profile now and after every change of the table; `onEnd` runs once if the
    // observation fails (the failure is logged).
    virtual RepositoryObservation observe(std::function<void(std::optional<ProviderProfile>)> onValue,
                                          QObject *context = nullptr, std::function<void()> onEnd = {}) const = 0;
};

} // namespace mivra
