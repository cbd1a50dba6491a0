#pragma once

#include "Shortcuts/AppDependencyStore.h"
#include "Shortcuts/PatientEntity.h"

#include <QList>
#include <QString>
#include <QUuid>

namespace mivra {

// Finds patients for the shortcuts by id, as suggestions and by name. Read-only; repository
// errors pass through unchanged.
class PatientEntityQuery
{
public:
    static constexpr qint64 searchLimit = 20;

    explicit PatientEntityQuery(AppDependencyStore dependencyStore);

    // Ids without a patient are simply missing.
    QList<PatientEntity> entities(const QList<QUuid> &ids) const;
    // Every patient.
    QList<PatientEntity> suggestedEntities() const;
    // At most 20: names beginning with the text first, then names containing it.
    QList<PatientEntity> entities(const QString &matching) const;

private:
    AppDependencyStore m_dependencyStore;
};

} // namespace mivra
