/*
 * Turns a flat list of recordings into one group per day and derives what a day's row in the
 * browser says. groupByDay() comes first, because it sets the order by start that timeRangeText()
 * relies on. statusChip() reduces a group to one state, which the two free functions turn into a
 * title and a colour name. Nothing is cached: texts and chip are worked out from the recordings on
 * each call.
 */
#include "Recordings/RecordingDaySession.h"

#include <QCoreApplication>
#include <QSet>

#include <algorithm>

namespace mivra {

QList<RecordingDaySession> RecordingDaySession::groupByDay(const QList<Recording> &recordings, const Calendar &calendar)
{
    QList<RecordingDaySession> days;
    for (const Recording &recording : recordings) {
        if (recording.status == RecordingStatus::discarded)
            continue;
        // The start of the day is the grouping key, taken from startedAt alone, so a recording
        // that runs past midnight stays with the day on which it began.
        const QDateTime day = calendar.startOfDay(recording.startedAt);
        auto found = std::find_if(days.begin(), days.end(), [&](const RecordingDaySession &s) { return s.day == day; });
        if (found == days.end())
            days.append(RecordingDaySession{day, {recording}});
        else
            found->recordings.append(recording);
    }
    // Sorting waits until the groups are complete, since the input may come in any order.
    for (RecordingDaySession &session : days)
        std::stable_sort(session.recordings.begin(), session.recordings.end(),
                         [](const Recording &a, const Recording &b) { return a.startedAt < b.startedAt; });
    // Each day occurs once in the list, so there are no ties and a plain sort is enough.
    std::sort(days.begin(), days.end(), [](const RecordingDaySession &a, const RecordingDaySession &b) { return a.day > b.day; });
    return days;
}

// One pass gathers three facts and the cases are decided afterwards, so the order of the
// recordings does not matter. Take one transcribed, one pending and one failed recording, the last
// two within their audio window: the chip is failed. Once the failed one is past its window, the
// pending one alone decides and the chip is pending.
RecordingStatusChip RecordingDaySession::statusChip(const QDateTime &now) const
{
    bool anyCandidate = false;
    bool anyWaiting = false;
    bool anyWaitingFailed = false;
    for (const Recording &r : recordings) {
        // A transcript outweighs the status: a recording that has one is no candidate, even when
        // marked failed.
        const bool candidate = !r.hasTranscript()
            && (r.status == RecordingStatus::capturing || r.status == RecordingStatus::pendingTranscription
                || r.status == RecordingStatus::transcribing || r.status == RecordingStatus::failed);
        if (!candidate)
            continue;
        anyCandidate = true;
        // An expired recording stays a candidate but no longer waits, so audioExpired needs every
        // candidate to be past its window.
        if (r.isPastAudioDeadline(now))
            continue;
        anyWaiting = true;
        anyWaitingFailed = anyWaitingFailed || r.status == RecordingStatus::failed;
    }
    // An empty list ends here too and reads as transcribed.
    if (!anyCandidate)
        return RecordingStatusChip::transcribed;
    if (!anyWaiting)
        return RecordingStatusChip::audioExpired;
    return anyWaitingFailed ? RecordingStatusChip::failed : RecordingStatusChip::pending;
}

QString RecordingDaySession::timeRangeText(const QLocale &locale, const QTimeZone &zone) const
{
    if (recordings.isEmpty())
        return {};
    // The first and last entries are the earliest and latest only while the list is sorted by
    // start.
    const QDateTime first = recordings.first().startedAt.toTimeZone(zone);
    const QDateTime last = recordings.last().startedAt.toTimeZone(zone);
    const QString firstText = locale.toString(first.time(), QLocale::ShortFormat);
    // Seconds are ignored: 9:05:10 and 9:05:50 give one time, not a range with equal ends. The
    // dates are compared as well, so the same clock time on two dates in this zone still gives a
    // range.
    const bool sameMinute = first.date() == last.date() && first.time().hour() == last.time().hour()
        && first.time().minute() == last.time().minute();
    if (sameMinute)
        return firstText;
    return firstText + QStringLiteral(" \u2013 ") + locale.toString(last.time(), QLocale::ShortFormat);
}

QString RecordingDaySession::countText() const
{
    // The set counts a visit once and skips recordings without a target. Targets A, A, B and none
    // give 2 visits; A, A and none give one visit, so the text counts 3 recordings instead.
    QSet<QUuid> visits;
    for (const Recording &r : recordings) {
        if (r.targetId)
            visits.insert(*r.targetId);
    }
    if (visits.size() > 1)
        //: Visit count summary in recordings browser
        return QCoreApplication::translate("RecordingsBrowser", "%n visits (recordings)", nullptr, int(visits.size()));
    //: Recording count summary in recordings browser
    return QCoreApplication::translate("RecordingsBrowser", "%n recordings", nullptr, int(recordings.size()));
}

QString RecordingDaySession::subtitle(const QLocale &locale, const QTimeZone &zone) const
{
    QStringList parts;
    const QString range = timeRangeText(locale, zone);
    if (!range.isEmpty())
        parts.append(range);
    const QString count = countText();
    if (!count.isEmpty())
        parts.append(count);
    return parts.join(QStringLiteral(" \u00b7 "));
}

QString statusChipTitle(RecordingStatusChip chip)
{
    // There is no default case, so a compiler that checks enum switches can report a chip without
    // a title. The empty string below serves values outside the enum.
    switch (chip) {
    case RecordingStatusChip::transcribed:
        //: Recording status chip: transcribed
        return QCoreApplication::translate("RecordingsBrowser", "Transcribed");
    case RecordingStatusChip::pending:
        //: Recording status chip: pending
        return QCoreApplication::translate("RecordingsBrowser", "Pending (recording)");
    case RecordingStatusChip::failed:
        //: Recording status chip: failed
        return QCoreApplication::translate("RecordingsBrowser", "Failed (recording)");
    case RecordingStatusChip::audioExpired:
        //: Recording status chip: audio expired before transcription
        return QCoreApplication::translate("RecordingsBrowser", "Not transcribed");
    }
    return {};
}

QString statusChipColor(RecordingStatusChip chip)
{
    switch (chip) {
    case RecordingStatusChip::transcribed:
        return QStringLiteral("green");
    case RecordingStatusChip::pending:
        return QStringLiteral("orange");
    case RecordingStatusChip::failed:
        return QStringLiteral("red");
    case RecordingStatusChip::audioExpired:
        return QStringLiteral("secondary");
    }
    return {};
}

} // namespace mivra
