#pragma once

#include "Domain/EnumText.h"

#include <QList>
#include <QString>

#include <optional>

namespace mivra {

// The day or week the visits shortcut answers for. Exchanged by its case name.
enum class VisitPeriod { today, yesterday, thisWeek, lastWeek, weeksBefore, specificDay };

template <>
struct StoredCases<VisitPeriod> {
    static constexpr StoredCase<VisitPeriod> cases[] = {
        {VisitPeriod::today, u"today"},
        {VisitPeriod::yesterday, u"yesterday"},
        {VisitPeriod::thisWeek, u"thisWeek"},
        {VisitPeriod::lastWeek, u"lastWeek"},
        {VisitPeriod::weeksBefore, u"weeksBefore"},
        {VisitPeriod::specificDay, u"specificDay"},
    };
};

// "Today", "Last week", ... in the current language.
QString displayText(VisitPeriod period);

} // namespace mivra
