#pragma once

#include "Domain/Calendar.h"
#include "Domain/ClinicalTimeline.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace mivra {

// What the tracking history's cards and rows say of one follow-up, through the provider of its
// stored type: title, progress, next date, the "Stopped early" mark, the menu's first entry and
// the delete confirmation. Pure functions; texts in the current language.
namespace EpisodePresenter {

// The provider's source label, or the stored type text when no provider names it.
QString title(const ClinicalTimeline &timeline);
// The provider's progress line; empty when no provider handles the type.
QString progressLabel(const ClinicalTimeline &timeline, const QDateTime &now);
std::optional<double> progress(const ClinicalTimeline &timeline, const QDateTime &now);
// The whole percent, rounded down: 0.999 reads "99%".
QString percentText(double progress);
// A custom timeline's next milestone or control after now; otherwise the target date, also past.
std::optional<QDateTime> nextDate(const ClinicalTimeline &timeline, const QDateTime &now);
// Completed strictly before the target date (exact moments).
bool stoppedEarly(const ClinicalTimeline &timeline);
// The provider's action that ends the follow-up, or "Mark complete".
QString primaryMenuLabel(const ClinicalTimeline &timeline);
QString deleteMessage(const ClinicalTimeline &timeline);
// "pregnancy", "custom", "reminder" (only when reminder edits can be saved), or nothing: a
// follow-up of an unknown type has no detail to show.
std::optional<QString> detailRoute(const ClinicalTimeline &timeline, bool canSaveReminder);

} // namespace EpisodePresenter
} // namespace mivra
