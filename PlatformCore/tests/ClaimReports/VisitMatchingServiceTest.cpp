/*
 * Checks how the fields read from an invoice are matched to visits, and how a typed query filters
 * the visit list. rankCandidates needs a name that resembles the patient's; insurer, date and
 * member ID then extend the reason text, and the ranking test has insurer, member ID and recency
 * lift a visit in the order. The current time, the calendar and, for the filter, the locale are
 * passed in, so results do not depend on the machine.
 */
#include "ClaimReports/VisitMatchingService.h"
#include "Infrastructure/QtPrinters.h"

#include <gtest/gtest.h>

using namespace mivra;

namespace {

const QTimeZone zone("America/Santo_Domingo");
const Calendar matchingCalendar(zone);
// Noon in Santo Domingo is 16:00 UTC. The ranking test places its visits by days before or after
// this instant.
const QDateTime matchingNow = QDateTime(QDate(2026, 3, 20), QTime(12, 0), zone).toUTC();

QDateTime matchingLocal(int month, int day, int hour, int minute = 0)
{
    return QDateTime(QDate(2026, month, day), QTime(hour, minute), zone).toUTC();
}

Patient patient(std::optional<QString> identification, std::optional<QString> socialSecurity = std::nullopt)
{
    Patient p;
    p.id = QUuid::createUuid();
    p.name = QStringLiteral("Ana Pérez");
    p.identificationNumber = std::move(identification);
    p.socialSecurityNumber = std::move(socialSecurity);
    return p;
}

// The default patient id is made anew on each call, so such a visit belongs to nobody in the
// patient map and cannot match by member ID.
VisitListItem visit(const QString &name, const QDateTime &date, std::optional<Insurer> insurer = std::nullopt,
                    const QUuid &patientId = QUuid::createUuid())
{
    return VisitListItem{QUuid::createUuid(), patientId, name, date, VisitType::consultation, insurer};
}

} // namespace

// One row of the table: the signals to put into an invoice and a visit, and the exact reason they
// must give. The texts must not be null, because the test reads their first character to tell
// empty from filled.
struct ReasonCase {
    const char *name;
    const char *insurer;          // the read text; empty for none
    std::optional<Insurer> visitInsurer;
    bool sameDay;
    const char *memberId;         // empty for none
    const char *identification;   // the patient's numbers
    const char *socialSecurity;
    const char *reason;
};

class VisitMatchReasonTest : public ::testing::TestWithParam<ReasonCase> {};

TEST_P(VisitMatchReasonTest, CorroboratingSignalsJoinTheReason)
{
    const ReasonCase &c = GetParam();
    const auto textOrNone = [](const char *text) {
        return *text ? std::optional<QString>(QString::fromUtf8(text)) : std::nullopt;
    };
    const Patient owner = patient(textOrNone(c.identification), textOrNone(c.socialSecurity));
    const VisitListItem candidate = visit(QStringLiteral("Ana Pérez"), matchingLocal(3, 12, 8), c.visitInsurer, owner.id);
    // The name in capitals without its accent must still count as the same. The same-day invoice,
    // at 23:30 local time, is 03:30 UTC on 13 March, so it matches the visit of 12 March only if
    // days are compared in the given calendar. The other date is exactly 24 hours after the visit
    // and must not match.
    const VisitMatchingService::InvoiceFields fields{QStringLiteral("ANA PEREZ"), textOrNone(c.insurer),
                                                     c.sameDay ? matchingLocal(3, 12, 23, 30) : matchingLocal(3, 13, 8),
                                                     textOrNone(c.memberId)};

    const QList<VisitMatchCandidate> candidates =
        VisitMatchingService::rankCandidates(fields, {candidate}, {{owner.id, owner}}, matchingNow, 5, matchingCalendar);
    ASSERT_EQ(candidates.size(), 1);
    EXPECT_EQ(candidates[0].reason, QString::fromUtf8(c.reason));
}

