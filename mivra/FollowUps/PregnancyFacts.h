#pragma once

#include "Domain/Calendar.h"
#include "Domain/ClinicalMilestone.h"
#include "Domain/ClinicalTimeline.h"

#include <QDateTime>
#include <QList>
#include <QString>

namespace mivra {

// What a pregnancy shows at a moment: due date, gestational age ("12w 3d"), trimester and the
// six milestones with their state. The dating form's preview and the saved pregnancy's detail
// read the same figures.
struct PregnancyFacts
{
    QString dueDateText; // an en dash without a due date
    QString gestationalAgeText;
    QString trimesterText; // an en dash for a timeline that is no pregnancy
    QList<ClinicalMilestone> milestones;

    static PregnancyFacts of(const ClinicalTimeline &timeline, const QDateTime &now, const Calendar &calendar);
};

} // namespace mivra
