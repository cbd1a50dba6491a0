#include "Domain/Patient.h"

#include "Domain/OptionalHash.h"

namespace mivra {

std::optional<qint64> Patient::age(const QDateTime &at, const Calendar &calendar) const
{
    // A birth date after the moment (mistyped, or synced from elsewhere) gives no age, never a
    // negative one.
    if (!birthDate || *birthDate > at)
        return std::nullopt;
    return calendar.yearsBetween(*birthDate, at);
}

size_t qHash(const Patient &p, size_t seed)
{
    seed = qHashMulti(seed, p.id, p.name, p.createdAt, p.updatedAt, p.visitCount);
    seed = qHashMulti(seed, qHashOptional(p.lastVisitDate), qHashOptional(p.contactIdentifier),
                      qHashOptional(p.mostRecentInsurer), qHashOptional(p.mostRecentVisitType),
                      qHashOptional(p.memberId), qHashOptional(p.birthDate), qHashOptional(p.sex));
    seed = qHashMulti(seed, qHashOptional(p.identificationNumber),
                      qHashOptional(p.socialSecurityNumber), qHashOptional(p.phone),
                      qHashOptional(p.mobile), qHashOptional(p.email), qHashOptional(p.address),
                      qHashOptional(p.neighborhood), qHashOptional(p.city));
    // QMap keeps its keys sorted, so the order entries were added in does not matter.
    for (auto it = p.insuranceDefaults.cbegin(); it != p.insuranceDefaults.cend(); ++it)
        seed = qHashMulti(seed, it.key(), it.value());
    return seed;
}

} // namespace mivra
