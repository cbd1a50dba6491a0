#pragma once

#include "Domain/CustomTimelineTemplate.h"
#include "Database/DatabaseObservation.h"

#include <QList>

#include <functional>

class QObject;

namespace mivra {

// The custom timeline templates the doctor saves for reuse ("custom_timeline_templates"). They
// are only ever added. Calls may block and may come from any thread; they throw the database's
// errors unchanged.
class CustomTimelineTemplateRepository
{
public:
    template <typename T>
    using OnValue = std::function<void(T)>;
    // Runs once when an observation ends because its fetch failed (the failure is logged).
    using OnEnd = std::function<void()>;

    virtual ~CustomTimelineTemplateRepository() = default;

    // Inserts; a stored id fails with the database's constraint error.
    virtual void save(const CustomTimelineTemplate &timelineTemplate, bool touchingUpdatedAt) = 0;
    // By name in byte order of the text (upper-case letters before lower-case ones).
    virtual QList<CustomTimelineTemplate> fetchAll() const = 0;
    virtual RepositoryObservation observeAll(OnValue<QList<CustomTimelineTemplate>> onValue,
                                             QObject *context = nullptr, OnEnd onEnd = {}) const = 0;
};

} // namespace mivra
