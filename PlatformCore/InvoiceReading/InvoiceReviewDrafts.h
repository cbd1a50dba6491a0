#pragma once

#include "Domain/VisitType.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QUuid>

#include <optional>
#include <utility>

namespace mivra {

// The review form's inputs as the doctor left them: texts exactly as typed (empty is a value),
// the amount unparsed. It holds no patient.
struct InvoiceReviewDraft {
    QString insurer;
    QString memberId;
    std::optional<QDateTime> serviceDate;
    QString amountText;
    std::optional<VisitType> visitType;
    std::optional<QUuid> linkedVisitID;

    bool operator==(const InvoiceReviewDraft &) const = default;
};

// The doctor's unsaved review edits, one draft per invoice, for the rest of this run of the
// application (kept in memory only: nothing is written or synchronised). Main thread only.
class InvoiceReviewDraftStore : public QObject
{
    Q_OBJECT

public:
    // The store of the process.
    static InvoiceReviewDraftStore &shared();

    explicit InvoiceReviewDraftStore(QObject *parent = nullptr);

    const QHash<QUuid, InvoiceReviewDraft> &drafts() const { return m_drafts; }
    // Notifies only when the drafts change.
    void setDrafts(const QHash<QUuid, InvoiceReviewDraft> &drafts);

    std::optional<InvoiceReviewDraft> draft(const QUuid &invoiceID) const;
    // Replaces the invoice's draft; always notifies.
    void saveDraft(const InvoiceReviewDraft &draft, const QUuid &invoiceID);
    // Always notifies, also when the invoice had no draft.
    void discardDraft(const QUuid &invoiceID);

signals:
    void draftsChanged();

private:
    QHash<QUuid, InvoiceReviewDraft> m_drafts;
};

// Which invoice a review session shows next once one was handled (skipped, confirmed or made
// claim-ready): the handled invoice leaves the session; the one that followed it comes next,
// wrapping to the first after the last. Nothing next when the handled id was not in the session
// (which stays unchanged) or the session is now empty.
namespace ReviewSessionQueue {

std::pair<QList<QUuid>, std::optional<QUuid>> next(const QUuid &handled, QList<QUuid> queue);

} // namespace ReviewSessionQueue
} // namespace mivra
