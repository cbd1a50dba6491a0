/*
 * Groups claim lines into figures per insurer: by calendar month across all time, within a window
 * of days, and by visit type. Each pass sorts lines by their state first, so blocked or incomplete
 * lines never reach a total. Stored reports take part in the first two: they replace computed
 * months, and they move the lines they contain into the report's month. Totals are built from
 * cents, so a sum does not depend on the order of its lines.
 */
#include "ClaimReports/ClaimSummaries.h"

#include "ClaimReports/ClaimCalendar.h"
#include "Infrastructure/AmountParser.h"

#include <QCollator>
#include <QSet>

#include <algorithm>
#include <map>

namespace mivra {

QString ClaimPeriodSummary::id() const
{
    return ClaimCalendar::periodIdentity(insurer, monthStart);
}

QList<ClaimPeriodSummary> ClaimPeriodSummary::summaries(const QList<ClaimLine> &lines,
                                                        const QList<ClaimReport> &reports, const Calendar &calendar)
{
    // Keyed by insurer text and month start in this calendar, so a report matches its month
    // whatever zone it was written in.
    std::map<std::pair<QString, qint64>, ClaimPeriodSummary> rows;
    // Groups are collected before any row is made, so claimsTotal can add each group once in
    // cents.
    std::map<std::pair<QString, qint64>, QList<ClaimLine>> lineGroups;
    QSet<QUuid> reportIds;
    for (const ClaimReport &report : reports)
        reportIds.insert(report.id);
    for (const ClaimLine &line : lines) {
        // A line whose report is in the list is already part of that report's own count. If its
        // claimReportId matches none of the given reports, it is counted here as an unreported
        // claim would be.
        if (!line.isReportable() || (line.claimReportId && reportIds.contains(*line.claimReportId)))
            continue;
        const std::optional<QDateTime> start = ClaimCalendar::monthStart(line.serviceDate, calendar);
        if (!start)
            continue;
        lineGroups[{insurerKey(line), start->toMSecsSinceEpoch()}].append(line);
    }
    for (const auto &[key, group] : lineGroups) {
        // The UTC value is the same instant as the local month start, so it matches the
        // millisecond key a report of that month produces.
        rows[key] = ClaimPeriodSummary{key.first, QDateTime::fromMSecsSinceEpoch(key.second, Qt::UTC),
                                       qint64(group.size()), claimsTotal(group), std::nullopt};
    }
    for (const ClaimReport &report : reports) {
        const QDateTime start = ClaimCalendar::reportMonthStart(report.periodStart, calendar);
        // Assigning through the key is what lets a report overwrite the computed row. This loop
        // has to follow the one above, or computed figures would replace the stored ones.
        rows[{report.insurer, start.toMSecsSinceEpoch()}] =
            ClaimPeriodSummary{report.insurer, start, report.claimCount, report.amountClaimed, report};
    }

    QList<ClaimPeriodSummary> result;
    result.reserve(qsizetype(rows.size()));
    // The map yields rows by insurer text and then by month, which a later stable sort can keep as
    // its tie order.
    for (auto &[key, row] : rows)
        result.append(std::move(row));
    return result;
}

ClaimWindowSummary ClaimWindowSummary::summarize(const QList<ClaimLine> &lines, const QDateTime &windowStart,
                                                 const QDateTime &windowEnd, const Calendar &calendar,
                                                 const QList<ClaimReport> &reports)
{
    const QDateTime lower = calendar.startOfDay(windowStart);
    const QDateTime upper = calendar.startOfDay(windowEnd).addSecs(86400);
    // Worked out once per report, so placing a line is a lookup and not a search through the
    // reports.
    QHash<QUuid, QDateTime> reportMonths;
    for (const ClaimReport &report : reports)
        reportMonths.insert(report.id, ClaimCalendar::reportMonthStart(report.periodStart, calendar));
    // The moment that places a line: its report's month once it was sent in one, else its date.
    const auto placedAt = [&](const ClaimLine &line) {
        if (line.claimReportId) {
            const auto month = reportMonths.constFind(*line.claimReportId);
            if (month != reportMonths.cend())
                return *month;
        }
        return line.serviceDate;
    };

    ClaimWindowSummary summary;
    QList<QString> insurerOrder;
    QHash<QString, InsurerSummary> byInsurer;
    QHash<QString, qint64> centsByInsurer;
    qint64 openCount = 0;
    for (const ClaimLine &line : lines) {
        const QDateTime placed = placedAt(line);
        // The window is half open: a line at exactly the upper bound belongs to the next day. An
        // invalid bound lets no line through.
        if (!lower.isValid() || !upper.isValid() || placed < lower || placed >= upper)
            continue;
        // Blocked lines leave before openCount grows, so they count neither as complete nor as
        // incomplete.
        if (line.isBlockedFromReporting) {
            const QString key = insurerKey(line);
            if (!key.isEmpty())
                summary.blockedClaimsByInsurer[key].append(line);
            continue;
        }
        ++openCount;
        if (!line.isComplete())
            continue;
        summary.completeClaims.append(line);
        const QString key = insurerKey(line);
        auto found = byInsurer.find(key);
        if (found == byInsurer.end()) {
            insurerOrder.append(key);
            found = byInsurer.insert(key, InsurerSummary{key, 0, 0});
        }
        ++found->claimCount;
        // The total is rewritten from the running cents at each line and not added to as a double.
        // A new key in centsByInsurer starts at 0.
        found->total = AmountParser::pesos(centsByInsurer[key] += line.amountCents());
    }
    // With 5 open lines of which 3 are complete, 2 are incomplete.
    summary.incompleteCount = openCount - summary.completeClaims.size();
    summary.grandTotal = claimsTotal(summary.completeClaims);
    // Hash order is arbitrary, so the summaries are appended in order of first appearance; the
    // stable sort then keeps that order between insurers with equal totals.
    for (const QString &insurer : insurerOrder)
        summary.insurerSummaries.append(byInsurer.value(insurer));
    std::stable_sort(summary.insurerSummaries.begin(), summary.insurerSummaries.end(),
                     [](const InsurerSummary &a, const InsurerSummary &b) { return a.total > b.total; });
    return summary;
}

QList<CategoryTotal> categoryTotals(const QList<ClaimLine> &completeClaims, const QString &insurer,
                                    const QLocale &locale)
{
    QList<CategoryTotal> totals;
    for (const VisitType type : allCases<VisitType>()) {
        CategoryTotal total{type, 0, 0};
        qint64 cents = 0;
        for (const ClaimLine &line : completeClaims) {
            // Both sides compare an optional with a plain value, so a line without an insurer or
            // visit type never matches, not even an empty insurer text.
            if (line.insurer == insurer && line.visitType == type) {
                ++total.count;
                cents += line.amountCents();
            }
        }
        total.total = AmountParser::pesos(cents);
        if (total.count > 0)
            totals.append(total);
    }
    // A collator orders accented titles by the rules of the locale, which comparing character
    // codes would not do.
    QCollator collator(locale);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(totals.begin(), totals.end(), [&](const CategoryTotal &a, const CategoryTotal &b) {
        return collator.compare(localizedName(a.visitType), localizedName(b.visitType)) < 0;
    });
    return totals;
}

} // namespace mivra
