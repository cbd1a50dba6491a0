#pragma once

#include "Domain/EnumText.h"

#include <QList>
#include <QString>

#include <optional>

namespace mivra {

// The day or week the visits shortcut answers for. Exchanged by its case name.
enum class VisitPeriod { today, yesterday, thisWeek, lastWeek, weeksBefore, specificDay };

QString toText(VisitPeriod period);
template <>
std::optional<VisitPeriod> fromText<VisitPeriod>(const QString &text);
template <>
const QList<VisitPeriod> &allCases<VisitPeriod>();

// "Today", "Last week", ... in the current language.
QString displayText(VisitPeriod period);

} // namespace mivra
