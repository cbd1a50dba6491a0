#pragma once

#include "Domain/VisitListItem.h"

#include <QDateTime>
#include <QString>
#include <QUuid>

namespace mivra {

// A visit as the shortcuts offer it: identified by the visit's id, shown by its patient's name
// with the visit date below.
struct VisitEntity {
    explicit VisitEntity(VisitListItem item) : item(std::move(item)) {}

    VisitListItem item;

    QUuid id() const { return item.id; }
    const QString &patientName() const { return item.patientName; }
    const QDateTime &date() const { return item.date; }
    // The stored name of the visit type ("outpatientProcedure"), never the localized title.
    QString visitTypeName() const;
    QString displayTitle() const { return item.patientName; }
    // The visit date in the medium date style, in the user's time zone.
    QString displaySubtitle() const;

    bool operator==(const VisitEntity &other) const { return id() == other.id(); }
};

} // namespace mivra
