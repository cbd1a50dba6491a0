#pragma once

#include <QStringList>

namespace SQLite {
class Database;
}

namespace mivra {

// Keeps at most one generated claim (an invoice with claim form data) linked to each visit: one
// already sent in a claim report stays linked before any other, then the newest; the others lose
// their visit link and keep everything else.
namespace GeneratedClaimLinkReconciler {

// Runs on the caller's open write transaction; visit ids may repeat. Returns the number of
// invoices unlinked. Throws SQLite::Exception unchanged.
int reconcile(const QStringList &linkedVisitIDs, SQLite::Database &db);

} // namespace GeneratedClaimLinkReconciler
} // namespace mivra
