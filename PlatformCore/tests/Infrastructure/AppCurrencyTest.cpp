/*
 * Pins the text that AppCurrency::format makes from an amount, a number of digits and a locale. A
 * table of amounts runs through US English with exact expected strings, and a separate test swaps
 * in a German and a Dominican locale to show that separators come from the locale while the prefix
 * does not.
 */
#include "Infrastructure/AppCurrency.h"

#include "QtPrinters.h"

#include <gtest/gtest.h>

using namespace mivra;

namespace {

struct MoneyCase {
    double amount;
    int digits;
    const char *expected;
};

// GoogleTest finds this overload through the argument type and prints the expected text for a
// failing row in place of raw bytes.
void PrintTo(const MoneyCase &c, std::ostream *os)
{
    *os << c.expected;
}

class AppCurrencyEnglishTest : public ::testing::TestWithParam<MoneyCase>
{
};

TEST_P(AppCurrencyEnglishTest, FormatsWithPrefixGroupingAndHalfEvenRounding)
{
    const MoneyCase &c = GetParam();
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    EXPECT_EQ(AppCurrency::format(c.amount, c.digits, english), QString::fromUtf8(c.expected));
}

// -0.4 without digits rounds to zero and must lose its minus sign, while -1234.5 keeps it, placed
// after the prefix.
INSTANTIATE_TEST_SUITE_P(Amounts, AppCurrencyEnglishTest,
                         ::testing::Values(MoneyCase{1234.5, 2, "RD$ 1,234.50"},
                                           MoneyCase{1234.5, 0, "RD$ 1,234"},  // halfway: to even
                                           MoneyCase{1235.5, 0, "RD$ 1,236"},
                                           MoneyCase{0.125, 2, "RD$ 0.12"},    // exactly halfway in binary
                                           MoneyCase{2.675, 2, "RD$ 2.67"},    // just below halfway in binary
                                           MoneyCase{0, 2, "RD$ 0.00"},
                                           MoneyCase{-1234.5, 2, "RD$ -1,234.50"},
                                           MoneyCase{-0.4, 0, "RD$ 0"},
                                           MoneyCase{1500000, 2, "RD$ 1,500,000.00"}));

TEST(AppCurrencyTest, DigitsFollowTheLocaleWhileThePrefixStays)
{
    const QLocale german(QLocale::German, QLocale::Germany);
    EXPECT_EQ(AppCurrency::format(1234.5, 2, german), QStringLiteral("RD$ 1.234,50"));

    const QLocale dominican(QLocale::Spanish, QLocale::DominicanRepublic);
    // Only the prefix is compared, so the separators that the locale data gives for this country
    // do not matter here.
    EXPECT_TRUE(AppCurrency::format(1234.5, 2, dominican).startsWith(QStringLiteral("RD$ ")));
}

} // namespace
