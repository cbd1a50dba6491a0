#include "Infrastructure/AppCurrency.h"

#include <QByteArray>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace mivra::AppCurrency {

namespace {

// QLocale rounds ties away from zero; glibc's printf rounds the exact binary value to nearest,
// ties to even, which is the rule money display follows. Round with it first, then let QLocale
// add the separators to a value that no longer needs rounding.
double roundHalfEven(double amount, int fractionDigits)
{
    char buffer[512];
    const int written = std::snprintf(buffer, sizeof buffer, "%.*f", fractionDigits, amount);
    if (written <= 0 || written >= int(sizeof buffer))
        return amount;
    const double rounded = std::strtod(buffer, nullptr);
    // "-0" after rounding a small negative amount reads as zero.
    return rounded == 0.0 ? 0.0 : rounded;
}

} // namespace

QString format(double amount, int fractionDigits, const QLocale &locale)
{
    const int digits = std::clamp(fractionDigits, 0, 15);
    QLocale numberLocale = locale;
    numberLocale.setNumberOptions(locale.numberOptions() & ~QLocale::OmitGroupSeparator);
    const double shown = std::isfinite(amount) ? roundHalfEven(amount, digits) : amount;
    return QStringLiteral("%1 %2").arg(QLatin1String(symbol), numberLocale.toString(shown, 'f', digits));
}

QString formatUnbroken(double amount, int fractionDigits, const QLocale &locale)
{
    return format(amount, fractionDigits, locale).replace(QLatin1Char(' '), QChar(QChar::Nbsp));
}

} // namespace mivra::AppCurrency
