#pragma once

#include "Domain/Patient.h"
#include "Domain/Visit.h"
#include "PatientDetail/VisitClaimStatus.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace mivra {

// The texts the patient record and the visit editor show for a patient and a visit, in the
// current language.
namespace VisitPresentation {

// The first characters of the first two words (split at spaces only), upper-cased.
QString initials(const QString &name);
// "F · 34 years", "F", "34 years" or "".
QString ageChip(const Patient &patient, const QDateTime &now);
// "ID 001-1234567-8", or "" without a number.
QString identityChip(const Patient &patient);
// The type, and "· Visit #n" when the visit has a number.
QString cardTitle(VisitType type, std::optional<int> number);
// Day, abbreviated month and time, without year: "Mar 4, 3:30 PM".
QString cardDate(const QDateTime &date);
// "Mar 4, 2026 · 3:30 PM"; the open visit without any notes reads "Mar 4, 2026 · draft".
QString railDate(const Visit &visit, bool isOpen);
// "RD$ 1,500 · Humano", "RD$ 1,500", "RD$ 1,500 · Humano · Sent" once it went into a claim
// report, or "" without an amount.
QString claimAmount(const VisitClaimStatus &status);
// The editor's title: "New visit" while the notes are empty, otherwise the type.
QString editorTitle(const Visit &visit);
// Whether the rename dialog may save the draft.
bool canRename(const QString &currentName, const QString &draft);

} // namespace VisitPresentation
} // namespace mivra
