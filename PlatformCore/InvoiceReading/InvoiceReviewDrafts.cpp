#include "InvoiceReading/InvoiceReviewDrafts.h"

namespace mivra {

InvoiceReviewDraftStore &InvoiceReviewDraftStore::shared()
{
    static InvoiceReviewDraftStore store;
    return store;
}

InvoiceReviewDraftStore::InvoiceReviewDraftStore(QObject *parent)
    : QObject(parent)
{
}

void InvoiceReviewDraftStore::setDrafts(const QHash<QUuid, InvoiceReviewDraft> &drafts)
{
    if (m_drafts == drafts)
        return;
    m_drafts = drafts;
    emit draftsChanged();
}

std::optional<InvoiceReviewDraft> InvoiceReviewDraftStore::draft(const QUuid &invoiceID) const
{
    const auto found = m_drafts.constFind(invoiceID);
    if (found == m_drafts.constEnd())
        return std::nullopt;
    return *found;
}

void InvoiceReviewDraftStore::saveDraft(const InvoiceReviewDraft &draft, const QUuid &invoiceID)
{
    m_drafts.insert(invoiceID, draft);
    emit draftsChanged();
}

void InvoiceReviewDraftStore::discardDraft(const QUuid &invoiceID)
{
    m_drafts.remove(invoiceID);
    emit draftsChanged();
}

namespace ReviewSessionQueue {

std::pair<QList<QUuid>, std::optional<QUuid>> next(const QUuid &handled, QList<QUuid> queue)
{
    const qsizetype position = queue.indexOf(handled);
    if (position < 0)
        return {std::move(queue), std::nullopt};
    queue.removeAt(position);
    if (queue.isEmpty())
        return {std::move(queue), std::nullopt};
    const QUuid nextId = queue.at(position < queue.size() ? position : 0);
    return {std::move(queue), nextId};
}

} // namespace ReviewSessionQueue
} // namespace mivra
