/*
 * Dates a pregnancy from one of four kinds of input and derives what a timeline card shows from
 * the result. referenceDate reduces the input to a start date, equivalent to the last menstrual
 * period, and a due date, which makeTimeline stores with the dating method in the type. Later
 * calls work from the stored timeline: the age is recomputed from its reference date and the given
 * moment, and week label, milestones, trimester and progress follow from that age. Calendar
 * arithmetic uses the user's current calendar.
 */
#include "Clinical/PregnancyTimelineProvider.h"

#include "Domain/ClinicalDateMath.h"
#include "Domain/ClinicalTimelineType.h"
#include "Infrastructure/DateFormatting.h"
#include "Infrastructure/LocalizedStrings.h"
#include "Infrastructure/PrintfFormat.h"

#include <QCoreApplication>
#include <QLocale>

#include <algorithm>

namespace mivra {

namespace {

// 40 weeks of 7 days, counted from the reference date. It must stay in step with weeksOfPregnancy,
// or progress would not reach 1 on the due date.
constexpr qint64 daysToDueDate = 280;
constexpr qint64 weeksOfPregnancy = 40;
// An age of 50 whole weeks is still shown; from 51 on the label is a dash.
constexpr qint64 longestShownWeeks = 50;

// An optional sign and ASCII digits only, within 64 bits; anything else counts as missing.
std::optional<qint64> wholeNumber(const ClinicalTimelineProvider::Inputs &inputs, const QString &key)
{
    const auto found = inputs.constFind(key);
    if (found == inputs.constEnd())
        return std::nullopt;
    const QString &text = found.value();
    qsizetype start = 0;
    if (!text.isEmpty() && (text[0] == QLatin1Char('+') || text[0] == QLatin1Char('-')))
        start = 1;
    // Catches both an empty text and a sign with no digits after it.
    if (start == text.size())
        return std::nullopt;
    // Checked by hand because toLongLong accepts surrounding white space, so " 12" would otherwise
    // pass.
    for (qsizetype i = start; i < text.size(); ++i) {
        if (text[i] < QLatin1Char('0') || text[i] > QLatin1Char('9'))
            return std::nullopt;
    }
    bool ok = false;
    // The characters are known to be valid here, so a failure means the number does not fit 64
    // bits.
    const qint64 value = text.toLongLong(&ok, 10);
    if (!ok)
        return std::nullopt;
    return value;
}

std::optional<QDateTime> day(const ClinicalTimelineProvider::Inputs &inputs, const QString &key,
                             const Calendar &calendar)
{
    const auto found = inputs.constFind(key);
    if (found == inputs.constEnd())
        return std::nullopt;
    return ClinicalDateMath::parseDay(found.value(), calendar);
}

// Whole days added in the calendar; the starting date when the calendar cannot add.
QDateTime addingDays(const QDateTime &date, qint64 days, const Calendar &calendar)
{
    return calendar.addDays(date, days).value_or(date);
}

// Shared by the milestones, the trimester and the progress, so that they agree on the current
// week.
qint64 wholeWeeks(const ClinicalTimeline &timeline, const QDateTime &now)
{
    return PregnancyTimelineProvider::gestationalAge(timeline.referenceDate, now).weeks;
}

QString abbreviatedDate(const QDateTime &date)
{
    // The same calendar finds the day and supplies the time zone for printing it; mixing two zones
    // could print a neighbouring day.
    const Calendar calendar = Calendar::current();
    return DateFormatting::mediumDate(ClinicalDateMath::nearestDayStart(date, calendar), QLocale(),
                                      calendar.timeZone());
}

} // namespace

// Built once, on the first call, with the translations loaded at that moment. Week ranges include
// both ends. They may overlap, as in weeks 10 to 12 for the first two entries, and they leave
// gaps, such as weeks 14 to 17.
const QList<PregnancyTimelineProvider::Definition> &PregnancyTimelineProvider::milestones()
{
    static const QList<Definition> definitions = {
        //: Pregnancy milestone title
        {QCoreApplication::translate("Mivra", "First Prenatal Ultrasound"),
         //: First ultrasound milestone detail
         QCoreApplication::translate("Mivra", "Confirm pregnancy and estimate gestational age"), {8, 12}},
        //: Pregnancy milestone title
        {QCoreApplication::translate("Mivra", "First Trimester Screening"),
         //: First trimester screening milestone detail
         QCoreApplication::translate("Mivra", "Nuchal translucency ultrasound and blood tests"), {10, 13}},
        //: Pregnancy milestone title
        {QCoreApplication::translate("Mivra", "Anatomy Scan"),
         //: Anatomy scan milestone detail
         QCoreApplication::translate("Mivra", "Detailed fetal anatomy ultrasound"), {18, 22}},
        //: Pregnancy milestone title
        {QCoreApplication::translate("Mivra", "Glucose Challenge Test"),
         //: Glucose test milestone detail
         QCoreApplication::translate("Mivra", "Gestational diabetes screening"), {24, 28}},
        //: Pregnancy milestone title
        {QCoreApplication::translate("Mivra", "Group B Strep Test"),
         //: GBS test milestone detail
         QCoreApplication::translate("Mivra", "GBS vaginal/rectal culture"), {35, 37}},
        //: Pregnancy milestone title
        {QCoreApplication::translate("Mivra", "Full Term"),
         //: Full term milestone detail
         QCoreApplication::translate("Mivra", "Expected delivery window"), {39, 40}},
    };
    return definitions;
}

// Returns a reference date and a due date 280 days apart, whichever end the input supplies. An
// unknown method, or a required input that is missing or unusable, gives nothing.
std::optional<PregnancyTimelineProvider::DatingDates> PregnancyTimelineProvider::referenceDate(const QString &method,
                                                                                                 const Inputs &inputs)
{
    const Calendar calendar = Calendar::current();
    if (method == QLatin1String("lmp")) {
        const std::optional<QDateTime> lmp = day(inputs, QStringLiteral("lmp_date"), calendar);
        if (!lmp)
            return std::nullopt;
        return DatingDates{*lmp, addingDays(*lmp, daysToDueDate, calendar)};
    }
    if (method == QLatin1String("ultrasound")) {
        const std::optional<QDateTime> scan = day(inputs, QStringLiteral("us_date"), calendar);
        const std::optional<qint64> weeks = wholeNumber(inputs, QStringLiteral("us_ga_weeks"));
        // Weeks are required, and values outside 0 to 45 are refused rather than clamped.
        if (!scan || !weeks || *weeks < 0 || *weeks > 45)
            return std::nullopt;
        // Days are optional: a missing or unreadable value counts as 0, while a readable one
        // outside 0 to 6 refuses the whole input.
        const qint64 days = wholeNumber(inputs, QStringLiteral("us_ga_days")).value_or(0);
        if (days < 0 || days > 6)
            return std::nullopt;
        // Counts back from the scan by the age measured then. A scan at 12 weeks and 3 days puts
        // the reference date 7 * 12 + 3 = 87 days earlier.
        const QDateTime reference = addingDays(*scan, -(7 * *weeks + days), calendar);
        return DatingDates{reference, addingDays(reference, daysToDueDate, calendar)};
    }
    if (method == QLatin1String("ivf")) {
        const std::optional<QDateTime> transfer = day(inputs, QStringLiteral("ivf_transfer_date"), calendar);
        if (!transfer)
            return std::nullopt;
        // Any embryo type other than "day3", including a missing one, takes the 19-day offset.
        const bool dayThree = inputs.value(QStringLiteral("ivf_embryo_type")) == QLatin1String("day3")
                           && inputs.contains(QStringLiteral("ivf_embryo_type"));
        // The due date falls 280 - 17 = 263 days after a day-3 transfer, and 280 - 19 = 261 days
        // after the others.
        const QDateTime reference = addingDays(*transfer, dayThree ? -17 : -19, calendar);
        return DatingDates{reference, addingDays(reference, daysToDueDate, calendar)};
    }
    if (method == QLatin1String("known_edd")) {
        const std::optional<QDateTime> due = day(inputs, QStringLiteral("edd_date"), calendar);
        if (!due)
            return std::nullopt;
        // The due date is kept as entered and the reference date is counted back from it, so the
        // age works the same way as for the other methods.
        return DatingDates{addingDays(*due, -daysToDueDate, calendar), *due};
    }
    return std::nullopt;
}

// Counts calendar days and splits them into weeks and days: 87 days give 12 weeks and 3 days. A
// moment before the start, or an invalid date, gives an age of zero.
PregnancyTimelineProvider::GestationalAge PregnancyTimelineProvider::gestationalAge(const QDateTime &from,
                                                                                    const QDateTime &to)
{
    const Calendar calendar = Calendar::current();
    const QDateTime start = ClinicalDateMath::nearestDayStart(from, calendar);
    // Cut to the start of its day, so that the age stays the same from morning to night.
    const QDateTime end = calendar.startOfDay(to);
    qint64 days = 0;
    if (start.isValid() && end.isValid())
        days = std::max<qint64>(0, calendar.daysBetween(start, end));
    return GestationalAge{days / 7, days % 7};
}

// Takes completed weeks, so 13 weeks and 6 days still belong to the first trimester and 27 weeks
// and 6 days to the second.
int PregnancyTimelineProvider::trimester(qint64 weeks)
{
    if (weeks <= 13)
        return 1;
    if (weeks <= 27)
        return 2;
    return 3;
}

// Rebuilds the dating details from what the stored timeline holds. Two methods have their original
// date in it: the last period as the reference date and the known due date as the target date.
QList<PregnancyTimelineProvider::DatingRow> PregnancyTimelineProvider::datingRows(const ClinicalTimeline &timeline)
{
    const ClinicalTimelineType type = ClinicalTimelineType::fromStorageValue(timeline.type);
    if (type.kind() != ClinicalTimelineType::Kind::pregnancy)
        return {};
    const std::optional<PregnancyDatingMethod> method = type.datingMethod();
    if (method == PregnancyDatingMethod::lastMenstrualPeriod) {
        //: Original LMP used to date a pregnancy
        return {{QStringLiteral("lmp_date"), QCoreApplication::translate("Mivra", "Last menstrual period date"),
                 abbreviatedDate(timeline.referenceDate)}};
    }
    if (method == PregnancyDatingMethod::knownDueDate && timeline.targetDate) {
        //: Original known due date used to date a pregnancy
        return {{QStringLiteral("edd_date"), QCoreApplication::translate("Mivra", "Known due date"),
                 abbreviatedDate(*timeline.targetDate)}};
    }
    // Reached for ultrasound and IVF, for a type whose method is not recognised, and for a known
    // due date without a target date.
    return {{QStringLiteral("calculated_reference_date"),
             //: Calculated LMP-equivalent date; the original pregnancy dating inputs are not retained
             QCoreApplication::translate("Mivra", "Calculated reference date"),
             abbreviatedDate(timeline.referenceDate)}};
}

QString PregnancyTimelineProvider::timelineType() const
{
    return ClinicalTimelineTypeStorage::pregnancy;
}

// The inputs are resolved before anything is built, so unusable ones give no timeline. The result
// is returned to the caller and not saved here.
std::optional<ClinicalTimeline> PregnancyTimelineProvider::makeTimeline(const QString &method, const Inputs &inputs,
                                                                        const QUuid &patientId) const
{
    const std::optional<DatingDates> dates = referenceDate(method, inputs);
    if (!dates)
        return std::nullopt;
    const QDateTime now = nowFrom(m_clock);
    ClinicalTimeline timeline;
    timeline.id = QUuid::createUuid();
    timeline.patientId = patientId;
    // Appending the method, as in "_lmp", is what lets sourceLabel and datingRows tell later how
    // the pregnancy was dated. Changing this form would affect how stored timelines are read.
    timeline.type = QString(ClinicalTimelineTypeStorage::pregnancy) + QLatin1Char('_') + method;
    timeline.referenceDate = dates->referenceDate;
    timeline.targetDate = dates->dueDate;
    timeline.createdAt = now;
    timeline.updatedAt = now;
    return timeline;
}

QString PregnancyTimelineProvider::progressLabel(const ClinicalTimeline &timeline, const QDateTime &now) const
{
    const GestationalAge age = gestationalAge(timeline.referenceDate, now);
    // Compares whole weeks, so 50 weeks and 6 days is still written out.
    if (age.weeks > longestShownWeeks)
        return QString(QChar(0x2013));
    return gestationalAgeText(age);
}

// Both parts are written even when one is zero: 37 weeks and 2 days gives "37w 2d", and an exact
// week ends in "0d".
QString PregnancyTimelineProvider::gestationalAgeText(const GestationalAge &age)
{
    //: Gestational age weeks abbreviation, no space (e.g. "37w")
    const QString weeks = PrintfFormat::fill(QCoreApplication::translate("Mivra", "%lldw"), {age.weeks});
    //: Gestational age days abbreviation, no space (e.g. "2d")
    const QString days = PrintfFormat::fill(QCoreApplication::translate("Mivra", "%lldd"), {age.days});
    return weeks + QLatin1Char(' ') + days;
}

QString PregnancyTimelineProvider::targetDateLabel() const
{
    //: Estimated Due Date abbreviation used on clinical timeline card
    return QCoreApplication::translate("Mivra", "EDD");
}

// Statuses are computed afresh for the given moment and are not stored. Several milestones can be
// current at once, or none, because the week ranges overlap and leave gaps.
QList<ClinicalMilestone> PregnancyTimelineProvider::clinicalMilestones(const ClinicalTimeline &timeline,
                                                                       const QDateTime &now) const
{
    const qint64 weeks = wholeWeeks(timeline, now);
    QList<ClinicalMilestone> result;
    for (const Definition &definition : milestones()) {
        ClinicalMilestone milestone;
        milestone.title = definition.title;
        milestone.detail = definition.detail;
        milestone.weekRange = definition.weekRange;
        // The upper week counts in full: a range of 8 to 12 is current through 12 weeks and 6
        // days, and passed from 13 weeks on.
        if (weeks > definition.weekRange.upperBound)
            milestone.status = ClinicalMilestone::Status::passed;
        else if (weeks < definition.weekRange.lowerBound)
            milestone.status = ClinicalMilestone::Status::upcoming;
        else
            milestone.status = ClinicalMilestone::Status::current;
        result.append(milestone);
    }
    return result;
}

// These names must match the ones referenceDate compares against, since a name without a branch
// there produces no timeline.
QStringList PregnancyTimelineProvider::creationMethods() const
{
    return {QStringLiteral("lmp"), QStringLiteral("ultrasound"), QStringLiteral("ivf"), QStringLiteral("known_edd")};
}

// Lets the registry find this provider for types with a method suffix, which do not equal
// timelineType().
bool PregnancyTimelineProvider::handles(const QString &timelineType) const
{
    return ClinicalTimelineTypeStorage::isPregnancy(timelineType);
}

std::optional<QString> PregnancyTimelineProvider::sourceLabel(const QString &timelineType) const
{
    const ClinicalTimelineType type = ClinicalTimelineType::fromStorageValue(timelineType);
    // A pregnancy type without a recognised method has no label; the check also makes the
    // dereference below valid.
    if (type.kind() != ClinicalTimelineType::Kind::pregnancy || !type.datingMethod())
        return std::nullopt;
    // Without a default case, compilers can warn when a new dating method is added and not handled
    // here.
    switch (*type.datingMethod()) {
    case PregnancyDatingMethod::lastMenstrualPeriod:
        //: Source label for LMP-based pregnancy timeline
        return QCoreApplication::translate("Mivra", "Based on Last Period");
    case PregnancyDatingMethod::ultrasound:
        //: Source label for ultrasound-based pregnancy timeline
        return QCoreApplication::translate("Mivra", "Based on Ultrasound");
    case PregnancyDatingMethod::ivf:
        //: Source label for IVF-based pregnancy timeline
        return QCoreApplication::translate("Mivra", "Based on IVF Transfer");
    case PregnancyDatingMethod::knownDueDate:
        //: Source label for known-EDD-based pregnancy timeline
        return QCoreApplication::translate("Mivra", "Based on Known Due Date");
    }
    return std::nullopt;
}

std::optional<QString> PregnancyTimelineProvider::phaseLabel(const ClinicalTimeline &timeline, const QDateTime &now) const
{
    if (!ClinicalTimelineTypeStorage::isPregnancy(timeline.type))
        return std::nullopt;
    // trimester returns 1, 2 or 3, so the default case stands for the third.
    switch (trimester(wholeWeeks(timeline, now))) {
    case 1:
        return LocalizedStrings::trimester1();
    case 2:
        return LocalizedStrings::trimester2();
    default:
        return LocalizedStrings::trimester3();
    }
}

std::optional<double> PregnancyTimelineProvider::progress(const ClinicalTimeline &timeline, const QDateTime &now) const
{
    // Moves in steps of whole weeks: week 20 gives 0.5, and past week 40 the value stays at 1.
    return std::clamp(double(wholeWeeks(timeline, now)) / double(weeksOfPregnancy), 0.0, 1.0);
}

} // namespace mivra
