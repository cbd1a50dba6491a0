#include "Infrastructure/AmountParser.h"

#include "Infrastructure/AppCurrency.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <system_error>

namespace mivra::AmountParser {

namespace {

// 13 digits of pesos keep every amount in cents below 2^53, so a double holds it exactly.
constexpr qsizetype maxIntegerDigits = 13;

bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool allAsciiDigits(QStringView text)
{
    for (const QChar c : text) {
        if (!isAsciiDigit(c))
            return false;
    }
    return true;
}

// Whole pesos and their decimal digits (ASCII, already checked) to cents, the third decimal and
// beyond rounding half away from zero.
std::optional<qint64> toCents(QStringView integerDigits, QStringView fractionDigits)
{
    while (integerDigits.size() > 1 && integerDigits.front() == u'0')
        integerDigits = integerDigits.mid(1);
    if (integerDigits.size() > maxIntegerDigits)
        return std::nullopt;
    qint64 cents = 0;
    for (const QChar c : integerDigits)
        cents = cents * 10 + (c.unicode() - u'0');
    for (qsizetype i = 0; i < 2; ++i)
        cents = cents * 10 + (i < fractionDigits.size() ? fractionDigits[i].unicode() - u'0' : 0);
    if (fractionDigits.size() > 2 && fractionDigits[2] >= u'5')
        ++cents;
    return cents;
}

// The integer part with the locale's grouping: "1,500,000" is valid, "15,00" is not.
bool isValidGrouping(const QStringList &groups)
{
    if (groups.first().isEmpty() || groups.first().size() > 3)
        return false;
    for (qsizetype i = 1; i < groups.size(); ++i) {
        if (groups[i].size() != 3)
            return false;
    }
    return true;
}

// Whether `c` stands for the locale's grouping mark: a locale that groups with a (non-breaking)
// space accepts every space, as people type an ordinary one.
bool isGroupMark(QChar c, QChar group)
{
    if (c == group)
        return true;
    return group.isSpace() && c.isSpace();
}

Result refused(Refusal refusal)
{
    return Result{std::nullopt, refusal};
}

} // namespace

QLocale convention()
{
    return QLocale(QLocale::Spanish, QLocale::DominicanRepublic);
}

std::optional<double> Result::pesos() const
{
    if (!cents)
        return std::nullopt;
    return AmountParser::pesos(*cents);
}

Result parse(const QString &text, const QLocale &locale)
{
    QString body = text.trimmed();
    // The currency symbol may stand before the amount, with or without a space.
    if (body.startsWith(QLatin1String(AppCurrency::symbol), Qt::CaseInsensitive))
        body = body.mid(qsizetype(qstrlen(AppCurrency::symbol))).trimmed();
    if (body.isEmpty())
        return refused(Refusal::empty);
    if (body.front() == u'-' || body.front() == QChar(0x2212))
        return refused(Refusal::negative);

    const QChar decimal = locale.decimalPoint().front();
    const QChar group = locale.groupSeparator().isEmpty() ? QChar() : locale.groupSeparator().front();

    // Normalise the grouping marks; then anything but ASCII digits and the two marks is refused,
    // with the most telling reason.
    QString normalized;
    normalized.reserve(body.size());
    bool hasExponent = false;
    for (const QChar c : std::as_const(body)) {
        if (isAsciiDigit(c) || c == decimal) {
            normalized.append(c);
        } else if (!group.isNull() && isGroupMark(c, group)) {
            normalized.append(group);
        } else if (c.isDigit()) {
            return refused(Refusal::nonAsciiDigits);
        } else if (c == u'e' || c == u'E') {
            hasExponent = true;
            normalized.append(c);
        } else if ((c == u'+' || c == u'-') && hasExponent) {
            normalized.append(c);
        } else {
            return refused(Refusal::malformed);
        }
    }
    if (hasExponent) {
        // "1e3", "1.5E-2": a number, but not one to type as money.
        const qsizetype e = normalized.indexOf(QRegularExpression(QStringLiteral("[eE]")));
        QStringView mantissa = QStringView(normalized).left(e);
        QStringView power = QStringView(normalized).mid(e + 1);
        if (!power.isEmpty() && (power.front() == u'+' || power.front() == u'-'))
            power = power.mid(1);
        const bool mantissaHasDigit = std::any_of(mantissa.begin(), mantissa.end(), isAsciiDigit);
        if (mantissaHasDigit && !power.isEmpty() && allAsciiDigits(power))
            return refused(Refusal::exponent);
        return refused(Refusal::malformed);
    }

    const QStringList parts = normalized.split(decimal);
    if (parts.size() > 2)
        return refused(Refusal::malformed);
    const QString integerPart = parts.first();
    const QString fractionPart = parts.size() == 2 ? parts.last() : QString();
    if (integerPart.isEmpty() && fractionPart.isEmpty())
        return refused(Refusal::malformed);
    if (!allAsciiDigits(fractionPart))
        return refused(Refusal::malformed); // a grouping mark after the decimal mark

    QString integerDigits = integerPart;
    if (!group.isNull() && integerPart.contains(group)) {
        const QStringList groups = integerPart.split(group);
        if (!isValidGrouping(groups)) {
            // "1,50" or "12,5" where "," groups: the doctor may have meant the decimal mark.
            const bool couldBeDecimal = parts.size() == 1 && groups.size() == 2 && !groups.first().isEmpty()
                && !groups.last().isEmpty();
            return refused(couldBeDecimal ? Refusal::ambiguous : Refusal::malformed);
        }
        integerDigits = groups.join(QString());
    }
    if (integerDigits.isEmpty())
        integerDigits = QStringLiteral("0");

    const std::optional<qint64> cents = toCents(integerDigits, fractionPart);
    if (!cents)
        return refused(Refusal::tooLarge);
    return Result{cents, Refusal::empty};
}

std::optional<qint64> centsOf(double value)
{
    if (!std::isfinite(value))
        return std::nullopt;
    // The shortest text that reads back as the same double is the amount as it was written.
    char buffer[400];
    const std::to_chars_result written =
        std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::fixed);
    if (written.ec != std::errc())
        return std::nullopt;
    const QString digits = QString::fromLatin1(buffer, written.ptr - buffer);
    const qsizetype point = digits.indexOf(u'.');
    const QStringView whole = point < 0 ? QStringView(digits) : QStringView(digits).left(point);
    const QStringView fraction = point < 0 ? QStringView() : QStringView(digits).mid(point + 1);
    const std::optional<qint64> cents = toCents(whole, fraction);
    if (!cents)
        return std::nullopt;
    return value < 0 ? -*cents : *cents;
}

