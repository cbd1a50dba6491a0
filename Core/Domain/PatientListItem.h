#pragma once

#include "Domain/Insurer.h"
#include "Domain/VisitType.h"

#include <QDateTime>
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

} // namespace mivra
