/*
 * Exercises a RichTextController on a plain QTextDocument, with the fixture playing the part of
 * the text area. Tests load text, place the caret or selection through the helpers, run a toggle,
 * colour or list action, and compare the RichText read back. The text lives in the shared
 * document, but the controller knows the caret only from what it is told, so the helpers report
 * positions after each move. Caret moves the controller asks for are not applied here; tests read
 * them from the requested positions.
 */
#include "UIKit/RichTextController.h"
#include "UIKit/RichTextDocument.h"

#include <QSignalSpy>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

namespace mivra {
namespace {

// The flags are bold, italic, underline and strikethrough, in that order; without a colour the run
// has the default one.
RichTextRun run(const QString &text, bool b = false, bool i = false, bool u = false, bool s = false,
                std::optional<QString> color = std::nullopt)
{
    return {text, b, i, u, s, std::move(color)};
}

// A controller over a bare document, driven the way the TextArea drives it: typing inserts at the
// caret with the format of the character before it, then moves the caret.
class RichTextControllerTest : public ::testing::Test
{
protected:
    // Declared before the controller, so it is destroyed after it and outlives the pointer given
    // in SetUp().
    QTextDocument document;
    RichTextController controller;

    void SetUp() override { controller.setDocument(&document); }

    void load(const RichText &text) { controller.setRichText(text); }

    // A caret is an empty selection: both ends are reported at the same position, as well as the
    // cursor.
    void caretAt(int position)
    {
        controller.select(position, position);
        controller.setCursorPosition(position);
    }

    // The caret is left at the end of the range, so actions that work from the caret start there.
    void select(int start, int end)
    {
        controller.select(start, end);
        controller.setCursorPosition(end);
    }

    // The insertion passes no format, so it takes that of the character before it; a style chosen
    // by a toggle has to be put on the new text by the controller.
    void type(const QString &text)
    {
        QTextCursor cursor(&document);
        cursor.setPosition(controller.cursorPosition());
        cursor.insertText(text);
        caretAt(cursor.position());
    }

