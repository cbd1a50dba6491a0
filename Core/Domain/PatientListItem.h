#pragma once

#include "Domain/Insurer.h"
#include "Domain/VisitType.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

namespace mivra {

// The light row of a patient in the directory and the sidebar.
struct PatientListItem {
    QUuid id;
    QString name;
    std::optional<QDateTime> lastVisitDate;
    std::optional<VisitType> mostRecentVisitType;
    std::optional<QString> mobile;
    std::optional<Insurer> mostRecentInsurer;

    bool operator==(const PatientListItem &) const = default;
};

size_t qHash(const PatientListItem &item, size_t seed = 0);

// The patients seen last: the rows with a visit, latest visit first (rows whose last visits are at
// the same moment keep their order), at most `limit` of them.
QList<PatientListItem> latestSeen(QList<PatientListItem> rows, qsizetype limit);

} // namespace mivra
