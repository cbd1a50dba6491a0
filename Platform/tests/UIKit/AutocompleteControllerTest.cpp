/*
 * Drives the autocomplete controller as a text field and its list would, with text changes, keys,
 * clicks and loss of focus, and checks the highlight and the signals that follow. The list has one
 * row for each suggestion and then a create row, whose index equals the number of suggestions. Key
 * methods return whether the key was consumed, which tells the field whether to handle it itself.
 * The last test covers the wording of the rows in two languages.
 */
#include "UIKit/AutocompleteController.h"

#include "Infrastructure/TranslationCatalogue.h"


#include <QSignalSpy>

#include <gtest/gtest.h>

namespace mivra {
namespace {

// The controller is declared before the spies because members are initialised in order and each
// spy connects to it.
struct Field {
    AutocompleteController controller;
    QSignalSpy chosen{&controller, &AutocompleteController::suggestionChosen};
    QSignalSpy created{&controller, &AutocompleteController::createChosen};
    QSignalSpy committed{&controller, &AutocompleteController::committed};

    explicit Field(int suggestions) { controller.setSuggestionCount(suggestions); }
};

TEST(AutocompleteControllerTest, ThreeSuggestionsWalkDownToTheCreateRowAndNoFurther)
{
    Field f(3);
    EXPECT_FALSE(f.controller.showingSuggestions()) << "hidden until the text changes";
    f.controller.textChanged(QStringLiteral("Ma"));
    ASSERT_TRUE(f.controller.showingSuggestions());
    EXPECT_FALSE(f.controller.upPressed()) << "Up on the first row is left to the field";
    EXPECT_TRUE(f.controller.downPressed());
    EXPECT_TRUE(f.controller.downPressed());
    EXPECT_TRUE(f.controller.downPressed());
    // With three suggestions the rows 0 to 2 are suggestions and row 3 creates, so three Downs
    // from row 0 reach the create row.
    EXPECT_EQ(f.controller.selectedIndex(), 3);
    EXPECT_FALSE(f.controller.downPressed()) << "the fourth Down is not consumed";
    EXPECT_EQ(f.controller.selectedIndex(), 3);

    EXPECT_TRUE(f.controller.returnPressed());
    EXPECT_EQ(f.created.count(), 1);
    EXPECT_TRUE(f.controller.upPressed());
    EXPECT_TRUE(f.controller.returnPressed());
    ASSERT_EQ(f.chosen.count(), 1);
    // One Up from the create row, 3, lands on the last suggestion, and the signal carries that
    // row's index.
    EXPECT_EQ(f.chosen.takeFirst().at(0).toInt(), 2);
    EXPECT_TRUE(f.controller.showingSuggestions()) << "choosing leaves the list to the owner";
}

TEST(AutocompleteControllerTest, WithoutSuggestionsOnlyTheCreateRowShows)
{
    Field f(0);
    f.controller.textChanged(QStringLiteral("Nueva Paciente"));
    EXPECT_TRUE(f.controller.showingSuggestions());
    // The create row is row 0 here, both first and last, so neither arrow has anywhere to go and
    // neither is consumed.
    EXPECT_FALSE(f.controller.upPressed());
    EXPECT_FALSE(f.controller.downPressed());
    EXPECT_TRUE(f.controller.returnPressed());
    EXPECT_EQ(f.created.count(), 1);
}

TEST(AutocompleteControllerTest, EveryTextChangeResetsTheHighlightAndAnEmptyTextHidesTheList)
{
    Field f(2);
    f.controller.textChanged(QStringLiteral("A"));
    f.controller.downPressed();
    f.controller.textChanged(QStringLiteral("An"));
    // The Down before this had moved the highlight to row 1, so the 0 comes from the text change.
    EXPECT_EQ(f.controller.selectedIndex(), 0);
    f.controller.downPressed();
    f.controller.textChanged(QString());
    EXPECT_FALSE(f.controller.showingSuggestions());
    EXPECT_EQ(f.controller.selectedIndex(), 0);
    EXPECT_FALSE(f.controller.returnPressed()) << "Return with the list hidden goes to the field's submit";
    // With the list hidden, the field's own submit is what commits the text.
    f.controller.submitted();
    EXPECT_EQ(f.committed.count(), 1);

    f.controller.textChanged(QStringLiteral("   "));
    EXPECT_TRUE(f.controller.showingSuggestions()) << "spaces are text";
}

TEST(AutocompleteControllerTest, LeavingTheFieldCommitsOnlyTextThatIsNotBlank)
{
    Field f(1);
    // A line break counts as blank just as spaces do, so nothing is committed.
    f.controller.focusLost(QStringLiteral(" \n "));
    EXPECT_EQ(f.committed.count(), 0);
    f.controller.focusLost(QStringLiteral("  Ana  "));
    EXPECT_EQ(f.committed.count(), 1);
}

TEST(AutocompleteControllerTest, AListThatShrankUnderTheHighlightCreates)
{
    Field f(3);
    f.controller.textChanged(QStringLiteral("Jo"));
    f.controller.downPressed();
    f.controller.downPressed();
    f.controller.setSuggestionCount(1);
    // The highlight stays at 2 although the rows are now only 0 and 1, with 1 the create row.
    EXPECT_EQ(f.controller.selectedIndex(), 2) << "the suggestions alone do not move the highlight";
    EXPECT_TRUE(f.controller.returnPressed());
    // An index at or past the number of suggestions creates, so 2 with one suggestion left can
    // never choose a row that is gone.
    EXPECT_EQ(f.created.count(), 1);
    EXPECT_EQ(f.chosen.count(), 0);
}

TEST(AutocompleteControllerTest, AClickChoosesTheClickedRowWhateverIsHighlighted)
{
    Field f(2);
    f.controller.textChanged(QStringLiteral("Lu"));
    f.controller.rowClicked(1);
    ASSERT_EQ(f.chosen.count(), 1);
    EXPECT_EQ(f.chosen.takeFirst().at(0).toInt(), 1);
    // The click chose row 1 without moving the highlight from row 0.
    EXPECT_EQ(f.controller.selectedIndex(), 0);
    // Index 2 equals the number of suggestions, so this click is on the create row.
    f.controller.rowClicked(2);
    EXPECT_EQ(f.created.count(), 1);
}

TEST(AutocompleteControllerTest, SuggestionLinesNameTheLastVisit)
{
    // The catalogue is installed first because the expected lines depend on its language and
    // plural forms.
    ASSERT_TRUE(TranslationCatalogue::install(QLocale(QLocale::English, QLocale::UnitedStates)));
    EXPECT_EQ(AutocompleteController::lastVisitLine(QVariant(), 0), QStringLiteral("No previous visits"));
    EXPECT_EQ(AutocompleteController::lastVisitLine(QDateTime::currentDateTimeUtc(), 4),
              QStringLiteral("Last visit: Today • 4 previous visits"));
    // The spaces around the name are kept as typed, which explains the two spaces after the colon.
    EXPECT_EQ(AutocompleteController::createNewLine(QStringLiteral(" Ana ")), QStringLiteral("Create new:  Ana "));

    // In Spanish, the date and the count are Spanish too, the singular included.
    const QDateTime march11(QDate(2026, 3, 11), QTime(12, 0));
    EXPECT_EQ(AutocompleteController::lastVisitLine(march11, 1),
              QString::fromUtf8("Last visit: Mar 11, 2026 • 1 previous visit"));
    ASSERT_TRUE(TranslationCatalogue::install(QLocale(QLocale::Spanish, QLocale::DominicanRepublic)));
    EXPECT_EQ(AutocompleteController::lastVisitLine(march11, 1),
              QString::fromUtf8("Última consulta: 11 mar 2026 • 1 consulta anterior"));
    // The catalogue applies to the whole program, so it is removed to keep later tests from
    // running in Spanish.
    TranslationCatalogue::uninstall();
}

} // namespace
} // namespace mivra
