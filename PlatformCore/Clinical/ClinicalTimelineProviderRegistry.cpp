/*
 * Keeps the providers in a vector of type and provider pairs, where registration order decides
 * both the listing and which provider wins the fallback lookup. A mutex guards each access to the
 * vector, and callers receive shared pointers, so a provider fetched earlier stays alive after
 * another replaces it. Default providers go in through the same path as others, so registering
 * them again replaces them in place.
 */
#include "Clinical/ClinicalTimelineProviderRegistry.h"

#include "Clinical/CustomTimelineProvider.h"
#include "Clinical/PregnancyTimelineProvider.h"
#include "Clinical/ReminderTimelineProvider.h"

namespace mivra {

ClinicalTimelineProviderRegistry &ClinicalTimelineProviderRegistry::shared()
{
    static ClinicalTimelineProviderRegistry registry;
    return registry;
}

void ClinicalTimelineProviderRegistry::registerDefaultProviders(const Clock &clock)
{
    registerProvider(std::make_shared<PregnancyTimelineProvider>(clock));
    registerProvider(std::make_shared<ReminderTimelineProvider>(clock));
    registerProvider(std::make_shared<CustomTimelineProvider>());
}

void ClinicalTimelineProviderRegistry::registerProvider(std::shared_ptr<const ClinicalTimelineProvider> provider)
{
    if (!provider)
        return;
    // Read before the lock is taken and before the pointer is moved from below.
    const QString type = provider->timelineType();
    const std::lock_guard lock(m_mutex);
    for (auto &entry : m_providers) {
        if (entry.first == type) {
            entry.second = std::move(provider);
            return;
        }
    }
    m_providers.emplace_back(type, std::move(provider));
}

std::shared_ptr<const ClinicalTimelineProvider> ClinicalTimelineProviderRegistry::provider(const QString &timelineType) const
{
    const std::lock_guard lock(m_mutex);
    for (const auto &entry : m_providers) {
        if (entry.first == timelineType)
            return entry.second;
    }
    // Runs after the exact pass has failed, so an exact registration beats an earlier provider
    // that merely handles the type. Stored pregnancy types carry their dating method as a suffix,
    // so they differ from the provider's own key and depend on this pass.
    for (const auto &entry : m_providers) {
        if (entry.second->handles(timelineType))
            return entry.second;
    }
    return nullptr;
}

std::vector<std::shared_ptr<const ClinicalTimelineProvider>> ClinicalTimelineProviderRegistry::allProviders() const
{
    // The list is copied under the lock, so the caller can iterate without holding it.
    const std::lock_guard lock(m_mutex);
    std::vector<std::shared_ptr<const ClinicalTimelineProvider>> providers;
    for (const auto &entry : m_providers)
        providers.push_back(entry.second);
    return providers;
}

} // namespace mivra
