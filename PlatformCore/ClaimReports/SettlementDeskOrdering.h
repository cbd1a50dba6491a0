#pragma once

#include "ClaimReports/AttentionShelf.h"
#include "ClaimReports/Ledger.h"

#include <QList>

namespace mivra {

// The orders of the settlement desk's lists; all sorts are stable.
namespace SettlementDeskOrdering {

// By bucket (overdue, ready to send, awaiting payment, paid), then by sort date, earliest first;
// rows equal on both keep their order.
void sortLedgerRows(QList<LedgerRow> &rows);

// The shelf entries of the invoices: failed readings, then unlinked photos, then claims needing
// review (least confident first, no confidence counting as 1.0), then oldest upload first.
QList<ActionableClaim> actionableClaims(const QList<InsuranceInvoice> &invoices);

// The invoices being read first, then the queued ones, each oldest change first.
QList<ProcessingClaim> processingClaims(const QList<InsuranceInvoice> &invoices);

} // namespace SettlementDeskOrdering
} // namespace mivra
