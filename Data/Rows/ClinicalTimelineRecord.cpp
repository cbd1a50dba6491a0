#include "Rows/ClinicalTimelineRecord.h"

#include "Database/DatabaseLog.h"
#include "Domain/ClinicalDateMath.h"
#include "Domain/ClinicalTimelineType.h"
#include "Domain/DecodingError.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace mivra {

namespace {

// Empty text is a parse error too, so it gives nothing, just like malformed JSON.
std::optional<QJsonDocument> parse(const QString &text)
{
    QJsonParseError error;
    QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError)
        return std::nullopt;
    return document;
}

} // namespace

// An empty list becomes the text [], which is also the record's default, so the column always
// holds an array.
QString ClinicalTimelineRecord::encodeMilestones(const QList<CustomTimelineDetails::Milestone> &milestones)
{
    return QString::fromUtf8(
        QJsonDocument(CustomTimelineDetails::Milestone::toJson(milestones)).toJson(QJsonDocument::Compact));
}

// Text that is no JSON array gives an empty list without a log entry. Inside an array, only the
// elements that cannot be read are left out: of three milestones with a bad second one, the first
// and third are returned in order.
QList<CustomTimelineDetails::Milestone> ClinicalTimelineRecord::decodeMilestones(const QString &text)
{
    const std::optional<QJsonDocument> document = parse(text);
    if (!document || !document->isArray())
        return {};
    // One unreadable milestone must not take the others with it.
    QList<CustomTimelineDetails::Milestone> milestones;
    for (const QJsonValue &element : document->array()) {
        if (!element.isObject())
            continue;
        // The try block sits inside the loop so that a throwing element ends only its own turn.
        try {
            milestones.append(CustomTimelineDetails::Milestone::fromJson(element.toObject()));
        } catch (const std::exception &error) {
            qCWarning(lcDatabase, "Skipped an unreadable follow-up milestone: %s", error.what());
        }
    }
    return milestones;
}

QString ClinicalTimelineRecord::encodeRecurrenceRule(const CustomTimelineDetails::RecurrenceRule &rule)
{
    return QString::fromUtf8(QJsonDocument(rule.toJson()).toJson(QJsonDocument::Compact));
}

std::optional<CustomTimelineDetails::RecurrenceRule> ClinicalTimelineRecord::decodeRecurrenceRule(const QString &text)
{
    const std::optional<QJsonDocument> document = parse(text);
    if (!document || !document->isObject())
        return std::nullopt;
    // A rule is read whole or not at all; if any part makes fromJson throw, the follow-up is
    // treated as not recurring.
    try {
        return CustomTimelineDetails::RecurrenceRule::fromJson(document->object());
    } catch (const std::exception &error) {
        qCWarning(lcDatabase, "Read an unreadable follow-up recurrence as none: %s", error.what());
        return std::nullopt;
    }
}

ClinicalTimelineRecord::ClinicalTimelineRecord(const ClinicalTimeline &timeline)
    : id(timeline.id)
    , patientId(timeline.patientId)
    , type(timeline.type)
    , referenceDate(timeline.referenceDate)
    , targetDate(timeline.targetDate)
    , completedAt(timeline.completedAt)
    , createdAt(timeline.createdAt)
    , updatedAt(timeline.updatedAt)
    , note(timeline.note)
    , customMilestones(encodeMilestones(timeline.customMilestones))
{
    // The optional enums and the rule need converting to text, so they are set here and stay empty
    // when the timeline has none.
    if (timeline.customMode)
        customMode = toText(*timeline.customMode);
    if (timeline.customRecurrenceRule)
        customRecurrenceRule = encodeRecurrenceRule(*timeline.customRecurrenceRule);
    if (timeline.reminderCategory)
        reminderCategory = toText(*timeline.reminderCategory);
}

ClinicalTimeline ClinicalTimelineRecord::toDomain(const Calendar &calendar) const
{
    ClinicalTimeline timeline;
    timeline.id = id.uuid();
    timeline.patientId = patientId.uuid();
    timeline.type = type;
    timeline.referenceDate = referenceDate;
    timeline.targetDate = targetDate;
    // A day stored as midnight in one time zone is another hour elsewhere: 10 May 00:00 at UTC+2
    // is 9 May 23:00 at UTC+1. The nearest day start there is 10 May 00:00, whereas cutting back
    // to the start of the day would give 9 May. Other types keep their exact instants.
    if (ClinicalTimelineTypeStorage::isPregnancy(type)) {
        timeline.referenceDate = ClinicalDateMath::nearestDayStart(referenceDate, calendar);
        if (targetDate)
            timeline.targetDate = ClinicalDateMath::nearestDayStart(*targetDate, calendar);
    }
    timeline.completedAt = completedAt;
    timeline.createdAt = createdAt;
    timeline.updatedAt = updatedAt;
    timeline.note = note;
    if (customMode)
        timeline.customMode = fromText<CustomTimelineDetails::Mode>(*customMode);
    // Milestones skipped in decoding are absent from the result, so saving this timeline again
    // writes only the ones that were read.
    timeline.customMilestones = decodeMilestones(customMilestones);
    // A stored rule that cannot be read leaves the field empty, the same as no rule.
    if (customRecurrenceRule)
        timeline.customRecurrenceRule = decodeRecurrenceRule(*customRecurrenceRule);
    if (reminderCategory)
        timeline.reminderCategory = fromText<ReminderCategory>(*reminderCategory);
    return timeline;
}

ClinicalTimelineRecord ClinicalTimelineRecord::fromRow(const DatabaseRow &row)
{
    // The JSON columns are taken as raw text, so damaged JSON cannot make reading the row fail.
    ClinicalTimelineRecord record;
    record.id = row.key("id");
    record.patientId = row.key("patientId");
    record.type = row.text("type");
    record.referenceDate = row.date("referenceDate");
    record.targetDate = row.optionalDate("targetDate");
    record.completedAt = row.optionalDate("completedAt");
    record.createdAt = row.date("createdAt");
    record.updatedAt = row.date("updatedAt");
    record.note = row.optionalText("note");
    record.customMode = row.optionalText("customMode");
    record.customMilestones = row.text("customMilestones");
    record.customRecurrenceRule = row.optionalText("customRecurrenceRule");
    record.reminderCategory = row.optionalText("reminderCategory");
    return record;
}

ColumnValues ClinicalTimelineRecord::columnValues() const
{
    using DatabaseRecord::value;
    // Writes the texts as the record holds them, so a record that came from fromRow gives back its
    // JSON unchanged, unreadable parts included.
    return {
        {"id", value(id)},
        {"patientId", value(patientId)},
        {"type", value(type)},
        {"referenceDate", value(referenceDate)},
        {"targetDate", value(targetDate)},
        {"completedAt", value(completedAt)},
        {"createdAt", value(createdAt)},
        {"updatedAt", value(updatedAt)},
        {"note", value(note)},
        {"customMode", value(customMode)},
        {"customMilestones", value(customMilestones)},
        {"customRecurrenceRule", value(customRecurrenceRule)},
        {"reminderCategory", value(reminderCategory)},
    };
}

} // namespace mivra
