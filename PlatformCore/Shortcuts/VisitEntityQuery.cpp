/*
 * Builds visit entities from ids by reading each visit and then its patient, whose name the list
 * item needs.
 */
#include "Shortcuts/VisitEntityQuery.h"

#include "Repositories/PatientRepository.h"
#include "Repositories/VisitRepository.h"

namespace mivra {

VisitEntityQuery::VisitEntityQuery(AppDependencyStore dependencyStore)
    : m_dependencyStore(std::move(dependencyStore))
{
}

QList<VisitEntity> VisitEntityQuery::entities(const QList<QUuid> &ids) const
{
    // Both repositories are obtained once and reused for the whole loop, even when the id list is
    // empty.
    const std::shared_ptr<VisitRepository> visits = m_dependencyStore.visitRepository();
    const std::shared_ptr<PatientRepository> patients = m_dependencyStore.patientRepository();
    QList<VisitEntity> entities;
    for (const QUuid &id : ids) {
        // One lookup per id, so an id given twice yields two equal entities.
        const std::optional<Visit> visit = visits->fetch(id);
        if (!visit)
            continue;
        const std::optional<Patient> patient = patients->fetch(visit->patientId);
        entities.append(VisitEntity(VisitListItem{visit->id, visit->patientId, patient ? patient->name : QString(),
                                                  visit->date, visit->visitType, visit->insurer}));
    }
    return entities;
}

} // namespace mivra
