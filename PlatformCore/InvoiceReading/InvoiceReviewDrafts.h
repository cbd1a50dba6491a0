#pragma once

#include "Domain/VisitType.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace mivra {

class FileStorageManager;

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

// The doctor's unsaved review edits, one draft per invoice. Kept in memory for the run and, once
// given a file store, also sealed there as this computer's drafts (never synchronised), so a run
// that ends with a review left unfinished (the window closed, the application quit or ended by the
// session) does not lose it. Main thread only.
class InvoiceReviewDraftStore : public QObject
{
    Q_OBJECT

public:
    // The store of the process.
    static InvoiceReviewDraftStore &shared();

    explicit InvoiceReviewDraftStore(QObject *parent = nullptr);

    // From now on every change is also kept sealed in `storage`. The drafts an earlier run kept
    // there are read back first (a draft of this run wins), except those of invoices `exists` no
    // longer finds, which go. Once per store: later calls change nothing.
    void keepSealed(std::shared_ptr<const FileStorageManager> storage,
                    const std::function<bool(const QUuid &invoiceID)> &exists);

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
    void keep(const QUuid &invoiceID, const InvoiceReviewDraft &draft) const;
    void forget(const QUuid &invoiceID) const;

    QHash<QUuid, InvoiceReviewDraft> m_drafts;
    std::shared_ptr<const FileStorageManager> m_storage;
};

// Which invoice a review session shows next once one was handled (skipped, confirmed or made
// claim-ready): the handled invoice leaves the session; the one that followed it comes next,
// wrapping to the first after the last. Nothing next when the handled id was not in the session
// (which stays unchanged) or the session is now empty.
namespace ReviewSessionQueue {

std::pair<QList<QUuid>, std::optional<QUuid>> next(const QUuid &handled, QList<QUuid> queue);

} // namespace ReviewSessionQueue
} // namespace mivra
