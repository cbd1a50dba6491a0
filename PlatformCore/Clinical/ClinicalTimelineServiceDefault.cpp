/*
 * Passes timeline requests to the repository and adds the two completion rules: the time of
 * completion comes from the injected clock, and reopening an already open timeline is skipped.
 * Both rules end in the same repository call, which takes either a date or nothing. No state is
 * kept between calls.
 */
#include "Clinical/ClinicalTimelineServiceDefault.h"

#include "Repositories/ClinicalTimelineRepository.h"

namespace mivra {

ClinicalTimelineServiceDefault::ClinicalTimelineServiceDefault(std::shared_ptr<ClinicalTimelineRepository> repository,
                                                               Clock clock)
    : m_repository(std::move(repository))
    , m_clock(std::move(clock))
{
}

QList<ClinicalTimeline> ClinicalTimelineServiceDefault::fetchOpen(const QUuid &patientId)
{
    return m_repository->fetchOpen(patientId);
}

QList<ClinicalTimeline> ClinicalTimelineServiceDefault::fetchByPatientId(const QUuid &patientId)
{
    return m_repository->fetchByPatientId(patientId);
}

QList<ClinicalTimeline> ClinicalTimelineServiceDefault::fetchAllOpen()
{
    return m_repository->fetchAllOpen();
}

// Works from the id alone, without reading the stored timeline first, so an earlier completion
// date is overwritten.
void ClinicalTimelineServiceDefault::markCompleted(const QUuid &id)
{
    m_repository->markCompleted(id, nowFrom(m_clock));
}

void ClinicalTimelineServiceDefault::reopen(const ClinicalTimeline &timeline)
{
    // Decided on the caller's value: an open timeline needs no write.
    if (!timeline.completedAt)
        return;
    // An empty date clears the completion that markCompleted set.
    m_repository->markCompleted(timeline.id, std::nullopt);
}

void ClinicalTimelineServiceDefault::deleteTimeline(const QUuid &id)
{
    m_repository->deleteTimeline(id);
}

// The repository's answer is handed back unchanged, so callers must check it to learn whether the
// timeline still existed.
bool ClinicalTimelineServiceDefault::updateDetails(const QUuid &id, const QString &note, const QDateTime &targetDate,
                                                   const std::optional<ReminderCategory> &reminderCategory)
{
    return m_repository->updateDetails(id, note, targetDate, reminderCategory);
}

} // namespace mivra
