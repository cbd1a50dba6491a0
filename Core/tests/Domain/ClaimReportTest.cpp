/*
 * Checks the payment rules of a claim report: its default due date, whether it is overdue or
 * awaiting payment, and the amount still owed. The due date comes from a Calendar, so its 45 days
 * are counted on the zone's clock and not as blocks of 24 hours. The moment to judge is passed in
 * rather than read from the system clock, which lets the cases sit exactly on the due second.
 * Equality, hash and the stored status texts are checked as well.
 */
#include "Domain/Calendar.h"
#include "Domain/ClaimReport.h"

#include <QTimeZone>

#include <gtest/gtest.h>

using namespace mivra;

namespace {

// Takes a local time and returns the same moment in UTC: 10:00 in Santo Domingo becomes 14:00.
QDateTime at(const char *zone, int year, int month, int day, int hour, int minute = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute), QTimeZone(zone)).toUTC();
}

// Each call draws a new id, so equality tests must copy a report. The 1000 is the amount owed
// before payments, and amountPaid starts out unset.
ClaimReport report(ClaimReportStatus status, std::optional<QDateTime> dueDate)
{
    const QDateTime sent = at("America/Santo_Domingo", 2024, 1, 1, 10);
    return ClaimReport{QUuid::createUuid(), QStringLiteral("ARS Primera"), sent, status, 12, 1000, std::nullopt,
                       std::nullopt, dueDate, std::nullopt, sent, sent};
}

} // namespace

struct DueDateCase
{
    const char *zone;
    QDate sentDay;
    QDate dueDay;
};

// This has to stand in the namespace of DueDateCase, here the global one, for GoogleTest to find
// it.
void PrintTo(const DueDateCase &c, std::ostream *os)
{
    *os << c.zone << ' ' << c.sentDay.toString(Qt::ISODate).toStdString();
}

class ClaimReportDefaultDueDate : public testing::TestWithParam<DueDateCase>
{
};

TEST_P(ClaimReportDefaultDueDate, AddsFortyFiveCalendarDaysAtTheSameTimeOfDay)
{
    const DueDateCase &c = GetParam();
    const QDateTime sent = QDateTime(c.sentDay, QTime(10, 0), QTimeZone(c.zone));
    const ClaimReport::DefaultDueDate due = ClaimReport::defaultDueDate(sent, Calendar(QTimeZone(c.zone)));
    EXPECT_EQ(due.dueDate, QDateTime(c.dueDay, QTime(10, 0), QTimeZone(c.zone)));
    EXPECT_EQ(due.rule, QStringLiteral("45 days after send (default)"));
}

// From 20 January 2023, 11 days reach the end of January, 28 the end of February, and the last 6
// give 6 March. From 20 February 2024, 9 days reach 29 February, 31 the end of March, and 5 more
// give 5 April. The last span holds the autumn change, with its 25-hour day.
INSTANTIATE_TEST_SUITE_P(
    Zones, ClaimReportDefaultDueDate,
    testing::Values(DueDateCase{"America/Santo_Domingo", QDate(2024, 1, 1), QDate(2024, 2, 15)},
                    DueDateCase{"America/Santo_Domingo", QDate(2023, 1, 20), QDate(2023, 3, 6)},
                    // The span holds the spring change (a 23-hour day): still 10:00 on the clock.
                    DueDateCase{"America/New_York", QDate(2024, 2, 20), QDate(2024, 4, 5)},
                    DueDateCase{"America/New_York", QDate(2024, 10, 1), QDate(2024, 11, 15)}));

TEST(ClaimReportDefaultDueDate, FallsBackToTheSendingMomentWhenTheCalendarHasNoDate)
{
    const QDateTime sent; // no moment the calendar can move
    const ClaimReport::DefaultDueDate due = ClaimReport::defaultDueDate(sent, Calendar(QTimeZone("America/Santo_Domingo")));
    // Invalid QDateTimes compare equal, so the due date handed back here is itself invalid,
    // although the rule text is filled in as usual.
    EXPECT_EQ(due.dueDate, sent);
    EXPECT_EQ(due.rule, QStringLiteral("45 days after send (default)"));
}

struct PaymentCase
{
    ClaimReportStatus status;
    bool hasDueDate;
    // Counted from the test's fixed due moment, even for a report that carries no due date.
    qint64 secondsAfterDue;
    bool overdue;
    bool awaiting;
};

