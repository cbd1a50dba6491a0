#pragma once

#include "Domain/EnumText.h"

#include <QDateTime>
#include <QHashFunctions>
#include <QString>
#include <QUuid>

#include <optional>

namespace mivra {

class Calendar;

// Where a claims report stands with its insurer. The screens supply display titles.
enum class ClaimReportStatus { sent, partiallyPaid, paid, rejected };

template <>
struct StoredCases<ClaimReportStatus> {
    static constexpr StoredCase<ClaimReportStatus> cases[] = {
        {ClaimReportStatus::sent, u"sent"},
        {ClaimReportStatus::partiallyPaid, u"partiallyPaid"},
        {ClaimReportStatus::paid, u"paid"},
        {ClaimReportStatus::rejected, u"rejected"},
    };
};
size_t qHash(ClaimReportStatus status, size_t seed = 0) noexcept;

// One claims report sent to one insurer for one period, and how its payment stands.
struct ClaimReport
{
    // Payment is due this many days after sending unless the doctor sets another date.
    static constexpr qint64 defaultDueDays = 45;

    struct DefaultDueDate
    {
        QDateTime dueDate;
        QString rule; // readable origin of the due date, in the language active when made
    };

    QUuid id;
    QString insurer;
    QDateTime periodStart;
    ClaimReportStatus status = ClaimReportStatus::sent;
    qint64 claimCount = 0;
    double amountClaimed = 0;
    std::optional<double> amountPaid;
    std::optional<QString> reconciliationNote;
    std::optional<QDateTime> dueDate;
    std::optional<QString> dueDateRule;
    QDateTime sentAt;
    QDateTime updatedAt;

    // `sentAt` plus 45 calendar days at the same wall-clock time (sentAt itself when the calendar
    // cannot produce that date), with a rule text that names the 45 days.
    static DefaultDueDate defaultDueDate(const QDateTime &sentAt, const Calendar &calendar);

    // Unsettled and due strictly before `moment`; never without a due date.
    bool isOverdue(const QDateTime &moment) const;
    // Unsettled and not overdue at `moment`.
    bool isAwaitingPayment(const QDateTime &moment) const;
    // Claimed minus paid (nothing paid counts as 0); negative when overpaid.
    double outstandingAmount() const;

    friend bool operator==(const ClaimReport &, const ClaimReport &) = default;
};

size_t qHash(const ClaimReport &report, size_t seed = 0) noexcept;

} // namespace mivra
