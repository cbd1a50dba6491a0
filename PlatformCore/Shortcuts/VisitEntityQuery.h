#pragma once

#include "Shortcuts/AppDependencyStore.h"
#include "Shortcuts/VisitEntity.h"

#include <QList>
#include <QUuid>

namespace mivra {

// Finds visits for the shortcuts by id. Read-only; repository errors pass through unchanged.
class VisitEntityQuery
{
public:
    explicit VisitEntityQuery(AppDependencyStore dependencyStore);

    // In the order of the ids; ids without a visit are left out, a visit whose patient is gone
    // comes with an empty name.
    QList<VisitEntity> entities(const QList<QUuid> &ids) const;

private:
    AppDependencyStore m_dependencyStore;
};

} // namespace mivra
