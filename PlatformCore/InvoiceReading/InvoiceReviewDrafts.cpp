/*
 * Holds unsaved review inputs in a hash keyed by invoice id and mirrors each change as compact
 * JSON through TypedDrafts once a file store has been given. Before keepSealed succeeds, keep and
 * forget do nothing and the hash is the only copy; keepSealed then merges what was stored with
 * what is in memory. Changes update the hash and the stored copy before draftsChanged goes out, so
 * a listener that reads the store back sees the new state. The queue function at the end is
 * independent of the drafts and keeps no state.
 */
#include "InvoiceReading/InvoiceReviewDrafts.h"

#include "Domain/EnumText.h"
#include "Domain/Uuid.h"
#include "Files/TypedDrafts.h"
#include "Infrastructure/LogCategories.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace mivra {

namespace {

constexpr auto reviewDrafts = TypedDrafts::Kind::invoiceReview;

QByteArray reviewDraftBytes(const InvoiceReviewDraft &draft)
{
    // The three texts are written even when empty, while the optional fields below get a key only
    // when set, so a missing key reads back as "not set".
    QJsonObject object{
        {QStringLiteral("insurer"), draft.insurer},
        {QStringLiteral("memberId"), draft.memberId},
        {QStringLiteral("amountText"), draft.amountText},
    };
    if (draft.serviceDate)
        object.insert(QStringLiteral("serviceDate"), draft.serviceDate->toUTC().toString(Qt::ISODateWithMs));
    if (draft.visitType)
        object.insert(QStringLiteral("visitType"), toText(*draft.visitType));
    if (draft.linkedVisitID)
        object.insert(QStringLiteral("linkedVisitID"), Uuid::toUpperText(*draft.linkedVisitID));
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

std::optional<InvoiceReviewDraft> reviewDraftFrom(const QByteArray &bytes)
{
    const QJsonDocument document = QJsonDocument::fromJson(bytes);
    // Bytes that are no JSON object give nothing, which makes keepSealed drop the stored draft. A
    // missing key inside a valid object only leaves its field empty or unset.
    if (!document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    InvoiceReviewDraft draft;
    draft.insurer = object.value(QStringLiteral("insurer")).toString();
    draft.memberId = object.value(QStringLiteral("memberId")).toString();
    draft.amountText = object.value(QStringLiteral("amountText")).toString();
    if (const QDateTime date = QDateTime::fromString(object.value(QStringLiteral("serviceDate")).toString(), Qt::ISODateWithMs);
        date.isValid())
        draft.serviceDate = date;
    draft.visitType = fromText<VisitType>(object.value(QStringLiteral("visitType")).toString());
    draft.linkedVisitID = Uuid::fromText(object.value(QStringLiteral("linkedVisitID")).toString());
    return draft;
}

} // namespace

InvoiceReviewDraftStore &InvoiceReviewDraftStore::shared()
{
    static InvoiceReviewDraftStore store;
    return store;
}

InvoiceReviewDraftStore::InvoiceReviewDraftStore(QObject *parent)
    : QObject(parent)
{
}

void InvoiceReviewDraftStore::keepSealed(std::shared_ptr<const FileStorageManager> storage,
                                         const std::function<bool(const QUuid &)> &exists)
{
    if (m_storage || !storage)
        return;
    // Set before the loop, because forget and keep do nothing without a storage.
    m_storage = std::move(storage);
    bool added = false;
    for (const QUuid &invoiceID : TypedDrafts::kept(*m_storage, reviewDrafts)) {
        if (m_drafts.contains(invoiceID))
            continue;
        if (!exists(invoiceID)) {
            forget(invoiceID);
            continue;
        }
        // A failed read is no proof of damage, so the stored draft stays; only bytes that were
        // read but cannot be parsed are removed.
        const std::optional<QByteArray> bytes = TypedDrafts::read(*m_storage, reviewDrafts, invoiceID);
        if (!bytes)
            continue; // left for a later run
        if (const std::optional<InvoiceReviewDraft> draft = reviewDraftFrom(*bytes)) {
            m_drafts.insert(invoiceID, *draft);
            added = true;
        } else {
            qCWarning(lcAppError) << "An invoice review's kept corrections were unreadable and were dropped";
            forget(invoiceID);
        }
    }
    // This run's drafts outlast it too.
    for (auto draft = m_drafts.constBegin(); draft != m_drafts.constEnd(); ++draft)
        keep(draft.key(), draft.value());
    // Writing this run's own drafts to storage changes nothing for listeners, so only drafts read
    // back are announced.
    if (added)
        emit draftsChanged();
}

void InvoiceReviewDraftStore::keep(const QUuid &invoiceID, const InvoiceReviewDraft &draft) const
{
    if (m_storage)
        TypedDrafts::keep(*m_storage, reviewDrafts, invoiceID, reviewDraftBytes(draft));
}

void InvoiceReviewDraftStore::forget(const QUuid &invoiceID) const
{
    if (m_storage)
        TypedDrafts::remove(*m_storage, reviewDrafts, invoiceID);
}

void InvoiceReviewDraftStore::setDrafts(const QHash<QUuid, InvoiceReviewDraft> &drafts)
{
    if (m_drafts == drafts)
        return;
    // Compares against the old hash, so m_drafts must not be replaced until both loops are done.
    for (auto old = m_drafts.constBegin(); old != m_drafts.constEnd(); ++old) {
        if (!drafts.contains(old.key()))
            forget(old.key());
    }
    for (auto draft = drafts.constBegin(); draft != drafts.constEnd(); ++draft) {
        // value() returns a default draft for an unknown id, so a new draft with every field empty
        // would look unchanged; the contains test makes sure it is stored too.
        if (m_drafts.value(draft.key()) != draft.value() || !m_drafts.contains(draft.key()))
            keep(draft.key(), draft.value());
    }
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
    keep(invoiceID, draft);
    emit draftsChanged();
}

void InvoiceReviewDraftStore::discardDraft(const QUuid &invoiceID)
{
    m_drafts.remove(invoiceID);
    forget(invoiceID);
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
    // After the removal the follower sits at the old position. From A, B, C, handling B (position
    // 1) leaves A, C and gives C; handling C (position 2, now past the end) leaves A, B and wraps
    // to A. The id is copied out before the queue is moved.
    const QUuid nextId = queue.at(position < queue.size() ? position : 0);
    return {std::move(queue), nextId};
}

} // namespace ReviewSessionQueue
} // namespace mivra