    RichText text() const { return controller.richText(); }
};

TEST_F(RichTextControllerTest, ACaretInPlainTextShowsEveryStyleOffAndTheDefaultColour)
{
    load(RichText(QStringLiteral("nota")));
    caretAt(2);
    EXPECT_EQ(controller.formatting(), RichTextController::Formatting{});
    EXPECT_TRUE(controller.isColorActive(QString()));
    EXPECT_FALSE(controller.isColorActive(QStringLiteral("#0090ff")));
}

TEST_F(RichTextControllerTest, ToggleAtACaretFormatsWhatIsTypedNext)
{
    load(RichText(QStringLiteral("TA ")));
    caretAt(3);
    controller.toggleBold();
    EXPECT_TRUE(controller.isBold());
    EXPECT_EQ(text(), RichText(QStringLiteral("TA "))) << "a toggle at a caret changes no text";

    // The first piece takes its bold from the toggle, the second from the character before it.
    // Both come back as one run, "120".
    type(QStringLiteral("1"));
    type(QStringLiteral("20"));
    EXPECT_TRUE(controller.isBold()) << "typing continues in bold";
    controller.toggleBold();
    EXPECT_FALSE(controller.isBold());
    type(QStringLiteral("/80"));
    EXPECT_EQ(text(), RichText({run(QStringLiteral("TA ")), run(QStringLiteral("120"), true), run(QStringLiteral("/80"))}));
}

TEST_F(RichTextControllerTest, MovingTheCaretDropsWhatAToggleChoseForIt)
{
    load(RichText(QStringLiteral("abc")));
    caretAt(3);
    controller.toggleItalic();
    caretAt(1);
    EXPECT_FALSE(controller.isItalic());
    // The caret now follows the plain "a", and the italic chosen at position 3 must not reach the
    // "x".
    type(QStringLiteral("x"));
    EXPECT_EQ(text(), RichText(QStringLiteral("axbc")));
}

TEST_F(RichTextControllerTest, AMixedSelectionTurnsAStyleOnForAllOfItThenOff)
{
    load(RichText({run(QStringLiteral("plain "), false, true), run(QStringLiteral("bold"), true)}));
    // The range covers both runs, 6 and 4 characters. A style counts as on only if the whole range
    // has it, so the first toggle turns bold on everywhere and the second turns it off.
    select(0, 10);
    EXPECT_FALSE(controller.isBold()) << "only part of the selection is bold";
    EXPECT_FALSE(controller.isItalic());

    controller.toggleBold();
    EXPECT_TRUE(controller.isBold());
    EXPECT_EQ(text(), RichText({run(QStringLiteral("plain "), true, true), run(QStringLiteral("bold"), true)}))
        << "other attributes stay as they were";

    controller.toggleBold();
    EXPECT_EQ(text(), RichText({run(QStringLiteral("plain "), false, true), run(QStringLiteral("bold"))}));
}

TEST_F(RichTextControllerTest, UnderlineAndStrikethroughToggleOnTheSelectionOnly)
{
    load(RichText(QStringLiteral("abcdef")));
    select(2, 4);
    controller.toggleUnderline();
    controller.toggleStrikethrough();
    EXPECT_TRUE(controller.isUnderline());
    EXPECT_TRUE(controller.isStrikethrough());
    EXPECT_EQ(text(), RichText({run(QStringLiteral("ab")), run(QStringLiteral("cd"), false, false, true, true),
                                run(QStringLiteral("ef"))}));
    // The character before position 4 is the underlined "d", while the one after it, "e", is
    // plain.
    caretAt(4);
    EXPECT_TRUE(controller.isUnderline()) << "a caret reads the character before it";
    controller.toggleUnderline();
    EXPECT_FALSE(controller.isUnderline());
}

TEST_F(RichTextControllerTest, ThePaletteRingFollowsTheColourInForce)
{
    load(RichText({run(QStringLiteral("azul")), run(QStringLiteral("otro"), false, false, false, false, QStringLiteral("#123456"))}));
    select(0, 4);
    controller.applyTextColor(QStringLiteral("#0090ff"));
    EXPECT_TRUE(controller.isColorActive(QStringLiteral("#0090ff")));
    EXPECT_FALSE(controller.isColorActive(QString()));
    EXPECT_EQ(controller.activeSwatch(), 4) << "blue is the fourth colour after the default";

    // A null colour removes the run's colour: the result equals a run that was given none.
    controller.applyTextColor(QString());
    EXPECT_EQ(controller.activeSwatch(), 0);
    EXPECT_EQ(text().runs().front(), run(QStringLiteral("azul")));

    // A colour outside the palette marks no swatch, the default one included; so does a mix.
    select(4, 8);
    EXPECT_EQ(controller.activeSwatch(), -1);
    // The range now holds both the default colour and #123456.
    select(0, 8);
    EXPECT_TRUE(controller.colorIsMixed());
    EXPECT_EQ(controller.activeSwatch(), -1);
}

TEST_F(RichTextControllerTest, NumberedItemsContinueTheLineAndTheCaretFollowsTheMarker)
{
    load(RichText(QStringLiteral("3. milk")));
    caretAt(7);
    // The spy starts after the caret is placed, so it counts only the request made by the
    // insertion.
    QSignalSpy caret(&controller, &RichTextController::selectionRequested);
    controller.insertNumberedItem();
    EXPECT_EQ(text().plainText(), QStringLiteral("3. milk\n4. "));
    ASSERT_EQ(caret.count(), 1);
    // The caret was at 7 and the marker "\n4. " is 4 characters long, which gives 11.
    EXPECT_EQ(controller.requestedCursorPosition(), 11);
}

TEST_F(RichTextControllerTest, AnItemInsideALineSplitsIt)
{
    load(RichText(QStringLiteral("7. abcdef")));
    // Position 6 is just after "abc". The number is taken from the line's start, and "def" moves
    // behind the new marker.
    caretAt(6);
    controller.insertNumberedItem();
    EXPECT_EQ(text().plainText(), QStringLiteral("7. abc\n8. def"));
}

TEST_F(RichTextControllerTest, AnItemGoesAfterASelectionWithoutReplacingIt)
{
    load(RichText(QStringLiteral("abcdef")));
    select(2, 4);
    QSignalSpy caret(&controller, &RichTextController::selectionRequested);
    // The marker goes in at 4, the end of the selection, so the selected "cd" keeps its positions
    // 2 to 4.
    controller.insertBulletItem();
    EXPECT_EQ(text().plainText(), QStringLiteral("abcd\n\u2022 ef"));
    ASSERT_EQ(caret.count(), 1);
    EXPECT_EQ(controller.requestedAnchor(), 2) << "the selection stays what it was";
    EXPECT_EQ(controller.requestedCursorPosition(), 4);
}

TEST_F(RichTextControllerTest, MarkersAreUnformattedWhateverSurroundsThem)
{
    load(RichText({run(QStringLiteral("1. dolor"), true)}));
    caretAt(8);
    // Text inserted after the "r" would normally inherit its bold; the marker has to come back as
    // a run of its own with no style.
    controller.insertNumberedItem();
    EXPECT_EQ(text(), RichText({run(QStringLiteral("1. dolor"), true), run(QStringLiteral("\n2. "))}));
}

TEST_F(RichTextControllerTest, CountsUserPerceivedCharacters)
{
    EXPECT_EQ(controller.characterCount(), 0);
    load(RichText(QStringLiteral("e\u0301 👨‍👩‍👧\nñ")));
    // The accented e, the space, the family emoji, the line break and the ñ count as one each,
    // however many code units they take.
    EXPECT_EQ(controller.characterCount(), 5);
    // QTextDocument counts the final paragraph separator too, so the last caret position is one
    // less than its count.
    caretAt(document.characterCount() - 1);
    controller.insertBulletItem();
    // The line break, the bullet and the space add three.
    EXPECT_EQ(controller.characterCount(), 8);
    // The fixture does not follow the requested caret by itself, so the test moves it behind the
    // bullet. That line starts with no number, so the next marker is "\n1. ", four characters
    // more.
    caretAt(controller.requestedCursorPosition());
    controller.insertNumberedItem();
    EXPECT_EQ(controller.characterCount(), 12);
    // A carriage return with its line feed counts as one character.
    EXPECT_EQ(RichTextController::countCharacters(QStringLiteral("a\r\nb")), 3);
}

TEST_F(RichTextControllerTest, StoredNotesLoadWithoutCountingAsAnEdit)
{
    QSignalSpy edited(&controller, &RichTextController::edited);
    const RichText notes({run(QStringLiteral("Dx "), true), run(QStringLiteral("migraña"))});
    controller.setStoredText(notes.toStoredText());
    EXPECT_EQ(text(), notes);
    EXPECT_EQ(edited.count(), 0);

    // Notes written before formatting existed stay in their plain form until edited.
    const QString legacy = QStringLiteral("nota antigua");
    controller.setStoredText(legacy);
    EXPECT_EQ(controller.storedText(), legacy);
    EXPECT_EQ(text(), RichText(legacy));
    EXPECT_EQ(edited.count(), 0);

    // The text is 12 characters long, so this is its end. The first edit also switches the stored
    // form from plain text to JSON.
    caretAt(12);
    type(QStringLiteral("."));
    EXPECT_EQ(edited.count(), 1);
    EXPECT_EQ(RichText::fromJson(controller.storedText().toUtf8()), RichText(QStringLiteral("nota antigua.")));
}

TEST_F(RichTextControllerTest, PastedTextKeepsOnlyWhatNotesCanStore)
{
    load(RichText(QStringLiteral("x")));
    QTextCursor cursor(&document);
    cursor.setPosition(1);
    // The HTML goes straight into the document, so the controller has to clean it up in answer to
    // the change. The list item becomes a new line, weight 600 reads as bold, and the image leaves
    // nothing behind.
    cursor.insertHtml(QStringLiteral("<ul><li><span style='font-size:30pt; background:yellow; font-weight:600'>big</span>"
                                     "<i>it</i></li></ul><img src='nothing.png'>"));
    const RichText pasted = text();
    EXPECT_EQ(pasted, RichText({run(QStringLiteral("x\n")), run(QStringLiteral("big"), true), run(QStringLiteral("it"), false, true)}))
        << pasted.toJson().toStdString();
    // What shows is what is stored: the document holds no size, background or list any more.
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        EXPECT_EQ(block.textList(), nullptr);
        // A format that equals its own canonical form carries nothing that would be lost on
        // storing.
        for (auto it = block.begin(); !it.atEnd(); ++it)
            EXPECT_EQ(it.fragment().charFormat(), RichTextDocument::canonical(it.fragment().charFormat()));
    }
}

} // namespace
} // namespace mivra
