#include "Domain/VisitFeedItem.h"

#include "Domain/OptionalHash.h"

namespace mivra {

bool VisitFeedItem::matches(const FoldedQuery &query, const std::optional<QString> &notes) const
{
    if (notes && query.matches(notes))
        return true;
    if (query.matches(patientName))
        return true;
    if (ageAtVisit && query.matches(QString::number(*ageAtVisit)))
        return true;
    if (sex && query.matches(sex))
        return true;
    return insurer && query.matches(displayName(*insurer));
}

size_t qHash(const VisitFeedItem &item, size_t seed)
{
    seed = qHashMulti(seed, item.id, item.patientId, item.patientName, item.date, item.updatedAt,
                      item.encodedNotes);
    return qHashMulti(seed, qHashOptional(item.ageAtVisit), qHashOptional(item.sex),
                      qHashOptional(item.insurer), qHashOptional(item.patientMobile));
}

} // namespace mivra
