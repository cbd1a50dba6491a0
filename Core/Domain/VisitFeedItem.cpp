/*
 * Searches one feed visit and hashes it. Both ways of searching start from the same private list
 * of texts, so they look in the same fields. matches() puts the texts to the query as they are;
 * foldedSearchTexts() folds them beforehand, and a caller can keep that list and pass it to
 * matchesFolded() for one query after another. Each text is tested by itself, and the search stops
 * at the first hit.
 */
#include "Domain/VisitFeedItem.h"

#include "Domain/OptionalHash.h"

#include <algorithm>

namespace mivra {

namespace {

// The texts a search looks in, in the order they are tried.
QStringList searchTexts(const VisitFeedItem &item, const std::optional<QString> &notes)
{
    QStringList texts;
    if (notes)
        texts.append(*notes);
    texts.append(item.patientName);
    if (item.ageAtVisit)
        texts.append(QString::number(*item.ageAtVisit));
    if (item.sex)
        texts.append(*item.sex);
    if (item.insurer)
        texts.append(displayName(*item.insurer));
    return texts;
}

} // namespace

bool VisitFeedItem::matches(const FoldedQuery &query, const std::optional<QString> &notes) const
{
    const QStringList texts = searchTexts(*this, notes);
    return std::any_of(texts.cbegin(), texts.cend(), [&](const QString &text) { return query.matches(text); });
}

QStringList VisitFeedItem::foldedSearchTexts(const std::optional<QString> &notes) const
{
    QStringList folded = searchTexts(*this, notes);
    for (QString &text : folded)
        text = FoldedQuery::fold(text);
    return folded;
}

bool VisitFeedItem::matchesFolded(const FoldedQuery &query, const QStringList &folded)
{
    return std::any_of(folded.cbegin(), folded.cend(), [&](const QString &text) { return query.matchesFolded(text); });
}

size_t qHash(const VisitFeedItem &item, size_t seed)
{
    // The first result seeds the second call, so the hash covers the ten fields that the defaulted
    // == compares.
    seed = qHashMulti(seed, item.id, item.patientId, item.patientName, item.date, item.updatedAt,
                      item.encodedNotes);
    return qHashMulti(seed, qHashOptional(item.ageAtVisit), qHashOptional(item.sex),
                      qHashOptional(item.insurer), qHashOptional(item.patientMobile));
}

} // namespace mivra
