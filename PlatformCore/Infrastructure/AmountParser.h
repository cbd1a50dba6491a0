#pragma once

#include <QLocale>
#include <QString>
#include <QtGlobal>

#include <optional>

namespace mivra {

// Reads an amount of pesos that the doctor typed, in whole cents, by one rule for the whole
// application: the grouping and decimal marks of one convention, an optional "RD$" in front,
// rounded to cents half away from zero once, here. Text that could mean two amounts is refused,
// never guessed.
//
// Pure functions; any thread.
namespace AmountParser {

// Why a text is not an amount.
enum class Refusal {
    empty,          // nothing but white space (and perhaps "RD$")
    malformed,      // letters, misplaced marks, two decimal marks, ...
    ambiguous,      // a grouping mark that could be meant as the decimal mark ("1,50" where "," groups)
    negative,       // a minus sign
    exponent,       // scientific notation ("1e3")
    nonAsciiDigits, // digits other than 0-9 (Arabic-Indic, full-width, ...)
    tooLarge,       // more than 13 digits before the decimal mark
};

struct Result {
    std::optional<qint64> cents; // set exactly when the text is an amount
    Refusal refusal = Refusal::empty; // why not, when `cents` is absent

    bool isAmount() const { return cents.has_value(); }
    // The amount in pesos (exact to the cent), absent when the text is not an amount.
    std::optional<double> pesos() const;
};

// How every amount in Mivra is typed and edited, whatever the system's locale: the Dominican
// convention of the claim forms ("1,500.00": comma groups, point decimals). Under an English
// locale with a decimal comma "1,500" is still fifteen hundred pesos.
QLocale convention();

// Reads `text` as written in `locale`. Surrounding white space is ignored.
Result parse(const QString &text, const QLocale &locale = convention());

// A stored amount of pesos in whole cents: the shortest decimal text of the double, rounded half
// away from zero, so 2.675 gives 268 and 1.005 gives 101 as written. Absent for a value that is not
// finite or does not fit the parser's range; negative values round symmetrically.
std::optional<qint64> centsOf(double pesos);

// Cents as pesos; exact for every amount the parser accepts.
double pesos(qint64 cents);

// A stored amount as a field shows it for editing: two decimals in the locale's decimal mark and no
// grouping, which `parse` reads back as the same amount in that locale.
QString editableText(double pesos, const QLocale &locale = convention());

// A sentence telling the doctor what to type instead, with an example in `locale`.
QString refusalMessage(Refusal refusal, const QLocale &locale = convention());

} // namespace AmountParser
} // namespace mivra
