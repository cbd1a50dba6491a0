/*
 * Works out what a list, a menu or a confirmation says of one follow-up. Some answers come from
 * the provider registered for the stored type, with a fallback when there is none; others depend
 * on the kind read from the type text. No state is kept here, and the current moment is passed in
 * by the caller.
 */
#include "FollowUps/EpisodePresenter.h"

#include "Clinical/ClinicalTimelineProvider.h"
#include "Clinical/ClinicalTimelineProviderRegistry.h"
#include "Clinical/CustomTimelineProvider.h"
#include "Domain/ClinicalTimelineType.h"

#include <QCoreApplication>

#include <cmath>

namespace mivra::EpisodePresenter {

namespace {

// Looks up by the type text exactly as stored. The result may be null, which the callers have to
// allow for.
std::shared_ptr<const ClinicalTimelineProvider> providerOf(const ClinicalTimeline &timeline)
{
    return ClinicalTimelineProviderRegistry::shared().provider(timeline.type);
}

} // namespace

QString title(const ClinicalTimeline &timeline)
{
    if (const auto provider = providerOf(timeline)) {
        // A provider may have no label for the type; the stored text is then shown, as it is
        // without a provider.
        if (const std::optional<QString> label = provider->sourceLabel(timeline.type))
            return *label;
    }
    return timeline.type;
}

QString progressLabel(const ClinicalTimeline &timeline, const QDateTime &now)
{
    const auto provider = providerOf(timeline);
    return provider ? provider->progressLabel(timeline, now) : QString();
}

std::optional<double> progress(const ClinicalTimeline &timeline, const QDateTime &now)
{
    const auto provider = providerOf(timeline);
    if (!provider)
        return std::nullopt;
    const std::optional<double> value = provider->progress(timeline, now);
    if (!value)
        return std::nullopt;
    // Holds the value to the range a progress bar can show: 1.2 becomes 1.0 and -0.1 becomes 0.0.
    return std::clamp(*value, 0.0, 1.0);
}

QString percentText(double progress)
{
    // Cutting off instead of rounding keeps "100%" for progress that has reached 1.0. The argument
    // is not clamped here, so it should come from progress().
    return QString::number(qint64(std::trunc(progress * 100))) + u'%';
}

std::optional<QDateTime> nextDate(const ClinicalTimeline &timeline, const QDateTime &now)
{
    const auto provider = providerOf(timeline);
    // Casting a null pointer gives null, so a type without a provider also falls through to the
    // target date. The shared pointer above keeps the provider alive during the call.
    if (const auto *custom = dynamic_cast<const CustomTimelineProvider *>(provider.get()))
        return custom->nextMilestoneDate(timeline, now);
    return timeline.targetDate;
}

bool stoppedEarly(const ClinicalTimeline &timeline)
{
    // Both dates are needed: a follow-up still open, or one without a target date, is not early.
    // Completion at the exact target moment is not early either.
    return timeline.completedAt && timeline.targetDate && *timeline.completedAt < *timeline.targetDate;
}

QString primaryMenuLabel(const ClinicalTimeline &timeline)
{
    if (const auto provider = providerOf(timeline))
        return provider->deactivateActionTitle();
    //: Mark timeline complete
    return QCoreApplication::translate("FollowUps", "Mark complete");
}

QString deleteMessage(const ClinicalTimeline &timeline)
{
    // The kinds are listed without a default, so a compiler can warn here when a new kind is
    // added. Custom and unknown kinds share the general message below.
    switch (ClinicalTimelineType::fromStorageValue(timeline.type).kind()) {
    case ClinicalTimelineType::Kind::pregnancy:
        //: Delete pregnancy tracking confirmation message
        return QCoreApplication::translate(
            "FollowUps", "This permanently deletes the tracking AND the prenatal dating form with the dates you "
                         "entered (last period, ultrasound, or transfer). This action cannot be undone.");
    case ClinicalTimelineType::Kind::reminder:
        //: Delete reminder confirmation message
        return QCoreApplication::translate("FollowUps",
                                           "This permanently deletes the reminder. This action cannot be undone.");
    case ClinicalTimelineType::Kind::custom:
    case ClinicalTimelineType::Kind::unknown:
        break;
    }
    //: Delete custom tracking confirmation message
    return QCoreApplication::translate(
        "FollowUps", "This permanently deletes the tracking and its milestones. This action cannot be undone.");
}

std::optional<QString> detailRoute(const ClinicalTimeline &timeline, bool canSaveReminder)
{
    switch (ClinicalTimelineType::fromStorageValue(timeline.type).kind()) {
    case ClinicalTimelineType::Kind::pregnancy:
        return QStringLiteral("pregnancy");
    case ClinicalTimelineType::Kind::custom:
        return QStringLiteral("custom");
    case ClinicalTimelineType::Kind::reminder:
        // The one kind whose answer depends on the caller: without a way to store edits, a
        // reminder has no detail to open.
        if (canSaveReminder)
            return QStringLiteral("reminder");
        return std::nullopt;
    case ClinicalTimelineType::Kind::unknown:
        break;
    }
    return std::nullopt;
}

} // namespace mivra::EpisodePresenter
