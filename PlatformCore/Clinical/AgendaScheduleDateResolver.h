#pragma once

#include "Domain/ClinicalTimeline.h"

#include <QDateTime>

#include <optional>

namespace mivra {

// The one date on which an open follow-up is due on the agenda: a custom timeline's next
// milestone or occurrence after now (its end once none is left), any other timeline's target date.
namespace AgendaScheduleDateResolver {

std::optional<QDateTime> scheduleDate(const ClinicalTimeline &timeline, const QDateTime &now);

} // namespace AgendaScheduleDateResolver
} // namespace mivra
