#pragma once

#include "Domain/Insurer.h"
#include "Domain/RichText.h"
#include "Domain/VisitType.h"

#include <QDateTime>
#include <QString>
#include <QUuid>

#include <optional>

namespace mivra {

// One encounter of a patient with the doctor. createdAt and updatedAt are fixed when the value is
// made: a value saved again is a new value with a new updatedAt.
struct Visit {
    QUuid id;
    QUuid patientId;
    QDateTime date;
    RichText richNotes;
    VisitType visitType = VisitType::consultation;
    std::optional<Insurer> insurer;
    QDateTime createdAt;
    QDateTime updatedAt;

    // The characters of the notes in order, line breaks included, without formatting.
    QString plainNotes() const { return richNotes.plainText(); }
    // Whether the notes hold at least one character (a single space counts).
    bool hasNotes() const { return !richNotes.isEmpty(); }

    // Identity and save time only: an unsaved edit does not make a visit a different value.
    bool operator==(const Visit &other) const
    {
        return id == other.id && updatedAt == other.updatedAt;
    }
};

size_t qHash(const Visit &visit, size_t seed = 0);

} // namespace mivra
