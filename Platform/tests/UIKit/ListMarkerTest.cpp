#include "UIKit/ListMarker.h"

#include <gtest/gtest.h>

namespace mivra {
namespace {

struct MarkerCase {
    const char16_t *textBefore;
    const char16_t *marker;
};

class NumberedMarkerTest : public ::testing::TestWithParam<MarkerCase>
{
};

TEST_P(NumberedMarkerTest, ContinuesTheNumberThatStartsTheLine)
{
    EXPECT_EQ(ListMarker::numbered(QStringView(GetParam().textBefore)), QString::fromUtf16(GetParam().marker))
        << QString::fromUtf16(GetParam().textBefore).toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Lines, NumberedMarkerTest,
    ::testing::Values(MarkerCase{u"3. milk", u"\n4. "}, MarkerCase{u"", u"\n1. "},
                      MarkerCase{u"3. milk\n", u"\n1. "}, MarkerCase{u"1. a\n2. b", u"\n3. "},
                      MarkerCase{u"7. abc", u"\n8. "}, MarkerCase{u"007. x", u"\n8. "},
                      // Not "<number>. ": a decimal, a space before the number, no space after.
                      MarkerCase{u"12.5 kg", u"\n1. "}, MarkerCase{u" 3. x", u"\n1. "}, MarkerCase{u"3.", u"\n1. "},
                      // Numerals of another script count as a number that does not parse.
                      MarkerCase{u"\u0663. x", u"\n1. "},
                      // A carriage return before the line feed keeps the line whole.
                      MarkerCase{u"5. a\r\n", u"\n6. "},
                      MarkerCase{u"9223372036854775806. x", u"\n9223372036854775807. "},
                      // The largest 64-bit number and larger ones start a new list.
                      MarkerCase{u"9223372036854775807. x", u"\n1. "},
                      MarkerCase{u"99999999999999999999. x", u"\n1. "}));

TEST(BulletMarkerTest, IsALineBreakTheBulletAndASpace)
{
    EXPECT_EQ(ListMarker::bullet(), QStringLiteral("\n\u2022 "));
}

} // namespace
} // namespace mivra
