#pragma once

#include "Domain/Calendar.h"
#include "Domain/PatientListItem.h"

#include <QDateTime>
#include <QLocale>
#include <QString>

namespace mivra::PatientRowText {

// The first letters of the first two words, upper-cased; whole characters, so an accented
// letter stays one letter. Empty for a blank name.
QString initials(const QString &name);

// The last visit's short date (or "No visits yet"), then " · " and the most recent insurer when
// there is one.
QString caption(const PatientListItem &item, const QDateTime &now, const Calendar &calendar, const QLocale &locale);

} // namespace mivra::PatientRowText
