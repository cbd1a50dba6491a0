#include "Sync/GeneratedClaimLinkReconciler.h"

#include "Database/DatabaseDate.h"
#include "Database/Sql.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <QDateTime>
#include <QSet>

#include <algorithm>
#include <optional>
#include <vector>

namespace mivra::GeneratedClaimLinkReconciler {

namespace {

struct LinkedInvoice {
    QString id;
    std::optional<QDateTime> updatedAt;
    bool isSubmitted = false; // sent in a claim report (sent, paid or rejected)
};

// A claim already sent to the insurer wins: its report holds it and unlinking it would leave the
// visit's month unreportable. Among equals the later update time wins; an unreadable time never
// beats a readable one.
bool isBetter(const LinkedInvoice &candidate, const LinkedInvoice &best)
{
    if (candidate.isSubmitted != best.isSubmitted)
        return candidate.isSubmitted;
    if (candidate.updatedAt != best.updatedAt) {
        if (!candidate.updatedAt)
            return false;
        if (!best.updatedAt)
            return true;
        if (*candidate.updatedAt != *best.updatedAt)
            return *candidate.updatedAt > *best.updatedAt;
    }
    return candidate.id < best.id;
}

} // namespace

int reconcile(const QStringList &linkedVisitIDs, SQLite::Database &db)
{
    QStringList visits = QSet<QString>(linkedVisitIDs.cbegin(), linkedVisitIDs.cend()).values();
    std::sort(visits.begin(), visits.end());

    int unlinked = 0;
    for (const QString &visitId : visits) {
        SQLite::Statement query(db, "SELECT id, updatedAt, submissionStatus FROM insurance_invoices\n"
                                    "WHERE linkedVisitId = ? AND formDataJSON IS NOT NULL");
        Sql::bindAll(query, {visitId});
        std::vector<LinkedInvoice> invoices;
        while (query.executeStep()) {
            invoices.push_back({Sql::text(query.getColumn("id")),
                                DatabaseDate::fromColumn(query.getColumn("updatedAt")),
                                !query.getColumn("submissionStatus").isNull()});
        }
        if (invoices.size() < 2)
            continue;

        const LinkedInvoice *best = &invoices.front();
        for (const LinkedInvoice &invoice : invoices) {
            if (isBetter(invoice, *best))
                best = &invoice;
        }
        for (const LinkedInvoice &invoice : invoices) {
            if (invoice.id == best->id)
                continue;
            Sql::execute(db, QStringLiteral("UPDATE insurance_invoices SET linkedVisitId = NULL WHERE id = ?"),
                                {invoice.id});
            ++unlinked;
        }
    }
    return unlinked;
}

} // namespace mivra::GeneratedClaimLinkReconciler