// The signals join in a fixed order: name, insurer, date, member ID. An insurer text matches when
// it is part of the display name or holds it, in either case of letters, but an accent makes it
// differ. Dashes in a member ID do not count, so 001-1234567-8 equals 00112345678, and either of
// the patient's two numbers may match.
INSTANTIATE_TEST_SUITE_P(
    Signals, VisitMatchReasonTest,
    ::testing::Values(
        ReasonCase{"NameOnly", "", Insurer::mapfreSalud, false, "", "", "", "Same name"},
        ReasonCase{"InsurerTextIsPartOfDisplayName", "mapfre salud", Insurer::mapfreSalud, false, "", "", "",
                   "Same name and same insurer"},
        ReasonCase{"InsurerTextHoldsDisplayName", "MAPFRE Salud ARS Dominicana", Insurer::mapfreSalud, false, "", "",
                   "", "Same name and same insurer"},
        ReasonCase{"AccentsCount", "Mapfré", Insurer::mapfreSalud, false, "", "", "", "Same name"},
        ReasonCase{"VisitWithoutInsurer", "MAPFRE", std::nullopt, false, "", "", "", "Same name"},
        ReasonCase{"SameCalendarDay", "", std::nullopt, true, "", "", "", "Same name and same date"},
        ReasonCase{"DashedElevenDigits", "", std::nullopt, false, "001-1234567-8", "00112345678", "",
                   "Same name and a matching member ID"},
        ReasonCase{"SocialSecurityNumber", "", std::nullopt, false, "001-1234567-8", "", "00112345678",
                   "Same name and a matching member ID"},
        ReasonCase{"EightDigitsNeverMatch", "", std::nullopt, false, "12345678", "12345678", "", "Same name"},
        ReasonCase{"EverySignal", "MAPFRE", Insurer::mapfreSalud, true, "00112345678", "00112345678",
                   "00112345678", "Same name and same insurer and same date and a matching member ID"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(VisitMatchingTest, NoNameNoCandidatesWhateverElseMatches)
{
    // Insurer, day and member ID all agree with the invoices below, so only the name can be why
    // the result is empty.
    const Patient owner = patient(QStringLiteral("00112345678"));
    const VisitListItem candidate = visit(QStringLiteral("Ana Pérez"), matchingLocal(3, 12, 8), Insurer::humano, owner.id);
    // A missing name and one made of blanks are treated alike.
    for (const std::optional<QString> &name : {std::optional<QString>(), std::optional<QString>(QStringLiteral(" \t "))}) {
        const VisitMatchingService::InvoiceFields fields{name, QStringLiteral("Humano"), matchingLocal(3, 12, 9),
                                                         QStringLiteral("00112345678")};
        EXPECT_TRUE(VisitMatchingService::rankCandidates(fields, {candidate}, {{owner.id, owner}}, matchingNow, 5, matchingCalendar)
                        .isEmpty());
    }
    // A name that does not resemble the patient's is never proposed, whatever else matches.
    const VisitMatchingService::InvoiceFields stranger{QStringLiteral("Xyz"), QStringLiteral("Humano"),
                                                       matchingLocal(3, 12, 9), QStringLiteral("00112345678")};
    EXPECT_TRUE(VisitMatchingService::rankCandidates(stranger, {candidate}, {{owner.id, owner}}, matchingNow, 5, matchingCalendar)
                    .isEmpty());
}

TEST(VisitMatchingTest, RanksBySignalsThenRecencyAndKeepsInputOrderOnTies)
{
    const Patient owner = patient(QStringLiteral("00112345678"));
    // Without a date, only name, insurer, member ID and recency can take part in the ranking.
    const VisitMatchingService::InvoiceFields fields{QStringLiteral("Sol"), QStringLiteral("Humano"), std::nullopt,
                                                     QStringLiteral("001-1234567-8")};
    const QString weak = QStringLiteral("Sol Luna"); // similarity 0.6
    // Only the sixth visit belongs to owner, so it alone gains from the member ID, and only the
    // fifth has the invoice's insurer. The recency bonus is 0.05 today, half of that after 90 days
    // and gone after 200.
    const QList<VisitListItem> visits{
        visit(weak, matchingNow.addDays(-200)),                                    // 0.6: recency has run out
        visit(weak, matchingNow.addDays(1)),                                       // 0.6: a future visit earns nothing
        visit(weak, matchingNow.addDays(-300)),                                    // 0.6
        visit(weak, matchingNow.addDays(-90)),                                     // 0.6 + 0.025
        visit(weak, matchingNow.addDays(-400), Insurer::humano),                   // 0.6 + 0.2
        visit(QStringLiteral("Sol"), matchingNow.addDays(-400), std::nullopt, owner.id), // 1 + 0.5
        visit(weak, matchingNow),                                                  // 0.6 + 0.05
        visit(QStringLiteral("Luna"), matchingNow),                                // below 0.5: dropped
    };
    // The limit of 200 is far above the eight visits, so only the similarity threshold drops one.
    const QList<VisitMatchCandidate> all =
        VisitMatchingService::rankCandidates(fields, visits, {{owner.id, owner}}, matchingNow, 200, matchingCalendar);
    QList<QUuid> order;
    for (const VisitMatchCandidate &candidate : all)
        order.append(candidate.id());
    // Scores of 1.5, 0.8, 0.65 and 0.625 lead. The last three tie at 0.6 and keep their input
    // order; breaking ties by date would put the future visit, visits[1], before visits[0].
    EXPECT_EQ(order, (QList<QUuid>{visits[5].id, visits[4].id, visits[6].id, visits[3].id, visits[0].id,
                                   visits[1].id, visits[2].id}));

    // The limit is applied after ranking, so the result is the head of the full list and not a
    // ranking of the first five visits.
    const QList<VisitMatchCandidate> firstFive =
        VisitMatchingService::rankCandidates(fields, visits, {{owner.id, owner}}, matchingNow, 5, matchingCalendar);
    EXPECT_EQ(firstFive, all.mid(0, 5));
}

TEST(VisitMatchingTest, FilterSearchesNamesInsurersNumbersAndDates)
{
    const Patient owner = patient(QStringLiteral("001-1234567-8"));
    // Only Ana has an entry in the patient map, so only she can be found by a number; Marta's
    // digits are part of her name.
    const QList<VisitListItem> visits{
        visit(QStringLiteral("Ana Pérez"), matchingLocal(3, 12, 8), Insurer::mapfreSalud, owner.id),
        visit(QStringLiteral("Luis Gómez"), matchingLocal(1, 5, 8), Insurer::senasa),
        visit(QStringLiteral("Marta 1234"), matchingLocal(2, 5, 8)),
    };
    const QHash<QUuid, Patient> patients{{owner.id, owner}};
    // Fixes the language of month names, so that "jan" finds the visit of 5 January on a machine
    // with other settings.
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const auto found = [&](const QString &query) {
        QList<QString> result;
        for (const VisitListItem &item : VisitMatchingService::filterVisits(query, visits, patients, matchingCalendar, english))
            result.append(item.patientName);
        return result;
    };

    // A blank query gives an empty list and not the whole one.
    EXPECT_TRUE(found(QStringLiteral("   ")).isEmpty());
    EXPECT_EQ(found(QStringLiteral(" pérez ")), QList<QString>{QStringLiteral("Ana Pérez")});
    EXPECT_EQ(found(QStringLiteral("senasa")), QList<QString>{QStringLiteral("Luis Gómez")});
    // Three digits search names only; four or more search the patients' numbers too.
    EXPECT_EQ(found(QStringLiteral("123")), QList<QString>{QStringLiteral("Marta 1234")});
    // Ana is found by her number and Marta by her name, in the order of the input.
    EXPECT_EQ(found(QStringLiteral("1234")), (QList<QString>{QStringLiteral("Ana Pérez"), QStringLiteral("Marta 1234")}));
    // Five digits are enough to search the numbers, and these are the end of 001-1234567-8.
    EXPECT_EQ(found(QStringLiteral("4567-8")), QList<QString>{QStringLiteral("Ana Pérez")});
    EXPECT_EQ(found(QStringLiteral("jan")), QList<QString>{QStringLiteral("Luis Gómez")});
}
