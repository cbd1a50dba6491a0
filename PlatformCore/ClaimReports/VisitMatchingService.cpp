/*
 * Scores visits against the fields read from an invoice, and filters visits by a typed query. In
 * rankCandidates() the name alone decides whether a visit is considered; other agreeing fields add
 * fixed bonuses and leave phrases that reasonText() joins into one sentence. filterVisits() scores
 * nothing and keeps a visit at the first test that succeeds. Both compare patient numbers through
 * digitsOf() and patientNumberMatches(), exactly for ranking and by containment for searching.
 */
#include "ClaimReports/VisitMatchingService.h"

#include "Clinical/PatientNameMatcher.h"
#include "Infrastructure/DateFormatting.h"
#include "Infrastructure/PrintfFormat.h"

#include <QCoreApplication>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace mivra::VisitMatchingService {

namespace {

// Bonuses are added to the similarity and can outweigh it: a 0.6 name with the same day and member
// ID scores 0.6 + 0.3 + 0.5 = 1.4, ahead of a 1.0 name with the same insurer at 1.2.
constexpr double minimumNameSimilarity = 0.5;
constexpr double insurerBonus = 0.2;
constexpr double sameDayBonus = 0.3;
constexpr double memberIdBonus = 0.5;
constexpr double recencyBonus = 0.05;
constexpr double recencyHorizonDays = 180;
constexpr qsizetype minimumMemberIdDigits = 9;
constexpr qsizetype minimumQueryDigits = 4;

QString digitsOf(const std::optional<QString> &text)
{
    QString digits;
    if (!text)
        return digits;
    for (const QChar character : *text) {
        // Separators and letters are dropped, so "AB 12-34/5" becomes "12345" and differently
        // written numbers compare equal.
        if (character.isNumber())
            digits.append(character);
    }
    return digits;
}

// An empty text is contained in nothing, and contains nothing.
bool containsIgnoringCase(const QString &text, const QString &part)
{
    return !text.isEmpty() && !part.isEmpty() && text.contains(part, Qt::CaseInsensitive);
}

bool patientNumberMatches(const Patient &patient, const QString &digits, bool exactly)
{
    for (const std::optional<QString> &number : {patient.identificationNumber, patient.socialSecurityNumber}) {
        const QString numberDigits = digitsOf(number);
        // Without exactly, "4567" is found in "123456789". An empty digits would be contained in
        // every number, so callers check its length first.
        if (!numberDigits.isEmpty() && (exactly ? numberDigits == digits : numberDigits.contains(digits)))
            return true;
    }
    return false;
}

// Two fragments give, in the source language, "Same name and same insurer and same date".
QString reasonText(const QStringList &corroborations)
{
    if (corroborations.isEmpty()) {
        //: Visit match reason: name only
        return QCoreApplication::translate("Mivra", "Same name");
    }
    //: Visit match reason joiner
    const QString joined = corroborations.join(QCoreApplication::translate("Mivra", " and "));
    //: Visit match reason: name plus corroborating signals
    return PrintfFormat::fill(QCoreApplication::translate("Mivra", "Same name and %@"), {joined});
}

struct RankedVisit {
    VisitListItem visit;
    double score = 0;
    QStringList corroborations; // the reason fragments found after the name
};

} // namespace

