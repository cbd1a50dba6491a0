#pragma once

#include "ClaimReports/ClaimLine.h"
#include "Domain/Calendar.h"
#include "Domain/ClaimReport.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QLocale>
#include <QString>

#include <optional>

namespace mivra {

// The complete claims of one insurer within a window.
struct InsurerSummary {
    QString insurer;
    qint64 claimCount = 0;
    double total = 0;

    const QString &id() const { return insurer; }
    friend bool operator==(const InsurerSummary &, const InsurerSummary &) = default;
};

// The complete claims of one insurer and one visit type, as the claim report page prints them.
struct CategoryTotal {
    VisitType visitType = VisitType::consultation;
    qint64 count = 0;
    double total = 0;

    QString id() const { return toText(visitType); }
    friend bool operator==(const CategoryTotal &, const CategoryTotal &) = default;
};

// The claims of one insurer in one calendar month, or the figures of its stored report.
struct ClaimPeriodSummary {
    QString insurer;
    QDateTime monthStart;
    qint64 claimCount = 0;
    double total = 0;
    std::optional<ClaimReport> report;

    QString id() const;
    friend bool operator==(const ClaimPeriodSummary &, const ClaimPeriodSummary &) = default;

    // One row per insurer and calendar month of the reportable lines (no window), merged with the
    // stored reports: a report replaces the computed row of its insurer text and month with its
    // own count and amount, or adds a row when its month has no claims. Of two reports of one
    // insurer and month the later in the list wins. A line already sent in one of the reports is
    // counted by that report alone, whatever month its date falls in after a time-zone change.
    // No particular order.
    static QList<ClaimPeriodSummary> summaries(const QList<ClaimLine> &lines, const QList<ClaimReport> &reports,
                                               const Calendar &calendar);
};

// What the summary pass finds in a window of whole calendar days.
struct ClaimWindowSummary {
    QList<ClaimLine> completeClaims; // open and complete, in input order
    QHash<QString, QList<ClaimLine>> blockedClaimsByInsurer; // no group for an absent or empty insurer
    qint64 incompleteCount = 0; // open lines that are not complete
    double grandTotal = 0;
    QList<InsurerSummary> insurerSummaries; // largest total first

    // The lines dated from the start of the start's day up to 24 hours after the start of the
    // end's day. An end day before the start day holds nothing. A line sent in one of `reports`
    // is in the window when its report's month begins there, so it stays in the month it was
    // reported with after a time-zone change.
    static ClaimWindowSummary summarize(const QList<ClaimLine> &lines, const QDateTime &windowStart,
                                        const QDateTime &windowEnd, const Calendar &calendar,
                                        const QList<ClaimReport> &reports = {});
};

// The complete claims of the insurer text (exactly as stored) per visit type, ordered by the visit
// type's title in the locale, ignoring letter case.
QList<CategoryTotal> categoryTotals(const QList<ClaimLine> &completeClaims, const QString &insurer,
                                    const QLocale &locale = QLocale());

} // namespace mivra
