/*
 * Describes the entry fields of each pregnancy dating method and turns what was entered into a
 * timeline. fieldSpecs() is the centre: its keys name the entries in fieldValues, select what
 * inputsFor() passes on, and tell futureDateKey() which dates to check. timeline() first refuses a
 * date in the future, then lets the provider calculate from the selected method's inputs. Entries
 * of the other methods stay in the draft without affecting the result.
 */
#include "FollowUps/PregnancyDraft.h"

#include "Clinical/PregnancyTimelineProvider.h"
#include "Domain/ClinicalDateMath.h"
#include "Domain/ClinicalTimelineType.h"

#include <QCoreApplication>

namespace mivra {

namespace {

// The dates that lie in the past by nature; a due date lies ahead.
bool mustNotBeFuture(const QString &key)
{
    return key == u"lmp_date" || key == u"us_date" || key == u"ivf_transfer_date";
}

} // namespace

PregnancyDraft::PregnancyDraft()
    : method(PregnancyDatingMethod::lastMenstrualPeriod)
{
}

// The keys are a contract: the values are stored under them, the provider receives them as input
// names, and mustNotBeFuture() and filteredNumber() compare against them. A renamed key has to
// change in all these places, while labels can change freely. The last member lists a select
// field's options as value and label, and is empty for other kinds.
QList<PregnancyDraft::FieldSpec> PregnancyDraft::fieldSpecs(PregnancyDatingMethod method)
{
    using Kind = FieldSpec::Kind;
    switch (method) {
    case PregnancyDatingMethod::lastMenstrualPeriod:
        //: LMP date field label
        return {{QStringLiteral("lmp_date"), QCoreApplication::translate("FollowUps", "Last menstrual period date"), Kind::date, {}}};
    case PregnancyDatingMethod::ultrasound:
        return {
            //: Ultrasound date field label
            {QStringLiteral("us_date"), QCoreApplication::translate("FollowUps", "Sonogram date"), Kind::date, {}},
            //: Ultrasound GA weeks field label
            {QStringLiteral("us_ga_weeks"), QCoreApplication::translate("FollowUps", "Weeks at sonogram"), Kind::number, {}},
            //: Ultrasound GA days field label
            {QStringLiteral("us_ga_days"), QCoreApplication::translate("FollowUps", "Days at sonogram"), Kind::number, {}},
        };
    case PregnancyDatingMethod::ivf:
        return {
            //: IVF transfer date field label
            {QStringLiteral("ivf_transfer_date"), QCoreApplication::translate("FollowUps", "Transfer date"), Kind::date, {}},
            //: IVF embryo type field label
            {QStringLiteral("ivf_embryo_type"), QCoreApplication::translate("FollowUps", "Embryo type"), Kind::select,
             {
                 //: IVF embryo type option
                 {QStringLiteral("day5"), QCoreApplication::translate("FollowUps", "Day 5 blastocyst")},
                 //: IVF embryo type option
                 {QStringLiteral("day3"), QCoreApplication::translate("FollowUps", "Day 3 embryo")},
             }},
        };
    case PregnancyDatingMethod::knownDueDate:
        //: Known EDD date field label
        return {{QStringLiteral("edd_date"), QCoreApplication::translate("FollowUps", "Estimated due date"), Kind::date, {}}};
    }
    return {};
}

QString PregnancyDraft::methodLabel(PregnancyDatingMethod method)
{
    switch (method) {
    case PregnancyDatingMethod::lastMenstrualPeriod:
        //: Pregnancy dating method: last menstrual period
        return QCoreApplication::translate("FollowUps", "Last period");
    case PregnancyDatingMethod::ultrasound:
        //: Pregnancy dating method: ultrasound
        return QCoreApplication::translate("FollowUps", "Sonogram");
    case PregnancyDatingMethod::ivf:
        //: Pregnancy dating method: IVF
        return QCoreApplication::translate("FollowUps", "IVF");
    case PregnancyDatingMethod::knownDueDate:
        //: Pregnancy dating method: known due date
        return QCoreApplication::translate("FollowUps", "Known EDD");
    }
    return {};
}

QString PregnancyDraft::methodHint(PregnancyDatingMethod method)
{
    switch (method) {
    case PregnancyDatingMethod::lastMenstrualPeriod:
        //: LMP dating method hint
        return QCoreApplication::translate("FollowUps", "Naegele's rule: EDD = LMP + 280 days.");
    case PregnancyDatingMethod::ultrasound:
        //: Ultrasound dating method hint
        return QCoreApplication::translate("FollowUps", "The gestational age measured on the sonogram sets day 0.");
    case PregnancyDatingMethod::ivf:
        //: IVF dating method hint
        return QCoreApplication::translate("FollowUps", "Day 5 subtracts 19 days; day 3 subtracts 17 days from the transfer date.");
    case PregnancyDatingMethod::knownDueDate:
        //: Known EDD dating method hint
        return QCoreApplication::translate("FollowUps", "The EDD is entered directly; the rest is calculated backward.");
    }
    return {};
}

// Keeps the first two ASCII digits and drops everything else, so "1a23" becomes "12". Weeks can
// thus reach 99, but days above 6 become "6", because a seventh day would be another week: "9" and
// "12" both give "6". Empty input stays empty, so a field can be cleared.
QString PregnancyDraft::filteredNumber(const QString &key, const QString &typed)
{
    QString digits;
    for (const QChar c : typed) {
        if (c >= u'0' && c <= u'9' && digits.size() < 2)
            digits.append(c);
    }
    if (key == u"us_ga_days" && !digits.isEmpty() && digits.toInt() > 6)
        return QStringLiteral("6");
    return digits;
}

ClinicalTimelineProvider::Inputs PregnancyDraft::inputsFor(PregnancyDatingMethod method) const
{
    ClinicalTimelineProvider::Inputs inputs;
    for (const FieldSpec &spec : fieldSpecs(method)) {
        // A field without an entry is left out of the inputs altogether, not passed as empty text.
        const auto value = fieldValues.constFind(spec.key);
        if (value != fieldValues.cend())
            inputs.insert(spec.key, *value);
    }
    return inputs;
}

std::optional<QString> PregnancyDraft::futureDateKey(PregnancyDatingMethod method, const QDateTime &now,
                                                     const Calendar &calendar) const
{
    for (const FieldSpec &spec : fieldSpecs(method)) {
        if (!mustNotBeFuture(spec.key))
            continue;
        // A missing or unreadable date gives no day and is passed over, so this check reports
        // future dates and not incomplete ones.
        const std::optional<QDateTime> day = ClinicalDateMath::parseDay(fieldValues.value(spec.key), calendar);
        // The comparison counts calendar days from now: today gives 0 and is accepted, tomorrow
        // gives 1 and its key is returned. The first such field in spec order wins.
        if (day && ClinicalDateMath::daysBetween(now, *day, calendar) > 0)
            return spec.key;
    }
    return std::nullopt;
}

std::optional<ClinicalTimeline> PregnancyDraft::timeline(PregnancyDatingMethod method, const QUuid &patientId,
                                                         const QDateTime &now, const Calendar &calendar) const
{
    // A future date gives no timeline, just as inputs the provider cannot use do, so the caller
    // cannot tell the two apart from the result. futureDateKey() names the field when that is
    // needed.
    if (futureDateKey(method, now, calendar))
        return std::nullopt;
    // The provider expects a clock, so it gets one that stands still at now. Its calculation then
    // uses the same moment as the future check above, even if midnight passes in between.
    const PregnancyTimelineProvider provider([now] { return now; });
    return provider.makeTimeline(toText(method), inputsFor(method), patientId);
}

} // namespace mivra
