#pragma once

#include <QHashFunctions>
#include <QString>

namespace mivra {

// One milestone of a pregnancy as shown on a timeline card and in the agenda; built for display,
// never stored.
struct ClinicalMilestone
{
    enum class Status { passed, current, upcoming };

    // Gestational weeks covered, bounds included; the lower bound is never above the upper.
    struct WeekRange
    {
        qint64 lowerBound = 0;
        qint64 upperBound = 0;
    };

    QString title;
    QString detail;
    WeekRange weekRange;
    Status status = Status::upcoming; // for the current gestational age, set by the list's builder

    // "<lower>-<upper>": milestones over the same weeks share their identity.
    QString id() const;
};

size_t qHash(ClinicalMilestone::Status status, size_t seed = 0) noexcept;

} // namespace mivra
