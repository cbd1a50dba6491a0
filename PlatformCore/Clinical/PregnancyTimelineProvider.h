#pragma once

#include "Clinical/ClinicalTimelineProvider.h"
#include "Domain/Calendar.h"
#include "Domain/Clock.h"

#include <QList>

namespace mivra {

// Pregnancies dated by last period, ultrasound, IVF transfer or known due date. The timeline's
// reference date is the (real or calculated) last menstrual period, its target the due date;
// from it follow the gestational age, trimester, progress through 40 weeks and six milestones.
// Dates are counted in the user's current calendar.
class PregnancyTimelineProvider : public ClinicalTimelineProvider
{
public:
    // `clock` stamps the timelines it makes; the system's when empty.
    explicit PregnancyTimelineProvider(Clock clock = {}) : m_clock(std::move(clock)) {}

    struct DatingRow {
        QString id;
        QString label;
        QString value;
        bool operator==(const DatingRow &) const = default;
    };

    struct Definition {
        QString title;
        QString detail;
        ClinicalMilestone::WeekRange weekRange;
    };

    struct DatingDates {
        QDateTime referenceDate;
        QDateTime dueDate;
    };

    struct GestationalAge {
        qint64 weeks = 0;
        qint64 days = 0;
        bool operator==(const GestationalAge &) const = default;
    };

    // The six standard prenatal milestones, in the current language of the first use.
    static const QList<Definition> &milestones();

    // Nothing for an unknown method, a missing or malformed date, or an ultrasound age outside
    // 0-45 weeks (or days outside 0-6).
    static std::optional<DatingDates> referenceDate(const QString &method, const Inputs &inputs);
    // Whole weeks and days from the reference date (moved to its nearer day start) to the day of
    // `to`; a date before the reference counts as 0.
    static GestationalAge gestationalAge(const QDateTime &from, const QDateTime &to);
    // A gestational age as every screen writes it, in the current language ("24w 3d").
    static QString gestationalAgeText(const GestationalAge &age);
    // 1, 2 or 3.
    static int trimester(qint64 weeks);
    // The one row for the detail screen; empty for a type that is no pregnancy.
    static QList<DatingRow> datingRows(const ClinicalTimeline &timeline);

    QString timelineType() const override;
    std::optional<ClinicalTimeline> makeTimeline(const QString &method, const Inputs &inputs,
                                                 const QUuid &patientId) const override;
    QString progressLabel(const ClinicalTimeline &timeline, const QDateTime &now) const override;
    QString targetDateLabel() const override;
    QList<ClinicalMilestone> clinicalMilestones(const ClinicalTimeline &timeline, const QDateTime &now) const override;
    QStringList creationMethods() const override;
    bool handles(const QString &timelineType) const override;
    std::optional<QString> sourceLabel(const QString &timelineType) const override;
    std::optional<QString> phaseLabel(const ClinicalTimeline &timeline, const QDateTime &now) const override;
    std::optional<double> progress(const ClinicalTimeline &timeline, const QDateTime &now) const override;

private:
    Clock m_clock;
};

} // namespace mivra
