/*
 * Checks how typed money becomes whole cents and how unreadable text is refused with a reason.
 * Tables of texts, each with its cents or its refusal, run through expectParse under one locale
 * per suite. The other tests cover the way back: stored doubles to cents, amounts to editable text
 * that must parse again, and the messages for refusals. Rounding works on decimal digits, so the
 * binary error of a double must not decide a cent.
 */
#include "Infrastructure/AmountParser.h"

#include "QtPrinters.h"

#include <gtest/gtest.h>

#include <limits>

using namespace mivra;
using Refusal = AmountParser::Refusal;

namespace {

// One row of a table. With cents set, the refusal is not looked at; without them, it is the
// expected reason.
struct AmountCase {
    const char *text; // UTF-8
    std::optional<qint64> cents;
    Refusal refusal = Refusal::empty;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// AmountCase. Without it, a failing row would be printed as raw bytes.
void PrintTo(const AmountCase &c, std::ostream *os)
{
    *os << '"' << c.text << '"';
}

AmountCase amount(const char *text, qint64 cents)
{
    return {text, cents};
}

AmountCase refused(const char *text, Refusal refusal)
{
    return {text, std::nullopt, refusal};
}

void expectParse(const AmountCase &c, const QLocale &locale)
{
    const AmountParser::Result result = AmountParser::parse(QString::fromUtf8(c.text), locale);
    EXPECT_EQ(result.cents, c.cents);
    // An accepted amount has no reason to compare. The casts to int let a mismatch print as two
    // numbers.
    if (!c.cents) {
        EXPECT_EQ(int(result.refusal), int(c.refusal));
    }
}

// English and Dominican Spanish write money alike: "," groups, "." is the decimal mark.
const AmountCase groupsWithCommaCases[] = {
    amount("1500", 150000),
    amount("1,500.00", 150000),
    amount("1,500", 150000),
    amount("1,234,567.89", 123456789),
    amount("RD$ 1,500.00", 150000),
    amount("RD$1500", 150000),
    amount("rd$ 12.5", 1250),
    amount("  250.5\t", 25050),
    amount(".75", 75),
    amount("12.", 1200),
    amount("0", 0),
    amount("007.10", 710),
    // Rounded once, half away from zero, from the decimal text as typed.
    amount("0.525", 53),
    amount("2.675", 268),
    amount("1.005", 101),
    amount("0.004", 0),
    amount("0.995", 100),
    amount("9999999999999.99", 999999999999999),
    refused("", Refusal::empty),
    refused("   ", Refusal::empty),
    refused("RD$", Refusal::empty),
    refused("1,50", Refusal::ambiguous),
    refused("12,5", Refusal::ambiguous),
    refused("1500,5", Refusal::ambiguous),
    refused("1.500,00", Refusal::malformed),
    refused("1,50,0", Refusal::malformed),
    refused(",50", Refusal::malformed),
    refused("1.2.3", Refusal::malformed),
    refused(".", Refusal::malformed),
    refused("12 500", Refusal::malformed),
    refused("12abc", Refusal::malformed),
    refused("$12", Refusal::malformed),
    refused("+12", Refusal::malformed),
    refused("-12", Refusal::negative),
    refused("RD$ -12.00", Refusal::negative),
    refused("\u221212", Refusal::negative),
    refused("1e3", Refusal::exponent),
    refused("1.5E-2", Refusal::exponent),
    refused("\u0661\u0662", Refusal::nonAsciiDigits),  // Arabic-Indic
    refused("\uff11\uff12", Refusal::nonAsciiDigits),  // full-width
    refused("inf", Refusal::malformed),
    refused("nan", Refusal::malformed),
    refused("0x10", Refusal::malformed),
    refused("10000000000000", Refusal::tooLarge),
};

// In the shared rows a comma before exactly three digits groups, so 1,500 gives 150000 cents. In
// 1,50 or 12,5 it could be meant as a decimal mark, and the text is refused as ambiguous rather
// than guessed at.
class AmountParserEnglishTest : public ::testing::TestWithParam<AmountCase>
{
};

TEST_P(AmountParserEnglishTest, ReadsCentsOrSaysWhy)
{
    expectParse(GetParam(), QLocale(QLocale::English, QLocale::UnitedStates));
}

INSTANTIATE_TEST_SUITE_P(Texts, AmountParserEnglishTest, ::testing::ValuesIn(groupsWithCommaCases));

// A class of its own for the same rows, so that a failure names the locale it happened in.
class AmountParserDominicanTest : public ::testing::TestWithParam<AmountCase>
{
};

TEST_P(AmountParserDominicanTest, ReadsCentsOrSaysWhy)
{
    expectParse(GetParam(), QLocale(QLocale::Spanish, QLocale::DominicanRepublic));
}

INSTANTIATE_TEST_SUITE_P(Texts, AmountParserDominicanTest, ::testing::ValuesIn(groupsWithCommaCases));

// Where the locale writes "1.500,00", the marks swap roles.
class AmountParserSpainTest : public ::testing::TestWithParam<AmountCase>
{
};

// The same rules mirrored: 1.500 is fifteen hundred, 12,5 gives 1250 cents, and 1.50 is now the
// ambiguous one.
TEST_P(AmountParserSpainTest, ReadsCentsOrSaysWhy)
{
    expectParse(GetParam(), QLocale(QLocale::Spanish, QLocale::Spain));
}

INSTANTIATE_TEST_SUITE_P(Texts, AmountParserSpainTest,
                         ::testing::Values(amount("1.500,00", 150000), amount("1.500", 150000),
                                           amount("12,5", 1250), amount("RD$ 0,525", 53),
                                           refused("1,500.00", Refusal::malformed),
                                           refused("1.50", Refusal::ambiguous)));

TEST(AmountParserTest, AFrenchSpaceGroupsLikeAnyTypedSpace)
{
    // The first text has an ordinary space, the second the narrow no-break space U+202F. Both
    // group here, while 12 500 is malformed in the English and Dominican rows.
    const QLocale french(QLocale::French, QLocale::France);
    EXPECT_EQ(AmountParser::parse(QStringLiteral("1 500,25"), french).cents, 150025);
    EXPECT_EQ(AmountParser::parse(QStringLiteral("1\u202f500,25"), french).cents, 150025);
}

TEST(AmountParserTest, PesosAreExactForAcceptedAmounts)
{
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    // Compared for exact equality on purpose: the result has to be the very double that the
    // literal gives, not one close to it.
    EXPECT_EQ(AmountParser::parse(QStringLiteral("0.10"), english).pesos(), 0.1);
    EXPECT_EQ(AmountParser::parse(QStringLiteral("1,500.55"), english).pesos(), 1500.55);
    EXPECT_FALSE(AmountParser::parse(QStringLiteral("x"), english).pesos());
}

// A stored amount put back into a field for editing reads back as itself in every locale, also
// where "," is the decimal mark and "." groups.
TEST(AmountParserTest, AnEditableAmountReadsBackAsItself)
{
    for (const char *name : {"en_US", "es_DO", "es_ES", "de_DE"}) {
        const QLocale locale{QString::fromLatin1(name)};
        for (const double amount : {0.0, 12.5, 1500.0, 1234567.89}) {
            const QString text = AmountParser::editableText(amount, locale);
            const AmountParser::Result read = AmountParser::parse(text, locale);
            // Stops the test before the next line dereferences cents that are not there.
            ASSERT_TRUE(read.isAmount()) << name << " " << text.toStdString();
            EXPECT_EQ(*read.cents, *AmountParser::centsOf(amount)) << name << " " << text.toStdString();
        }
    }
}

TEST(AmountParserTest, StoredDoublesRoundFromTheirDecimalText)
{
    // The double nearest to 1.005 lies slightly below it, so multiplying by 100 and rounding could
    // give 100. Its shortest decimal text is 1.005, which rounds to 101.
    EXPECT_EQ(AmountParser::centsOf(0.525), 53);
    EXPECT_EQ(AmountParser::centsOf(2.675), 268);
    EXPECT_EQ(AmountParser::centsOf(1.005), 101);
    // Negative amounts are accepted here, unlike in typed text, and halves also round away from
    // zero.
    EXPECT_EQ(AmountParser::centsOf(-1.005), -101);
    EXPECT_EQ(AmountParser::centsOf(1500), 150000);
    EXPECT_EQ(AmountParser::centsOf(0.1 + 0.2), 30);
    EXPECT_EQ(AmountParser::centsOf(1e-300), 0);
    EXPECT_FALSE(AmountParser::centsOf(std::numeric_limits<double>::infinity()));
    EXPECT_FALSE(AmountParser::centsOf(std::numeric_limits<double>::quiet_NaN()));
    // 1e20 pesos would be 1e22 cents, more than a qint64 can hold, so there is no value, as for
    // infinity and NaN.
    EXPECT_FALSE(AmountParser::centsOf(1e20));
}

TEST(AmountParserTest, EveryRefusalHasAMessageWithALocalExample)
{
    const QLocale dominican(QLocale::Spanish, QLocale::DominicanRepublic);
    // The list is written by hand: a new refusal is checked only once it is added here.
    for (const Refusal refusal : {Refusal::empty, Refusal::malformed, Refusal::ambiguous, Refusal::negative,
                                  Refusal::exponent, Refusal::nonAsciiDigits, Refusal::tooLarge})
        EXPECT_FALSE(AmountParser::refusalMessage(refusal, dominican).isEmpty());
    EXPECT_TRUE(AmountParser::refusalMessage(Refusal::ambiguous, dominican).contains(QStringLiteral("1,500.00")));
    const QLocale spain(QLocale::Spanish, QLocale::Spain);
    EXPECT_TRUE(AmountParser::refusalMessage(Refusal::malformed, spain).contains(QStringLiteral("1500,00")));  // no grouping of four digits there
}

} // namespace
