/*
 * Declares the SQLite form of the custom timeline template store, which holds nothing but a shared
 * database pool.
 */
#pragma once

#include "Repositories/CustomTimelineTemplateRepository.h"

#include <memory>

namespace mivra {

// Enough for the shared_ptr below, which may point to an incomplete type; code that calls the pool
// includes its header.
class DatabasePool;

// CustomTimelineTemplateRepository over "custom_timeline_templates".
class CustomTimelineTemplateRepositorySQLite : public CustomTimelineTemplateRepository
{
public:
    explicit CustomTimelineTemplateRepositorySQLite(std::shared_ptr<DatabasePool> db);

    void save(const CustomTimelineTemplate &timelineTemplate, bool touchingUpdatedAt) override;
    QList<CustomTimelineTemplate> fetchAll() const override;
    RepositoryObservation observeAll(OnValue<QList<CustomTimelineTemplate>> onValue, QObject *context = nullptr,
                                     OnEnd onEnd = {}) const override;

private:
    std::shared_ptr<DatabasePool> m_db;
};

} // namespace mivra
