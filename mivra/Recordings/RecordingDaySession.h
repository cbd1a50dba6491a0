#pragma once

#include "Domain/Calendar.h"
#include "Domain/Recording.h"

#include <QDateTime>
#include <QList>
#include <QLocale>
#include <QString>

namespace mivra {

// How far a day's audio has been transcribed, as its row's chip says.
enum class RecordingStatusChip { transcribed, pending, failed, audioExpired };

// The recordings of one patient on one calendar day, none discarded, earliest start first. Its
// identity is `day`, the start of that day.
struct RecordingDaySession {
    QDateTime day;
    QList<Recording> recordings;

    // Groups by the day of startedAt in `calendar`, leaving out discarded recordings; the newest
    // day first, each day's recordings by start (a stable sort: equal starts keep the given order).
    static QList<RecordingDaySession> groupByDay(const QList<Recording> &recordings, const Calendar &calendar);

    // Decided at `now`: recordings without transcript that still await one are the candidates;
    // none is transcribed, all past their audio window expired, else failed when a waiting one failed.
    RecordingStatusChip statusChip(const QDateTime &now) const;
    // The earliest and the latest start time ("9:05 – 9:40"), one time when they share a minute,
    // empty without recordings.
    QString timeRangeText(const QLocale &locale, const QTimeZone &zone) const;
    // "3 recordings", or "2 visits" when the recordings belong to more than one visit.
    QString countText() const;
    // The time range and the count joined with " · ".
    QString subtitle(const QLocale &locale, const QTimeZone &zone) const;

    bool operator==(const RecordingDaySession &other) const { return day == other.day; }
};

QString statusChipTitle(RecordingStatusChip chip);
// The kit colour name: "green", "orange", "red" or "secondary".
QString statusChipColor(RecordingStatusChip chip);

} // namespace mivra
