#include "Clinical/ClinicalTimelineProvider.h"

#include <QCoreApplication>

namespace mivra {

QString ClinicalTimelineProvider::progressLabel(const ClinicalTimeline &timeline, const QDateTime &) const
{
    if (timeline.note)
        return *timeline.note;
    //: Default progress label for a timeline whose context lives in its free-text note
    return QCoreApplication::translate("Mivra", "Follow-up");
}

QList<ClinicalMilestone> ClinicalTimelineProvider::clinicalMilestones(const ClinicalTimeline &, const QDateTime &) const
{
    return {};
}

QStringList ClinicalTimelineProvider::creationMethods() const
{
    return {};
}

bool ClinicalTimelineProvider::handles(const QString &timelineType) const
{
    return timelineType == this->timelineType();
}

QString ClinicalTimelineProvider::deactivateActionTitle() const
{
    //: Generic deactivate action for a clinical timeline
    return QCoreApplication::translate("Mivra", "End Tracking");
}

QString ClinicalTimelineProvider::deactivateAlertTitle() const
{
    //: Generic deactivate alert title for clinical timeline
    return QCoreApplication::translate("Mivra", "End Tracking?");
}

QString ClinicalTimelineProvider::deactivateAlertMessage() const
{
    //: Generic deactivate alert message for clinical timeline
    return QCoreApplication::translate(
        "Mivra", "This will stop tracking for this patient. You can start tracking it again from this patient's record.");
}

std::optional<QString> ClinicalTimelineProvider::phaseLabel(const ClinicalTimeline &, const QDateTime &) const
{
    return std::nullopt;
}

std::optional<double> ClinicalTimelineProvider::progress(const ClinicalTimeline &, const QDateTime &) const
{
    return std::nullopt;
}

} // namespace mivra