double pesos(qint64 cents)
{
    return double(cents) / 100.0;
}

QString refusalMessage(Refusal refusal, const QLocale &locale)
{
    const QString example = locale.toString(1500.0, 'f', 2);
    switch (refusal) {
    case Refusal::empty:
        //: Amount field error: nothing was typed
        return QCoreApplication::translate("Mivra", "Enter an amount, for example %1.").arg(example);
    case Refusal::malformed:
        //: Amount field error: the text is not an amount; %1 is an example amount
        return QCoreApplication::translate("Mivra", "Write the amount in digits, for example %1.").arg(example);
    case Refusal::ambiguous:
        //: Amount field error: "1,50" where "," separates thousands; %1 is the decimal mark, %2 an example
        return QCoreApplication::translate("Mivra",
                                           "Write the cents after \"%1\", for example %2, so the amount can't be "
                                           "mistaken for thousands.")
            .arg(locale.decimalPoint(), example);
    case Refusal::negative:
        //: Amount field error: a minus sign was typed
        return QCoreApplication::translate("Mivra", "The amount can't be negative.");
    case Refusal::exponent:
        //: Amount field error: scientific notation such as 1e3 was typed; %1 is an example amount
        return QCoreApplication::translate("Mivra", "Write the amount out in digits, for example %1.").arg(example);
    case Refusal::nonAsciiDigits:
        //: Amount field error: digits of another script were typed; %1 is an example amount
        return QCoreApplication::translate("Mivra", "Use the digits 0 to 9, for example %1.").arg(example);
    case Refusal::tooLarge:
        //: Amount field error: the amount has more than 13 digits before the decimals
        return QCoreApplication::translate("Mivra", "The amount is too large.");
    }
    return {};
}

QString editableText(double pesos, const QLocale &locale)
{
    QLocale plain = locale;
    plain.setNumberOptions(QLocale::OmitGroupSeparator);
    return plain.toString(pesos, 'f', 2);
}

} // namespace mivra::AmountParser
