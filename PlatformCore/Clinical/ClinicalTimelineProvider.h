#pragma once

#include "Domain/ClinicalMilestone.h"
#include "Domain/ClinicalTimeline.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>

namespace mivra {

// Everything that differs between kinds of follow-up (how one is built from its creation form,
// what its card says, how far along it is, its milestones, how ending it is called), chosen by the
// timeline's stored type. Texts are looked up in the current language on every call. Providers
// hold no mutable state and may be called from any thread.
class ClinicalTimelineProvider
{
public:
    using Inputs = QHash<QString, QString>;

    virtual ~ClinicalTimelineProvider() = default;

    virtual QString timelineType() const = 0;
    // A new, unsaved timeline from a creation form; nothing when the inputs are incomplete.
    virtual std::optional<ClinicalTimeline> makeTimeline(const QString &method, const Inputs &inputs,
                                                         const QUuid &patientId) const = 0;
    // The note when there is one (even empty), else "Follow-up".
    virtual QString progressLabel(const ClinicalTimeline &timeline, const QDateTime &now) const;
    virtual QString targetDateLabel() const = 0;
    virtual QList<ClinicalMilestone> clinicalMilestones(const ClinicalTimeline &timeline, const QDateTime &now) const;
    virtual QStringList creationMethods() const;
    // Exactly the provider's own type.
    virtual bool handles(const QString &timelineType) const;
    virtual std::optional<QString> sourceLabel(const QString &timelineType) const = 0;
    virtual QString deactivateActionTitle() const;
    virtual QString deactivateAlertTitle() const;
    virtual QString deactivateAlertMessage() const;
    virtual std::optional<QString> phaseLabel(const ClinicalTimeline &timeline, const QDateTime &now) const;
    // A fraction from 0 to 1.
    virtual std::optional<double> progress(const ClinicalTimeline &timeline, const QDateTime &now) const;
};

} // namespace mivra
