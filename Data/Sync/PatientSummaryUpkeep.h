#pragma once

#include <QString>

namespace SQLite {
class Database;
}

namespace mivra::PatientSummaryUpkeep {

// The patient row keeps a summary of its visits (count, newest date and type, newest insurer),
// written by triggers on every visit and patient write. While a batch of rows is applied from the
// server, the triggers only note the patients touched; finishing the batch writes their summaries
// in one pass, inside the same transaction, so no reader sees a summary out of step; a series of
// batches may instead keep the patients noted and write them once, after its last batch.

// The UPDATE that sets the summary of the patients `condition` selects (an expression over
// patientRecord), writing only rows whose summary differs.
QString refreshStatement(const QString &condition);

// Starts deferring inside the writer's open transaction; finish() must follow in that transaction.
void deferUntilFinished(SQLite::Database &db);
// Writes the summaries of every patient noted since deferUntilFinished() and turns deferring off.
void finish(SQLite::Database &db);
// Turns deferring off and keeps the patients noted so far (committed with the transaction), for a
// later finish() to write their summaries together with the ones noted after; until then those
// summaries may lag behind the visits. For a series of batches that would otherwise write the same
// patients again at the end of each.
void keepNoted(SQLite::Database &db);
// Whether patients noted by keepNoted() (in this run or one that ended before finishing) still
// wait for their summaries.
bool hasNoted(SQLite::Database &db);

} // namespace mivra::PatientSummaryUpkeep
