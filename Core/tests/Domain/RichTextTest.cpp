/*
 * Pins the rich text model and its stored JSON: formats survive a round trip, the written bytes
 * are fixed, and equal content compares equal however it was split into runs. Reading has two ways
 * in: fromJson refuses whatever is not valid rich text, and fromStoredText falls back to plain
 * notes.
 */
#include "Domain/RichText.h"

#include <gtest/gtest.h>

using namespace mivra;

namespace {

RichTextRun run(const QString &text, bool bold = false, bool italic = false,
                std::optional<QString> color = std::nullopt)
{
    RichTextRun r;
    r.text = text;
    r.bold = bold;
    r.italic = italic;
    r.color = std::move(color);
    return r;
}

TEST(RichText, RoundTripsEveryFormatThroughItsStoredForm)
{
    RichTextRun all = run(QStringLiteral("todo"), true, true, QStringLiteral("#80FF0000"));
    all.underline = true;
    all.strikethrough = true;
    const RichText text(std::vector<RichTextRun>{
        run(QStringLiteral("Dx: ")), run(QStringLiteral("asma\n"), true),
        run(QStringLiteral("leve"), false, true, QStringLiteral("#1a2b3c")), all});
    const auto decoded = RichText::fromJson(text.toJson());
    // Must stop the test on failure, since the next line dereferences the optional.
    ASSERT_TRUE(decoded);
    EXPECT_EQ(*decoded, text);
    EXPECT_EQ(RichText::fromStoredText(text.toStoredText()), text);
}

TEST(RichText, WritesTheAgreedJson)
{
    const RichText text(std::vector<RichTextRun>{run(QStringLiteral("Hola "), true),
                                                 run(QStringLiteral("mundo"))});
    // Compared byte by byte: members are in alphabetical order, there is no white space, and flags
    // that are off or a missing colour are left out. Anything that alters this changes the stored
    // form.
    EXPECT_EQ(text.toJson(),
              QByteArray(R"({"format":"mivra.richtext","runs":[{"b":true,"text":"Hola "},)"
                         R"({"text":"mundo"}],"version":1})"));
    EXPECT_EQ(RichText().toJson(), QByteArray(R"({"format":"mivra.richtext","runs":[],"version":1})"));
}

TEST(RichText, PlainTextIsTheCharactersInOrder)
{
    const RichText text(std::vector<RichTextRun>{run(QStringLiteral("  Línea 1\n"), true),
                                                 run(QStringLiteral("línea 2 "), false, false,
                                                     QStringLiteral("#00ff00"))});
    EXPECT_EQ(text.plainText(), QStringLiteral("  Línea 1\nlínea 2 "));
    EXPECT_EQ(text.length(), text.plainText().size());
    EXPECT_EQ(RichText().plainText(), QString());
    EXPECT_TRUE(RichText(QString()).isEmpty());
}

TEST(RichText, EqualTextsCompareEqualHoweverTheirRunsWereSplit)
{
    const RichText whole(std::vector<RichTextRun>{run(QStringLiteral("abc"), true)});
    // The empty run is dropped and neighbours with the same format are merged, so "a", "" and "bc"
    // in bold become the single run "abc".
    const RichText split(std::vector<RichTextRun>{run(QStringLiteral("a"), true), run(QString()),
                                                  run(QStringLiteral("bc"), true)});
    EXPECT_EQ(whole, split);
    EXPECT_EQ(split.runs().size(), 1u);
    EXPECT_NE(whole, RichText(QStringLiteral("abc")));
}

// Covers plain notes, other JSON, a different version or format name, runs with a missing or
// wrongly typed member, a colour given by name, and JSON cut short. One bad run rejects the whole
// text. In each case fromStoredText keeps the characters unchanged as plain text, so nothing the
// user stored is lost.
TEST(RichText, StoredTextThatIsNotRichTextReadsAsPlainNotes)
{
    for (const char *stored :
         {"", "Paciente estable.\nControl en 2 semanas", "42", "[1,2]", "{\"runs\":[]}",
          R"({"format":"mivra.richtext","version":2,"runs":[]})",
          R"({"format":"other","version":1,"runs":[]})",
          R"({"format":"mivra.richtext","version":1,"runs":[{"b":true}]})",
          R"({"format":"mivra.richtext","version":1,"runs":[{"text":"x","b":"yes"}]})",
          R"({"format":"mivra.richtext","version":1,"runs":[{"text":"x","color":"red"}]})",
          R"({"format":"mivra.richtext","version":1,"runs":[{"text":"x"})"}) {
        const QString text = QString::fromUtf8(stored);
        EXPECT_EQ(RichText::fromJson(text.toUtf8()), std::nullopt) << stored;
        EXPECT_EQ(RichText::fromStoredText(text).plainText(), text) << stored;
    }
}

} // namespace
