/*
 * Works out a reminder's date from the chosen shortcut, supplies the translated labels and keeps
 * note edits within the length limit. The limit counts characters as a reader sees them, and an
 * edit is judged by comparing the text before it with the text after it.
 */
#include "FollowUps/ReminderDraft.h"

#include "Clinical/FollowUpReminderNote.h"

#include <QCoreApplication>
#include <QTextBoundaryFinder>

namespace mivra {

QDateTime ReminderDraft::resolvedDate(const QDateTime &now, const Calendar &calendar) const
{
    std::optional<QDateTime> date;
    switch (dateShortcut) {
    case DateShortcut::nextWeek:
        date = calendar.addWeeks(now, 1);
        break;
    case DateShortcut::nextMonth:
        date = calendar.addMonths(now, 1);
        break;
    case DateShortcut::sixMonths:
        date = calendar.addMonths(now, 6);
        break;
    case DateShortcut::custom:
        // Returned directly, so the fallback to now below does not apply to a custom date.
        return customDate;
    }
    // Falls back to now when the calendar yields no date.
    return date.value_or(now);
}

namespace ReminderText {

QString dateShortcutLabel(ReminderDraft::DateShortcut shortcut)
{
    switch (shortcut) {
    case ReminderDraft::DateShortcut::nextWeek:
        //: Reminder date shortcut
        return QCoreApplication::translate("FollowUps", "Next week");
    case ReminderDraft::DateShortcut::nextMonth:
        //: Reminder date shortcut
        return QCoreApplication::translate("FollowUps", "Next month");
    case ReminderDraft::DateShortcut::sixMonths:
        //: Reminder date shortcut
        return QCoreApplication::translate("FollowUps", "6 months");
    case ReminderDraft::DateShortcut::custom:
        //: Reminder date shortcut: custom
        return QCoreApplication::translate("FollowUps", "Other date");
    }
    return {};
}

QString categoryLabel(ReminderCategory category)
{
    switch (category) {
    case ReminderCategory::control:
        //: Reminder quick category
        return QCoreApplication::translate("FollowUps", "Control");
    case ReminderCategory::results:
        //: Reminder quick category
        return QCoreApplication::translate("FollowUps", "Results");
    case ReminderCategory::call:
        //: Reminder quick category
        return QCoreApplication::translate("FollowUps", "Call");
    }
    return {};
}

qsizetype characterCount(const QString &text)
{
    // Counts graphemes, not QChars: an emoji built from several code units counts once. An empty
    // text has no further boundary and gives 0.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    while (finder.toNextBoundary() != -1)
        ++count;
    return count;
}

QString limitedNoteEdit(const QString &before, const QString &after)
{
    const qsizetype count = characterCount(after);
    if (count <= FollowUpReminderNote::maxLength)
        return after;
    if (count <= characterCount(before))
        return after; // shortening (or editing within) a note stored longer than the limit
    // A full note refuses the whole edit. Cutting instead would drop its last characters when
    // something is typed in the middle.
    if (characterCount(before) >= FollowUpReminderNote::maxLength)
        return before;
    // Only a note that was below the limit gets here, for example after a long paste, which fills
    // the remaining room.
    return FollowUpReminderNote::truncated(after);
}

} // namespace ReminderText
} // namespace mivra
