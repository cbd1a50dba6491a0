#include "Shortcuts/VisitPeriod.h"

#include <QCoreApplication>

namespace mivra {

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
