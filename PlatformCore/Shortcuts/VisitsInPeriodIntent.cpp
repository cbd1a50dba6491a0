#include "Shortcuts/VisitsInPeriodIntent.h"

#include "Infrastructure/PrintfFormat.h"
#include "Repositories/VisitRepository.h"

#include <QCoreApplication>
#include <QSet>

namespace mivra {

namespace {

std::optional<VisitsInPeriodIntent::DateRange> days(const Calendar &calendar, const QDate &first, qint64 count)
{
    if (!first.isValid())
        return std::nullopt;
    const QDate last = first.addDays(count);
    if (!last.isValid())
        return std::nullopt;
    const QDateTime start = calendar.startOfDay(first);
    const QDateTime end = calendar.startOfDay(last);
    if (!start.isValid() || !end.isValid())
        return std::nullopt;
    return VisitsInPeriodIntent::DateRange{start, end};
}

} // namespace

VisitsInPeriodIntent::VisitsInPeriodIntent(AppDependencyStore dependencyStore, Clock clock)
    : m_dependencyStore(std::move(dependencyStore))
    , m_clock(std::move(clock))
{
}

std::optional<VisitsInPeriodIntent::DateRange> VisitsInPeriodIntent::dateRange(
    VisitPeriod period, const QDateTime &now, const Calendar &calendar, qint64 weeksBeforeCount,
    const std::optional<QDateTime> &referenceDate)
{
    const QDateTime reference = referenceDate.value_or(now);
    const auto weekStart = [&calendar](const QDateTime &moment) { return calendar.dayOf(calendar.startOfWeek(moment)); };
    switch (period) {
    case VisitPeriod::today:
        return days(calendar, calendar.dayOf(now), 1);
    case VisitPeriod::yesterday:
        return days(calendar, calendar.dayOf(now).addDays(-1), 1);
    case VisitPeriod::thisWeek:
        return days(calendar, weekStart(now), 7);
    case VisitPeriod::lastWeek:
        return days(calendar, weekStart(now).addDays(-7), 7);
    case VisitPeriod::weeksBefore: {
        // Beyond any real calendar span, and keeps 7 * count from overflowing.
        if (weeksBeforeCount < 1 || weeksBeforeCount > 1'000'000)
            return std::nullopt;
        const QDate start = weekStart(reference);
        return days(calendar, start.isValid() ? start.addDays(-7 * weeksBeforeCount) : QDate(), 7 * weeksBeforeCount);
    }
    case VisitPeriod::specificDay:
        return days(calendar, calendar.dayOf(reference), 1);
    }
    return std::nullopt;
}

VisitsInPeriodIntent::Result VisitsInPeriodIntent::perform(VisitPeriod period, qint64 weeksBeforeCount,
                                                           const std::optional<QDateTime> &referenceDate) const
{
    return perform(period, weeksBeforeCount, referenceDate, nowFrom(m_clock), Calendar::current());
}

VisitsInPeriodIntent::Result VisitsInPeriodIntent::perform(VisitPeriod period, qint64 weeksBeforeCount,
                                                           const std::optional<QDateTime> &referenceDate,
                                                           const QDateTime &now, const Calendar &calendar) const
{
    Result result;
    const std::optional<DateRange> range = dateRange(period, now, calendar, weeksBeforeCount, referenceDate);
    if (!range) {
        //: Visits shortcut answer when the asked period gives no dates
        result.dialog = QCoreApplication::translate("Mivra", "There was a problem understanding that period.");
        result.card = cardText({});
        return result;
    }
    QSet<QUuid> patients;
    for (const VisitListItem &item : m_dependencyStore.visitRepository()->fetchListItemsByDateIn(range->start, range->end)) {
        patients.insert(item.patientId);
        result.visits.append(VisitEntity(item));
    }
    result.dialog = countSentence(period, patients.size());
    //: Visits shortcut answer, shown below the count of patients
    result.supportingText = QCoreApplication::translate("Mivra", "Here are the visits.");
    result.card = cardText(result.visits);
    return result;
}

QString VisitsInPeriodIntent::countSentence(VisitPeriod period, qint64 patients)
{
    // English and Spanish both use the singular for exactly one.
    const bool one = patients == 1;
    QString format;
    switch (period) {
    case VisitPeriod::today:
        //: Visits shortcut answer; %lld is the number of patients
        format = QCoreApplication::translate("Mivra", "%lld patients visited today");
        if (one) {
            //: Visits shortcut answer for exactly one patient; %lld is 1
            format = QCoreApplication::translate("Mivra", "%lld patient visited today");
        }
        break;
    case VisitPeriod::yesterday:
        //: Visits shortcut answer; %lld is the number of patients
        format = QCoreApplication::translate("Mivra", "%lld patients visited yesterday");
        if (one) {
            //: Visits shortcut answer for exactly one patient; %lld is 1
            format = QCoreApplication::translate("Mivra", "%lld patient visited yesterday");
        }
        break;
    case VisitPeriod::thisWeek:
        //: Visits shortcut answer; %lld is the number of patients
        format = QCoreApplication::translate("Mivra", "%lld patients visited this week");
        if (one) {
            //: Visits shortcut answer for exactly one patient; %lld is 1
            format = QCoreApplication::translate("Mivra", "%lld patient visited this week");
        }
        break;
    case VisitPeriod::lastWeek:
        //: Visits shortcut answer; %lld is the number of patients
        format = QCoreApplication::translate("Mivra", "%lld patients visited last week");
        if (one) {
            //: Visits shortcut answer for exactly one patient; %lld is 1
            format = QCoreApplication::translate("Mivra", "%lld patient visited last week");
        }
        break;
    case VisitPeriod::weeksBefore:
        //: Visits shortcut answer; %lld is the number of patients
        format = QCoreApplication::translate("Mivra", "%lld patients visited in that period");
        if (one) {
            //: Visits shortcut answer for exactly one patient; %lld is 1
            format = QCoreApplication::translate("Mivra", "%lld patient visited in that period");
        }
        break;
    case VisitPeriod::specificDay:
        //: Visits shortcut answer; %lld is the number of patients
        format = QCoreApplication::translate("Mivra", "%lld patients visited on that day");
        if (one) {
            //: Visits shortcut answer for exactly one patient; %lld is 1
            format = QCoreApplication::translate("Mivra", "%lld patient visited on that day");
        }
        break;
    }
    return PrintfFormat::fill(format, {patients});
}

QString VisitsInPeriodIntent::cardText(const QList<VisitEntity> &visits)
{
    if (visits.isEmpty()) {
        //: Visits shortcut card title when no visit falls in the period
        return QCoreApplication::translate("Mivra", "No visits") + QLatin1Char('\n')
             //: Visits shortcut card description when no visit falls in the period
             + QCoreApplication::translate("Mivra", "No visits match this period.");
    }
    QStringList lines;
    for (const VisitEntity &visit : visits) {
        QString line = visit.patientName() + QStringLiteral(" \u00b7 ") + visit.displaySubtitle();
        const QString type = localizedName(visit.item.visitType);
        if (!type.isEmpty())
            line += QStringLiteral(" \u00b7 ") + type;
        lines.append(line);
    }
    return lines.join(QLatin1Char('\n'));
}

} // namespace mivra
