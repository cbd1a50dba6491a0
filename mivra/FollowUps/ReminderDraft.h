#pragma once

#include "Domain/Calendar.h"
#include "Domain/ClinicalTimeline.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace mivra {

// Why and when a patient is to be followed up, as the reminder form edits it.
struct ReminderDraft
{
    enum class DateShortcut { nextWeek, nextMonth, sixMonths, custom };

    QString reasonText;
    std::optional<ReminderCategory> selectedQuickCategory;
    DateShortcut dateShortcut = DateShortcut::nextWeek;
    QDateTime customDate; // the moment the draft was made until a date is picked

    explicit ReminderDraft(QDateTime now = {}) : customDate(std::move(now)) {}

    // The reminder's date: now plus a week, a month or six months in the calendar, keeping the
    // time of day (31 January plus a month is the last day of February); the custom date as is.
    QDateTime resolvedDate(const QDateTime &now, const Calendar &calendar) const;
};

namespace ReminderText {

QString dateShortcutLabel(ReminderDraft::DateShortcut shortcut);
QString categoryLabel(ReminderCategory category);

// The note after one edit, never longer than the reminder note's limit of user-perceived
// characters by the doctor's own typing: a text that grows past the limit is cut there, but a
// longer note stored before is kept as it is until the doctor shortens it.
QString limitedNoteEdit(const QString &before, const QString &after);
qsizetype characterCount(const QString &text);

} // namespace ReminderText
} // namespace mivra