void PrintTo(const PaymentCase &c, std::ostream *os)
{
    *os << toText(c.status).toStdString() << (c.hasDueDate ? " due" : " undated") << " +" << c.secondsAfterDue << 's';
}

class ClaimReportPayment : public testing::TestWithParam<PaymentCase>
{
};

TEST_P(ClaimReportPayment, IsOverdueOnlyStrictlyAfterTheDueMomentWhileUnsettled)
{
    const PaymentCase &c = GetParam();
    const QDateTime due = at("America/Santo_Domingo", 2024, 2, 15, 10);
    // Wrapping the date in std::optional gives both branches a common type; a bare QDateTime and
    // nullopt have none.
    const ClaimReport r = report(c.status, c.hasDueDate ? std::optional(due) : std::nullopt);
    const QDateTime moment = due.addSecs(c.secondsAfterDue);
    EXPECT_EQ(r.isOverdue(moment), c.overdue);
    EXPECT_EQ(r.isAwaitingPayment(moment), c.awaiting);
}

// The due second itself still counts as awaiting, and one second later the report turns overdue.
// The two answers are never both true. Without a due date a sent report keeps awaiting even 400
// days on, while paid and rejected reports are neither.
INSTANTIATE_TEST_SUITE_P(
    Statuses, ClaimReportPayment,
    testing::Values(PaymentCase{ClaimReportStatus::sent, true, -1, false, true},
                    PaymentCase{ClaimReportStatus::sent, true, 0, false, true},
                    PaymentCase{ClaimReportStatus::sent, true, 1, true, false},
                    PaymentCase{ClaimReportStatus::partiallyPaid, true, 0, false, true},
                    PaymentCase{ClaimReportStatus::partiallyPaid, true, 1, true, false},
                    PaymentCase{ClaimReportStatus::sent, false, 86400 * 400, false, true},
                    PaymentCase{ClaimReportStatus::paid, true, 86400 * 400, false, false},
                    PaymentCase{ClaimReportStatus::rejected, true, 86400 * 400, false, false},
                    PaymentCase{ClaimReportStatus::rejected, false, 0, false, false}));

TEST(ClaimReport, OutstandingAmountIsNotClamped)
{
    ClaimReport r = report(ClaimReportStatus::sent, std::nullopt);
    // An unset amountPaid counts as nothing paid.
    EXPECT_DOUBLE_EQ(r.outstandingAmount(), 1000);
    r.amountPaid = 1200;
    // An overpayment shows as a negative amount: 1000 - 1200 = -200.
    EXPECT_DOUBLE_EQ(r.outstandingAmount(), -200);
    r.amountPaid = 999.99;
    // The expected value repeats the subtraction because 999.99 has no exact binary form, and the
    // result may differ from a literal 0.01 by more than EXPECT_DOUBLE_EQ allows.
    EXPECT_DOUBLE_EQ(r.outstandingAmount(), 1000 - 999.99);
}

TEST(ClaimReport, ComparesEveryField)
{
    const ClaimReport a = report(ClaimReportStatus::sent, std::nullopt);
    ClaimReport b = a;
    EXPECT_EQ(a, b);
    EXPECT_EQ(qHash(a, 2), qHash(b, 2));
    b.updatedAt = a.updatedAt.addSecs(1);
    EXPECT_NE(a, b);
    b = a;
    // The rule starts as nullopt, and a rule holding a null string still differs from having no
    // rule.
    b.dueDateRule = QString();
    EXPECT_NE(a, b);
}

TEST(ClaimReportStatus, AcceptsOnlyTheExactStoredTexts)
{
    // Walking allCases brings a newly added status into the round trip without a change here.
    for (ClaimReportStatus status : allCases<ClaimReportStatus>())
        EXPECT_EQ(fromText<ClaimReportStatus>(toText(status)), status);
    EXPECT_EQ(toText(ClaimReportStatus::partiallyPaid), QStringLiteral("partiallyPaid"));
    for (const char *text : {"PartiallyPaid", "partially_paid", "partiallypaid", "Sent", " paid"})
        EXPECT_EQ(fromText<ClaimReportStatus>(QString::fromLatin1(text)), std::nullopt) << text;
    EXPECT_THROW(decodeText<ClaimReportStatus>(QStringLiteral("settled")), DecodingError);
}
