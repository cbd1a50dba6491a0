#pragma once

#include "Domain/Patient.h"

#include <QList>
#include <QString>

#include <optional>

namespace mivra {

// Decides which stored patient a free-text name most likely means (invoices print names in upper
// case, with or without accents, with one or two surnames), and finds a patient by an identity
// number. Pure functions over their arguments: safe from any thread.
namespace PatientNameMatcher {

inline constexpr double minimumConfidentSimilarity = 0.7;
inline constexpr double minimumConfidentMargin = 0.08;

// The best-ranked patient and how far it stands ahead of the runner-up.
struct Match {
    Patient patient;
    double similarity = 0;         // 0...1
    double margin = 0;             // similarity minus the runner-up's (the similarity itself when alone)
    qint64 candidateTokenCount = 0; // tokens of the searched name

    // A one-word name is never confident; both bounds are inclusive.
    bool isConfident() const
    {
        return candidateTokenCount >= 2 && similarity >= minimumConfidentSimilarity
            && margin >= minimumConfidentMargin;
    }
};

// The name folded for case and diacritics and split at spaces only (a hyphenated surname or a
// token with a comma stays one token).
QStringList tokens(const QString &name);

// Length-weighted token edit-distance similarity in 0...1, symmetric; 0 when either name has no token.
double similarity(const QString &a, const QString &b);

// The highest-scoring patient (the earlier one on ties); nothing for no patients or a best score of 0.
std::optional<Match> bestMatch(const QString &name, const QList<Patient> &patients);

// The first patient whose identification number, or else social security number, has exactly the
// digits of the member number; more than 8 digits are needed. Punctuation never matters.
std::optional<Patient> patientMatchingMemberID(const std::optional<QString> &memberId, const QList<Patient> &patients);

} // namespace PatientNameMatcher
} // namespace mivra
