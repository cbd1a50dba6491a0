#pragma once

#include "Domain/FoldedQuery.h"
#include "Domain/Insurer.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>

namespace mivra {

// One visit of the home feed with what its row shows of the patient; the notes stay in their
// stored form (the prose cache turns them into plain text).
struct VisitFeedItem {
    QUuid id;
    QUuid patientId;
    QString patientName;
    QDateTime date;
    QDateTime updatedAt;
    QString encodedNotes;
    std::optional<qint64> ageAtVisit;
    std::optional<QString> sex;
    std::optional<Insurer> insurer;
    std::optional<QString> patientMobile;

    // Whether a search finds this visit: in the plain notes when given, the patient's name, the
    // age as plain digits, the sex or the insurer's display name. The mobile number, the date,
    // the stored notes and the identifiers are never searched.
    bool matches(const FoldedQuery &query, const std::optional<QString> &notes) const;
    // The texts matches() looks in, each through FoldedQuery::fold, for matchesFolded().
    QStringList foldedSearchTexts(const std::optional<QString> &notes) const;
    // matches() over texts from foldedSearchTexts().
    static bool matchesFolded(const FoldedQuery &query, const QStringList &folded);

    bool operator==(const VisitFeedItem &) const = default;
};

size_t qHash(const VisitFeedItem &item, size_t seed = 0);

} // namespace mivra
