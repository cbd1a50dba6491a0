#pragma once

#include <QLocale>
#include <QString>

namespace mivra {

// How money is shown: the practice works in Dominican pesos, always prefixed "RD$ " whatever the
// locale, with the number in the user's locale.
namespace AppCurrency {

// The label beside price entry fields.
inline constexpr const char *symbol = "RD$";
// ISO 4217 code of the Dominican peso.
inline constexpr const char *code = "DOP";

// "RD$ " followed by the amount with exactly `fractionDigits` decimals in `locale` (grouping on).
// A value exactly halfway between two shown values goes to the even last digit.
QString format(double amount, int fractionDigits, const QLocale &locale = QLocale());
// The same with no-break spaces, for a sentence that wraps: "RD$" never ends a line apart from
// its number.
QString formatUnbroken(double amount, int fractionDigits, const QLocale &locale = QLocale());

} // namespace AppCurrency
} // namespace mivra
