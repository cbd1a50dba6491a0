#include "Domain/PatientListItem.h"

#include "Domain/OptionalHash.h"

namespace mivra {

size_t qHash(const PatientListItem &item, size_t seed)
{
    return qHashMulti(seed, item.id, item.name, qHashOptional(item.lastVisitDate),
                      qHashOptional(item.mostRecentVisitType), qHashOptional(item.mobile),
                      qHashOptional(item.mostRecentInsurer));
}

} // namespace mivra