QList<VisitMatchCandidate> rankCandidates(const InvoiceFields &invoice, const QList<VisitListItem> &visits,
                                          const QHash<QUuid, Patient> &patientsById, const QDateTime &now,
                                          qsizetype limit, const Calendar &calendar)
{
    const QString trimmedName = invoice.patientName.value_or(QString()).trimmed();
    if (trimmedName.isEmpty() || limit <= 0)
        return {};
    const QString memberDigits = digitsOf(invoice.memberId);

    std::vector<RankedVisit> ranked;
    for (const VisitListItem &visit : visits) {
        // The blank check above guarantees that patientName holds a value here.
        const double similarity = PatientNameMatcher::similarity(*invoice.patientName, visit.patientName);
        // The negated form also drops a NaN similarity, which would otherwise break the ordering
        // the sort needs.
        if (!(similarity >= minimumNameSimilarity))
            continue;
        RankedVisit record{visit, similarity, {}};

        if (invoice.insurer && visit.insurer) {
            const QString name = displayName(*visit.insurer);
            // Tested both ways because the read text may be shorter or longer than the display
            // name.
            if (containsIgnoringCase(name, *invoice.insurer) || containsIgnoringCase(*invoice.insurer, name)) {
                //: Visit match reason fragment
                record.corroborations.append(QCoreApplication::translate("Mivra", "same insurer"));
                record.score += insurerBonus;
            }
        }
        // Compares calendar days, so a service time of 09:00 matches a visit at 17:00 on the same
        // day.
        if (invoice.serviceDate && calendar.dayOf(*invoice.serviceDate) == calendar.dayOf(visit.date)) {
            //: Visit match reason fragment
            record.corroborations.append(QCoreApplication::translate("Mivra", "same date"));
            record.score += sameDayBonus;
        }
        if (memberDigits.size() >= minimumMemberIdDigits) {
            // A visit whose patient is not in the map stays a candidate and only misses this
            // bonus.
            const auto patient = patientsById.constFind(visit.patientId);
            if (patient != patientsById.cend() && patientNumberMatches(*patient, memberDigits, true)) {
                //: Visit match reason fragment
                record.corroborations.append(QCoreApplication::translate("Mivra", "a matching member ID"));
                record.score += memberIdBonus;
            }
        }
        // Fractional days since the visit. At 90 days the bonus is 0.05 * (1 - 0.5) = 0.025; at
        // 360 it would be -0.05 and is held at 0. Future visits are skipped, as a negative age
        // would push it above 0.05. Recency adds no phrase to the reason.
        const double days = double(visit.date.msecsTo(now)) / 1000.0 / 86400.0;
        if (days >= 0)
            record.score += std::max(0.0, recencyBonus * (1.0 - days / recencyHorizonDays));
        ranked.push_back(std::move(record));
    }

    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const RankedVisit &a, const RankedVisit &b) { return a.score > b.score; });
    QList<VisitMatchCandidate> candidates;
    for (const RankedVisit &record : ranked) {
        // The limit is applied after sorting, since the best visit may come last in the input.
        if (candidates.size() >= limit)
            break;
        candidates.append({record.visit, reasonText(record.corroborations)});
    }
    return candidates;
}

QList<VisitListItem> filterVisits(const QString &query, const QList<VisitListItem> &visits,
                                  const QHash<QUuid, Patient> &patientsById, const Calendar &calendar,
                                  const QLocale &locale)
{
    const QString trimmed = query.trimmed();
    if (trimmed.isEmpty())
        return {};
    // Gathered from the whole query: "12-34" searches the patient numbers for 1234, while the
    // other tests use the text as typed.
    const QString queryDigits = digitsOf(trimmed);

    QList<VisitListItem> found;
    for (const VisitListItem &visit : visits) {
        const auto matches = [&] {
            if (containsIgnoringCase(visit.patientName, trimmed))
                return true;
            if (visit.insurer && containsIgnoringCase(displayName(*visit.insurer), trimmed))
                return true;
            if (queryDigits.size() >= minimumQueryDigits) {
                const auto patient = patientsById.constFind(visit.patientId);
                if (patient != patientsById.cend() && patientNumberMatches(*patient, queryDigits, false))
                    return true;
            }
            // Reached only when the other tests missed. The calendar's time zone decides which day
            // the text names.
            return containsIgnoringCase(DateFormatting::mediumDate(visit.date, locale, calendar.timeZone()), trimmed);
        };
        if (matches())
            found.append(visit);
    }
    return found;
}

} // namespace mivra::VisitMatchingService
