#pragma once

#include "Database/DatabaseRecord.h"
#include "Domain/Calendar.h"
#include "Domain/ClinicalTimeline.h"

#include <QList>

namespace mivra {

// A row of "clinicalTimeline": one follow-up of a patient. Milestones and the recurrence rule
// are kept as compact JSON text.
struct ClinicalTimelineRecord {
    static constexpr const char *databaseTableName = "clinicalTimeline";
    static constexpr const char *databaseSelection = "*";

    DatabaseUUIDKey id;
    DatabaseUUIDKey patientId;
    QString type;
    QDateTime referenceDate;
    std::optional<QDateTime> targetDate;
    std::optional<QDateTime> completedAt;
    QDateTime createdAt;
    QDateTime updatedAt;
    std::optional<QString> note;
    std::optional<QString> customMode;
    QString customMilestones = QStringLiteral("[]");
    std::optional<QString> customRecurrenceRule;
    std::optional<QString> reminderCategory;

    ClinicalTimelineRecord() = default;
    explicit ClinicalTimelineRecord(const ClinicalTimeline &timeline);

    // A pregnancy timeline's reference and target dates move to their nearest day start in
    // `calendar`; every unreadable value falls back (no mode, no milestones, no rule, no category).
    ClinicalTimeline toDomain(const Calendar &calendar = Calendar::current()) const;

    static ClinicalTimelineRecord fromRow(const DatabaseRow &row);
    ColumnValues columnValues() const;

    // The JSON forms shared with the template rows. Decoding gives an empty list or no rule on
    // any failure; a single bad milestone empties the whole list.
    static QString encodeMilestones(const QList<CustomTimelineDetails::Milestone> &milestones);
    static QList<CustomTimelineDetails::Milestone> decodeMilestones(const QString &text);
    static QString encodeRecurrenceRule(const CustomTimelineDetails::RecurrenceRule &rule);
    static std::optional<CustomTimelineDetails::RecurrenceRule> decodeRecurrenceRule(const QString &text);
};

} // namespace mivra
