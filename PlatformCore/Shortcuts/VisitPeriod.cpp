#include "Shortcuts/VisitPeriod.h"

#include <QCoreApplication>

namespace mivra {

QString toText(VisitPeriod period)
{
    switch (period) {
    case VisitPeriod::today: return QStringLiteral("today");
    case VisitPeriod::yesterday: return QStringLiteral("yesterday");
    case VisitPeriod::thisWeek: return QStringLiteral("thisWeek");
    case VisitPeriod::lastWeek: return QStringLiteral("lastWeek");
    case VisitPeriod::weeksBefore: return QStringLiteral("weeksBefore");
    case VisitPeriod::specificDay: return QStringLiteral("specificDay");
    }
    return {};
}

template <>
std::optional<VisitPeriod> fromText<VisitPeriod>(const QString &text)
{
    for (const VisitPeriod period : allCases<VisitPeriod>()) {
        if (toText(period) == text)
            return period;
    }
    return std::nullopt;
}

template <>
const QList<VisitPeriod> &allCases<VisitPeriod>()
{
    static const QList<VisitPeriod> cases = {VisitPeriod::today,    VisitPeriod::yesterday,   VisitPeriod::thisWeek,
                                             VisitPeriod::lastWeek, VisitPeriod::weeksBefore, VisitPeriod::specificDay};
    return cases;
}

QString displayText(VisitPeriod period)
{
    switch (period) {
    case VisitPeriod::today:
        //: Visits shortcut period: the current day
        return QCoreApplication::translate("Mivra", "Today");
    case VisitPeriod::yesterday:
        //: Visits shortcut period: the day before the current day
        return QCoreApplication::translate("Mivra", "Yesterday");
    case VisitPeriod::thisWeek:
        //: Visits shortcut period: the current calendar week
        return QCoreApplication::translate("Mivra", "This week");
    case VisitPeriod::lastWeek:
        //: Visits shortcut period: the calendar week before the current one
        return QCoreApplication::translate("Mivra", "Last week");
    case VisitPeriod::weeksBefore:
        //: Visits shortcut period: whole weeks before the week of a reference date
        return QCoreApplication::translate("Mivra", "Weeks before");
    case VisitPeriod::specificDay:
        //: Visits shortcut period: the day of a reference date
        return QCoreApplication::translate("Mivra", "Specific day");
    }
    return {};
}

} // namespace mivra
