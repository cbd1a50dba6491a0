#pragma once

#include "Clinical/ClinicalTimelineProvider.h"
#include "Domain/Calendar.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

namespace mivra {

enum class PregnancyDatingMethod;

// The pregnancy dating form's entries: the chosen method and one dictionary of field values
// shared by every method, so values typed under one method stay when another is chosen. Dates
// are "yyyy-MM-dd" day texts; numbers at most two ASCII digits.
struct PregnancyDraft
{
    struct Option {
        QString value;
        QString label;
    };
    struct FieldSpec {
        enum class Kind { date, number, select };
        QString key;
        QString label;
        Kind kind = Kind::date;
        QList<Option> options; // select only, at least one
    };

    PregnancyDatingMethod method;
    QHash<QString, QString> fieldValues;

    PregnancyDraft();

    // The method's fields, labels in the current language.
    static QList<FieldSpec> fieldSpecs(PregnancyDatingMethod method);
    static QString methodLabel(PregnancyDatingMethod method);
    static QString methodHint(PregnancyDatingMethod method);
    // What a number field keeps of a typed text: its first two ASCII digits (other numerals
    // would date the pregnancy from a number the doctor never meant), and for the days at the
    // sonogram nothing above 6.
    static QString filteredNumber(const QString &key, const QString &typed);

    // Only the values of the method's own fields: completeness and creation both read these.
    ClinicalTimelineProvider::Inputs inputsFor(PregnancyDatingMethod method) const;
    // The key of a field of the method whose date lies after today (a last period, sonogram or
    // transfer cannot), or nothing.
    std::optional<QString> futureDateKey(PregnancyDatingMethod method, const QDateTime &now,
                                         const Calendar &calendar) const;
    // A new pregnancy timeline from the method's own values, or nothing when they do not date
    // one or a date lies in the future.
    std::optional<ClinicalTimeline> timeline(PregnancyDatingMethod method, const QUuid &patientId,
                                             const QDateTime &now, const Calendar &calendar) const;
};

} // namespace mivra
