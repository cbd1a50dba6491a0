// The home screen in the real main window: the feed's notes read as lines of text beside the
// agenda rail, and nothing of the page runs over anything else, at the window's default and
// minimum sizes.
#include "RoadHarness.h"
#include "RoadScheme.h"

#include "Container/MivraContainer.h"
#include "Domain/RichText.h"
#include "Infrastructure/AppEvent.h"
#include "Infrastructure/EventBus.h"
#include "Repositories/VisitRepository.h"
#include "TestSupport/FixturePractice.h"

#include <QQuickItem>

#include <gtest/gtest.h>

#include <algorithm>

namespace mivra::test {
namespace {

class HomeRoadTest : public ::testing::TestWithParam<Scheme>
{
};

// The narrowest a note may be laid out: some two dozen characters of its 13 px text, so a note
// reads as lines of words rather than a column of a few letters.
constexpr qreal narrowestNote = 150;

// The feed row that shows `note`.
const QQuickItem *rowOf(const QQuickItem *note)
{
    const QQuickItem *row = note->parentItem();
    while (row && !row->property("proseState").isValid())
        row = row->parentItem();
    return row;
}

TEST_P(HomeRoadTest, NotesReadAsLinesBesideTheAgenda)
{
    const Scheme scheme = GetParam();
    Road road({QString::fromLatin1(scheme.language), scheme.appearance, scheme.size});
    // The notes, once their rows have read them.
    QList<QQuickItem *> notes;
    ASSERT_TRUE(road.waitUntil([&] {
        notes.clear();
        road.itemWhere([&](const QQuickItem *item) {
            if (item->objectName() == QStringLiteral("visitNote") && rowOf(item)
                && rowOf(item)->property("proseState").toString() == QStringLiteral("text"))
                notes.append(const_cast<QQuickItem *>(item));
            return false;
        });
        return notes.size() >= 3;
    })) << "the feed shows " << notes.size() << " notes";
    road.shoot(QStringLiteral("home"));

    for (const QQuickItem *note : notes)
        EXPECT_GE(note->width(), narrowestNote) << note->property("text").toString().left(40).toStdString();
}

// A visit's notes saved elsewhere (another window, another computer) rebuild the feed: its row
// takes the longer note in place, and the note's lines push the patient's line down instead of
// running under it.
TEST_P(HomeRoadTest, ANoteThatGrowsOnARebuildKeepsThePatientLineBelowIt)
{
    const Scheme scheme = GetParam();
    Road road({QString::fromLatin1(scheme.language), scheme.appearance, scheme.size});
    // José's emergency of yesterday: his row says his insurer beside his name, a line whose
    // height the row works out from its width.
    const FixturePractice &practice = road.practice();
    const Visit before = *std::find_if(practice.visitsNewestFirst.cbegin(), practice.visitsNewestFirst.cend(),
                                       [&](const Visit &visit) { return visit.patientId == practice.jose.id; });
    const auto noteOf = [&](const QString &text) {
        return road.itemWhere([&](const QQuickItem *item) {
            return item->objectName() == QStringLiteral("visitNote") && item->property("text").toString() == text;
        });
    };
    ASSERT_TRUE(road.waitUntil([&] { return noteOf(before.plainNotes()) != nullptr; }))
        << "the feed never shows the note " << before.plainNotes().toStdString();
    road.shoot(QStringLiteral("home-before-rebuild"));

    Visit edited = before;
    edited.richNotes = RichText(QStringLiteral(
        "Tos seca de tres días sin fiebre; buen estado general, murmullo vesicular conservado. Se indica "
        "reposo, hidratación abundante, miel con limón por las noches y control en una semana si no mejora."));
    road.container().visitRepository().resolve()->save(edited);
    EventBus::shared().send(AppEvent::visitUpdated(edited));

    QQuickItem *note = nullptr;
    ASSERT_TRUE(road.waitUntil([&] { return (note = noteOf(edited.plainNotes())) != nullptr; }))
        << "the feed never took the longer note";
    ASSERT_TRUE(road.waitUntil([&] { return note->property("lineCount").toInt() >= 2; }))
        << "the note should wrap at the feed's width";
    // Once laid out, the note is as tall as its lines, and the screenshot holds the page to the
    // layout rule (no text over what lies below it).
    EXPECT_TRUE(road.waitUntil([&] { return note->height() >= note->implicitHeight() - 1; }))
        << "the note is " << note->height() << " px high for " << note->property("lineCount").toInt()
        << " lines of " << note->implicitHeight() << " px";
    road.shoot(QStringLiteral("home-after-rebuild"));
}

INSTANTIATE_TEST_SUITE_P(Schemes, HomeRoadTest, ::testing::ValuesIn(everyScheme()), schemeName);

} // namespace
} // namespace mivra::test
