#pragma once

#include "Repositories/ProviderProfileRepository.h"

#include <memory>

namespace mivra {

class DatabasePool;

// The provider profile repository over the shared database pool. After each save the 3 newest
// rows keep their images and the 30 newest rows remain; the row just saved is never pruned.
class ProviderProfileRepositorySQLite : public ProviderProfileRepository
{
public:
    static constexpr qsizetype rowsKeepingImages = 3;
    static constexpr qsizetype rowsKept = 30;

    explicit ProviderProfileRepositorySQLite(std::shared_ptr<DatabasePool> db);

    using ProviderProfileRepository::save;

    std::optional<ProviderProfile> fetch() const override;
    void save(const ProviderProfile &profile, bool touchingUpdatedAt) override;
    RepositoryObservation observe(std::function<void(std::optional<ProviderProfile>)> onValue,
                                  QObject *context = nullptr, std::function<void()> onEnd = {}) const override;

private:
    std::shared_ptr<DatabasePool> m_db;
};

} // namespace mivra
