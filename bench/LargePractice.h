#pragma once

#include <QDateTime>
#include <QRandomGenerator>
#include <QTimeZone>

#include <SQLiteCpp/Database.h>

#include <string>
#include <vector>

namespace mivra::bench {

// What writeLargePractice wrote: the ids in the order written, the moment the practice starts
// (every patient's creation) and the newest visit's moment.
struct LargePractice {
    std::vector<std::string> patientIds;
    std::vector<std::string> visitIds;
    QDateTime start;
    QDateTime newestVisit;
};

// Writes an invented practice into a migrated database, inside the caller's write: `patients`
// patients with accented names and `visits` visits with notes, about 90 a day from 2 January
// 2023 on, two in three with an insurer. The same seed gives the same rows.
LargePractice writeLargePractice(SQLite::Database &db, QRandomGenerator &random, int patients, int visits,
                                 const QTimeZone &zone);

} // namespace mivra::bench
