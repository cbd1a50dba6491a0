#pragma once

#include "Clinical/ClinicalTimelineProvider.h"
#include "Domain/Clock.h"

#include <QString>

#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace mivra {

// Maps stored timeline types to their providers. Filled once at start-up, then only read.
class ClinicalTimelineProviderRegistry
{
public:
    static ClinicalTimelineProviderRegistry &shared();

    // The pregnancy, reminder and custom providers, in that order; `clock` stamps what they make.
    void registerDefaultProviders(const Clock &clock = {});
    // Replaces an earlier provider of the same type, keeping its place.
    void registerProvider(std::shared_ptr<const ClinicalTimelineProvider> provider);
    // The provider registered under exactly the type, else the first that handles it; nothing
    // when none does.
    std::shared_ptr<const ClinicalTimelineProvider> provider(const QString &timelineType) const;
    // In registration order.
    std::vector<std::shared_ptr<const ClinicalTimelineProvider>> allProviders() const;

private:
    mutable std::mutex m_mutex;
    std::vector<std::pair<QString, std::shared_ptr<const ClinicalTimelineProvider>>> m_providers;
};

} // namespace mivra
