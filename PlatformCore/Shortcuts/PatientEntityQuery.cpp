/*
 * Answers three kinds of patient lookup (by id, everyone, by text) by asking the dependency store
 * for a repository on each call and wrapping the patients it returns as entities, in the order
 * received.
 */
#include "Shortcuts/PatientEntityQuery.h"

#include "Repositories/PatientRepository.h"

namespace mivra {

namespace {

QList<PatientEntity> entitiesOf(const QList<Patient> &patients)
{
    QList<PatientEntity> entities;
    entities.reserve(patients.size());
    for (const Patient &patient : patients)
        entities.append(PatientEntity(patient));
    return entities;
}

} // namespace

PatientEntityQuery::PatientEntityQuery(AppDependencyStore dependencyStore)
    : m_dependencyStore(std::move(dependencyStore))
{
}

QList<PatientEntity> PatientEntityQuery::entities(const QList<QUuid> &ids) const
{
    // Returns before a repository is even created, so an empty request costs no database access.
    if (ids.isEmpty())
        return {};
    return entitiesOf(m_dependencyStore.patientRepository()->fetchByIds(ids));
}

QList<PatientEntity> PatientEntityQuery::suggestedEntities() const
{
    return entitiesOf(m_dependencyStore.patientRepository()->fetchAll());
}

QList<PatientEntity> PatientEntityQuery::entities(const QString &matching) const
{
    return entitiesOf(m_dependencyStore.patientRepository()->search(matching, searchLimit));
}

} // namespace mivra
