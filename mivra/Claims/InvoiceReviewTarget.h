#pragma once

#include <QList>
#include <QUuid>

namespace mivra {

// What an opener hands the review sheet: the invoice shown first, the invoices of the session in
// walking order (empty: that invoice alone), and whether every invoice opened in the session drops
// its visit link so that the doctor links it again.
struct InvoiceReviewTarget {
    QUuid id;
    QList<QUuid> reviewableIDs;
    bool clearVisitOnOpen = false;

    bool operator==(const InvoiceReviewTarget &) const = default;
};

} // namespace mivra
