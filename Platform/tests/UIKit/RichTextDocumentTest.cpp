/*
 * Checks that notes text survives the trip into a QTextDocument and back, and that formatting from
 * elsewhere is cut down to what notes can hold. The parameterised cases send a RichText through
 * load and then read, and compare the result with the input. The later tests bypass load: they
 * fill a document through a cursor, or build a character format by hand, so that read and
 * canonical are checked on content load did not produce.
 */
#include "UIKit/RichTextDocument.h"

#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

namespace mivra {
namespace {

// The flags are positional, so a case has to spell out the earlier ones to reach a later one: four
// times false and then "#FF3B30" gives a run with nothing but a colour. Left out, the colour is
// nullopt, not an empty string.
RichTextRun textRun(const QString &text, bool b = false, bool i = false, bool u = false, bool s = false,
                std::optional<QString> color = std::nullopt)
{
    return {text, b, i, u, s, std::move(color)};
}

RichText roundTrip(const RichText &text)
{
    // A new document for each call keeps text and formats of an earlier case out of the result.
    QTextDocument document;
    RichTextDocument::load(text, document);
    return RichTextDocument::read(document);
}

struct RoundTripCase {
    // Becomes the last part of the test's name, so it must be unique in the suite and hold no
    // spaces or dashes.
    const char *name;
    RichText text;
};

class RichTextRoundTripTest : public ::testing::TestWithParam<RoundTripCase>
{
};

TEST_P(RichTextRoundTripTest, KeepsEveryAttributeAndCharacter)
{
    const RichText &text = GetParam().text;
    // The round trip runs a second time for the message, and only after a mismatch.
    EXPECT_EQ(roundTrip(text), text) << "\n in:  " << text.toJson().toStdString() << "\n out: "
                                     << roundTrip(text).toJson().toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Notes, RichTextRoundTripTest,
    ::testing::Values(
        RoundTripCase{"Empty", RichText()},
        RoundTripCase{"PlainNotes", RichText(QStringLiteral("Paciente refiere cefalea.\nTA 120/80."))},
        RoundTripCase{"EveryAttribute",
                      RichText({textRun(QStringLiteral("Dx: "), true), textRun(QStringLiteral("migraña"), false, true),
                                textRun(QStringLiteral(" sin aura"), false, false, true),
                                textRun(QStringLiteral(" descartada"), false, false, false, true),
                                textRun(QStringLiteral(" urgente"), true, true, true, true, QStringLiteral("#e5484d"))})},
        // Line breaks keep the format of the run they are in, also between differently formatted lines.
        RoundTripCase{"FormattedLineBreaks",
                      RichText({textRun(QStringLiteral("Título\n"), true), textRun(QStringLiteral("cuerpo\n")),
                                textRun(QStringLiteral("\n"), false, true), textRun(QStringLiteral("fin"), false, true)})},
        RoundTripCase{"LeadingAndTrailingBreaks", RichText({textRun(QStringLiteral("\n\nnota\n\n"))})},
        RoundTripCase{"ColourSpellingKept",
                      RichText({textRun(QStringLiteral("rojo"), false, false, false, false, QStringLiteral("#FF3B30")),
                                textRun(QStringLiteral("translúcido"), false, false, false, false, QStringLiteral("#80112233"))})},
        RoundTripCase{"ListsAndSymbols",
                      RichText({textRun(QStringLiteral("Plan:\n1. reposo\n2. líquidos\n\u2022 control 😀 e\u0301")),
                                textRun(QStringLiteral("\t tab"), true)})}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(RichTextDocumentTest, UnformattedDocumentReadsAsOneUnformattedRun)
{
    QTextDocument document;
    // The default font belongs to the document, not to the text's character formats, so it must
    // not surface as an attribute of the run.
    document.setDefaultFont(QFont(QStringLiteral("Noto Sans"), 15));
    // The cursor turns "\n" into a new block, so read has to join two blocks into one run.
    QTextCursor(&document).insertText(QStringLiteral("nota simple\nsegunda línea"));
    const RichText text = RichTextDocument::read(document);
    // Stops here on an empty list, where front() would be undefined.
    ASSERT_EQ(text.runs().size(), 1u);
    EXPECT_EQ(text.runs().front(), textRun(QStringLiteral("nota simple\nsegunda línea")));
}

TEST(RichTextDocumentTest, PastedFormattingShrinksToTheAttributesNotesHold)
{
    QTextCharFormat pasted;
    pasted.setFontFamilies({QStringLiteral("Times")});
    pasted.setFontPointSize(30);
    // DemiBold is 600, short of Bold's 700, and still has to come out as the first flag set.
    pasted.setFontWeight(QFont::DemiBold);
    pasted.setBackground(Qt::yellow);
    pasted.setAnchor(true);
    pasted.setAnchorHref(QStringLiteral("https://example.org"));
    const QTextCharFormat reduced = RichTextDocument::canonical(pasted);
    EXPECT_EQ(reduced, RichTextDocument::format(textRun(QString(), true)));
    EXPECT_FALSE(reduced.hasProperty(QTextFormat::BackgroundBrush));
    EXPECT_FALSE(reduced.hasProperty(QTextFormat::FontPointSize));
}

TEST(RichTextDocumentTest, SoftLineBreaksAndEmbeddedObjectsReadAsNotesText)
{
    QTextDocument document;
    QTextCursor cursor(&document);
    cursor.insertText(QStringLiteral("a"));
    // Unlike "\n", U+2028 stays inside its block, so read has to translate the character itself.
    cursor.insertText(QString(QChar::LineSeparator));
    cursor.insertText(QStringLiteral("b"));
    // U+FFFC is the character a QTextDocument stores in place of an embedded object. It leaves no
    // trace: the four inserts read as "a\nb".
    cursor.insertText(QString(QChar::ObjectReplacementCharacter));
    EXPECT_EQ(RichTextDocument::read(document).plainText(), QStringLiteral("a\nb"));
}

} // namespace
} // namespace mivra
