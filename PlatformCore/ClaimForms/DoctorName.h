#pragma once

#include <QString>
#include <QStringList>

namespace mivra {

// The doctor's display name ("Dra. Ana Gómez") split into title, first and last name for the
// identity fields, and joined again.
namespace DoctorName {

struct Parts {
    QString title;
    QString firstName;
    QString lastName;
    friend bool operator==(const Parts &, const Parts &) = default;
};

// "Dra.", "Dr.": offered and recognised in this order.
const QStringList &titles();
// "Dr.", for a name that carries none.
QString defaultTitle();

// The title is always one of titles(), whatever the letter case of the input; the last name is
// everything after the first space of the rest, unchanged.
Parts parse(const QString &displayName);
// The trimmed non-empty parts joined by one space.
QString compose(const QString &title, const QString &firstName, const QString &lastName);
// Spaces and tabs trimmed from both ends; line breaks stay. The rule of every profile text that
// is trimmed (name parts, codes, search texts).
QString trimmedBlanks(const QString &text);

} // namespace DoctorName

} // namespace mivra
