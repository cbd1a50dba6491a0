// The patient record in the real main window: each visit's card shows its whole title (type and
// number) and keeps all it shows inside it, beside the record's rail, and every action of the
// header is within reach, at the window's default and minimum sizes; the window's record button
// keeps above the headers of the record's own pages and of the visit editor.
#include "MariaVisit.h"
#include "RoadHarness.h"
#include "RoadScheme.h"

#include "TestSupport/DrawnBounds.h"
#include "TestSupport/FixturePractice.h"
#include "UIKit/WindowFit.h"

#include "Repositories/InsuranceInvoiceRepositorySQLite.h"

#include <QFontMetricsF>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace mivra::test {
namespace {

class PatientRecordRoadTest : public ::testing::TestWithParam<Scheme>
{
};

QQuickItem *descendant(QQuickItem *item, const QString &objectName)
{
    for (QQuickItem *child : item->childItems()) {
        if (child->objectName() == objectName)
            return child;
        if (QQuickItem *found = descendant(child, objectName))
            return found;
    }
    return nullptr;
}

// María's three visit cards once her record has slid in and they rest inside the window; fewer
// (the test has failed) when they never do.
QList<QQuickItem *> mariasCards(Road &road)
{
    QList<QQuickItem *> cards;
    const auto findCards = [&] {
        cards.clear();
        road.itemWhere([&](const QQuickItem *item) {
            if (item->property("notesPreview").isValid() && item->property("title").isValid())
                cards.append(const_cast<QQuickItem *>(item));
            return false;
        });
        return cards.size() == 3;
    };
    qreal lastX = -1;
    const auto cardsRest = [&] {
        if (!findCards())
            return false;
        const qreal x = cards.first()->mapToScene(QPointF(0, 0)).x();
        const bool rests = x == lastX && x >= 0 && x + cards.first()->width() <= road.window().width();
        lastX = x;
        return rests;
    };
    if (!road.waitUntil(cardsRest))
        cards.clear();
    return cards;
}

TEST_P(PatientRecordRoadTest, VisitCardsShowTheirWholeTitleAndDate)
{
    const Scheme scheme = GetParam();
    Road road({QString::fromLatin1(scheme.language), scheme.appearance, scheme.size});
    ASSERT_TRUE(road.openRecordOf(road.practice().maria.name));
    const QList<QQuickItem *> cards = mariasCards(road);
    ASSERT_EQ(cards.size(), 3) << "María's three visit cards";
    road.shoot(QStringLiteral("patient-record"));

    for (QQuickItem *card : cards) {
        const QString title = card->property("title").toString();
        QQuickItem *titleText = descendant(card, QStringLiteral("visitCardTitle"));
        ASSERT_NE(titleText, nullptr) << title.toStdString();
        EXPECT_EQ(titleText->property("text").toString(), title);
        EXPECT_FALSE(titleText->property("truncated").toBool()) << "shortened: " << title.toStdString();
        EXPECT_FALSE(titleText->property("lineCount").toInt() > 2) << "broken into pieces: " << title.toStdString();
    }
    // Nothing of a card (its date, its claim pill) runs past the card's edge.
    for (QQuickItem *card : cards) {
        const qreal cardRight = card->mapToScene(QPointF(card->width(), 0)).x();
        road.itemWhere([&](const QQuickItem *item) {
            if (card->isAncestorOf(item) && item->width() > 0) {
                const qreal right = item->mapToScene(QPointF(item->width(), 0)).x();
                EXPECT_LE(right, cardRight + 1) << item->property("text").toString().toStdString() << " runs past the card "
                                                << card->property("title").toString().toStdString();
            }
            return false;
        });
    }
}

// A visit whose claim is generated while the record shows says so beside its amount: the mark's
// words stay whole, on one line where the card has the room, and the card keeps the same layout through the window's
// relayouts (a resize and back) instead of narrowing the mark at each.
TEST_P(PatientRecordRoadTest, AGeneratedClaimsMarkKeepsItsWordsWhole)
{
    const Scheme scheme = GetParam();
    Road road({QString::fromLatin1(scheme.language), scheme.appearance, scheme.size});
    ASSERT_TRUE(road.openRecordOf(road.practice().maria.name));
    const QList<QQuickItem *> cards = mariasCards(road);
    ASSERT_EQ(cards.size(), 3) << "María's three visit cards";
    ASSERT_NE(road.waitForItem(QStringLiteral("generateClaimPill")), nullptr);
    // The claim form of her first visit saved while her record shows.
    InsuranceInvoice claim = road.practice().invoice;
    claim.formDataJSON = QStringLiteral("{}");
    // An amount and a long insurer's name beside the mark: wider than a card in a small window.
    claim.amountClaimed = 3200.0;
    claim.insurer = QStringLiteral("Humano Seguros Planes Complementarios");
    road.practice().invoices().savePreservingFilePayload(claim);
    const QString generated = Road::text("VisitSummaryCard", "Claim generated");
    QQuickItem *mark = road.waitForText(generated);
    ASSERT_NE(mark, nullptr) << "no card says its claim was generated";
    QQuickItem *card = *std::find_if(cards.begin(), cards.end(), [&](QQuickItem *c) { return c->isAncestorOf(mark); });

    // Each word of the mark fits the mark's width: no word is cut into pieces.
    const QFontMetricsF metrics(mark->property("font").value<QFont>());
    const auto wordsWhole = [&] {
        for (const QString &word : generated.split(u' ')) {
            if (metrics.horizontalAdvance(word) > mark->width() + 0.5)
                return false;
        }
        return mark->property("lineCount").toInt() <= generated.count(u' ') + 1;
    };
    road.checkLayout();
    EXPECT_TRUE(wordsWhole()) << "\"" << generated.toStdString() << "\" in " << mark->property("lineCount").toInt()
                              << " lines, " << mark->width() << " px wide, in a card " << card->width() << " px wide, in "
                              << road.shoot(QStringLiteral("patient-record-claim-generated")).toStdString();
    const bool oneLineFits = metrics.horizontalAdvance(generated) + 40 < card->width() - 34;
    if (oneLineFits) {
        EXPECT_EQ(mark->property("lineCount").toInt(), 1) << "the card has the room for the mark on one line";
    }

    // Relayouts leave the card as it was.
    const QSizeF markSize = mark->size();
    const qreal cardHeight = card->height();
    const QSize size = road.window().size();
    QQuickItem *amount = road.itemWhere([&](const QQuickItem *item) {
        return card->isAncestorOf(item) && item->isVisible()
               && item->property("text").toString().contains(u"Humano Seguros Planes Complementarios");
    });
    ASSERT_NE(amount, nullptr) << "the card shows no amount beside its mark";
    for (const QSize other : {road.window().minimumSize(), size}) {
        road.window().resize(other);
        ASSERT_TRUE(road.waitUntil([&] { return road.window().contentItem()->size().toSize() == other; }));
        // The amount and insurer stay within the card, wrapped where it is narrow.
        EXPECT_TRUE(road.waitUntil([&] { return liesWithin(sceneRect(*card), sceneRect(*amount)); }, std::chrono::seconds(5)))
            << "the claim's amount at " << describeRect(sceneRect(*amount)).toStdString() << " runs past its card at "
            << describeRect(sceneRect(*card)).toStdString() << " in a " << other.width() << " × " << other.height()
            << " window";
    }
    ASSERT_TRUE(road.waitUntil([&] { return mark->size() == markSize && card->height() == cardHeight; }, std::chrono::seconds(5)))
        << "after a resize and back the mark is " << mark->width() << " x " << mark->height() << " px (was "
        << markSize.width() << " x " << markSize.height() << "), the card " << card->height() << " px high (was "
        << cardHeight << ")";
    road.shoot(QStringLiteral("patient-record-claim-generated"));
}

// Every action of the record's header lies whole inside the window, the overflow menu among them,
// and opens its menu inside the window, which a click beside it only closes; each chip shows its
// whole text.
TEST_P(PatientRecordRoadTest, EveryHeaderActionIsWithinReach)
{
    const Scheme scheme = GetParam();
    Road road({QString::fromLatin1(scheme.language), scheme.appearance, scheme.size});
    ASSERT_TRUE(road.openRecordOf(road.practice().maria.name));
    QQuickItem *header = road.waitForItem(QStringLiteral("patientHeader"));
    ASSERT_NE(header, nullptr);
    QQuickItem *menuButton = road.waitForItem(QStringLiteral("patientOverflowMenu"));
    ASSERT_NE(menuButton, nullptr);
    // The record has slid in once the header's edge is the pane's.
    QQuickItem *pane = road.item(QStringLiteral("detailStack"));
    ASSERT_NE(pane, nullptr);
    ASSERT_TRUE(road.waitUntil([&] { return std::abs(sceneRect(*header).left() - sceneRect(*pane).left()) < 0.5; }));
    road.shoot(QStringLiteral("patient-header"));

    // The header takes the pane's width a layout pass after its edge settles: what still runs
    // past the window once that pass has had its time is the fault.
    const QRectF window(0, 0, road.window().width(), road.window().height());
    road.waitUntil([&] { return itemsOutside(window, *header).isEmpty(); });
    EXPECT_EQ(itemsOutside(window, *header).join(u'\n').toStdString(), "");
    for (const char *action : {"New Visit", "Reminder", "Pregnancy", "Custom"}) {
        QQuickItem *button = road.itemWithText(Road::text("PatientHeader", action));
        ASSERT_NE(button, nullptr) << action;
        EXPECT_TRUE(liesWithin(sceneRect(*header), sceneRect(*button))) << action << " lies outside the header";
    }
    QList<QQuickItem *> chips;
    road.itemWhere([&](const QQuickItem *item) {
        if (item->objectName() == QStringLiteral("patientChip"))
            chips.append(const_cast<QQuickItem *>(item));
        return false;
    });
    EXPECT_FALSE(chips.isEmpty()) << "María's insurer chip";
    for (QQuickItem *chip : chips) {
        const QString label = chip->property("label").toString();
        EXPECT_TRUE(liesWithin(sceneRect(*header), sceneRect(*chip))) << label.toStdString() << " lies outside the header";
        EXPECT_EQ(itemsOutside(*chip, *chip).join(u'\n').toStdString(), "") << label.toStdString() << " is cut";
    }

    road.click(menuButton);
    ASSERT_NE(road.waitForSurface(Road::text("PatientHeader", "Delete Patient")), nullptr) << "the overflow menu did not open";
    road.shoot(QStringLiteral("patient-header-menu"));
    road.key(Qt::Key_Escape);
    EXPECT_TRUE(road.waitUntil([&] { return road.itemWithText(Road::text("PatientHeader", "Delete Patient")) == nullptr; }));

    // A click beside the open menu, on a visit's card, only closes the menu.
    road.click(menuButton);
    ASSERT_NE(road.waitForSurface(Road::text("PatientHeader", "Delete Patient")), nullptr);
    QQuickItem *card = road.itemWhere([&](const QQuickItem *item) {
        return item->property("notesPreview").isValid() && window.contains(sceneRect(*item).center());
    });
    ASSERT_NE(card, nullptr);
    // Opening a visit replaces the record in the pane as the click lands.
    const QVariant record = pane->property("currentItem");
    QTest::mouseClick(&road.window(), Qt::LeftButton, Qt::NoModifier, sceneRect(*card).center().toPoint());
    EXPECT_TRUE(road.waitUntil([&] { return road.itemWithText(Road::text("PatientHeader", "Delete Patient")) == nullptr; }))
        << "the menu stayed open";
    EXPECT_EQ(pane->property("currentItem"), record) << "the click that closed the menu also opened a visit";
}

// The record button lives in the strip at the detail pane's top corner: the tracking page's and
// the visit editor's headers begin below it instead of running under it.
TEST_P(PatientRecordRoadTest, TheRecordButtonSitsAboveThePagesHeaders)
{
    const Scheme scheme = GetParam();
    Road road({QString::fromLatin1(scheme.language), scheme.appearance, scheme.size});
    ASSERT_TRUE(road.openRecordOf(road.practice().maria.name));
    QQuickItem *button = road.waitForItem(QStringLiteral("recordButton"));
    ASSERT_NE(button, nullptr) << "no record button for María";
    const auto clearOf = [&](const QString &headerName) {
        QQuickItem *header = road.waitForItem(headerName);
        if (!header)
            return ::testing::AssertionFailure() << headerName.toStdString() << " never showed";
        if (sceneRect(*button).bottom() > sceneRect(*header).top() + 0.5)
            return ::testing::AssertionFailure() << "the record button runs " << sceneRect(*button).bottom() - sceneRect(*header).top()
                                                 << " px into " << headerName.toStdString();
        return ::testing::AssertionSuccess();
    };

    QQuickItem *history = road.waitForItem(QStringLiteral("historyLink"));
    ASSERT_NE(history, nullptr);
    road.click(history);
    EXPECT_TRUE(clearOf(QStringLiteral("trackingHeader")));
    road.shoot(QStringLiteral("record-button-tracking"));
    ASSERT_TRUE(road.clickText(Road::text("TrackingHistoryView", "Back to record")));
    ASSERT_TRUE(road.waitUntil([&] { return road.item(QStringLiteral("trackingHeader")) == nullptr; }));

    ASSERT_NE(openMariasHeadacheVisit(road), nullptr);
    QQuickItem *stack = road.item(QStringLiteral("detailStack"));
    ASSERT_NE(stack, nullptr);
    // The editor has grown to its size.
    ASSERT_TRUE(road.waitUntil([&] {
        const auto *screen = stack->property("currentItem").value<QQuickItem *>();
        return screen && screen->scale() == 1 && screen->x() == 0 && screen->opacity() == 1;
    }));
    EXPECT_TRUE(clearOf(QStringLiteral("visitEditorHeader")));
    road.shoot(QStringLiteral("record-button-visit-editor"));
}

// A new patient's form with its suggestions open, at the road's size, 1024 × 540 and in the
// window a 1024 × 540 screen at 1.25 scaling leaves: every label and field of it lies below the
// pane's top, the notes scrolled to where the window has no room for them.
TEST_P(PatientRecordRoadTest, TheNewPatientFormKeepsEveryLabelBelowTheHeader)
{
    const Scheme scheme = GetParam();
    Road road({QString::fromLatin1(scheme.language), scheme.appearance, scheme.size});
    road.key(Qt::Key_N, Qt::ControlModifier);
    QQuickItem *name = road.waitForItem(QStringLiteral("patientNameField"));
    ASSERT_NE(name, nullptr) << "Ctrl+N opened no new patient's form";
    // The form has slid in once its field rests within the pane, below the pane's header.
    QQuickItem *pane = road.item(QStringLiteral("detailStack"));
    ASSERT_NE(pane, nullptr);
    qreal lastX = -1;
    ASSERT_TRUE(road.waitUntil([&] {
        const qreal x = sceneRect(*name).left();
        const bool rests = x == lastX && x >= sceneRect(*pane).left();
        lastX = x;
        return rests;
    }));
    // A name that her patients' names begin with: the suggestions open under the field, in the form.
    road.type(QStringLiteral("Ma"));
    ASSERT_NE(road.waitForText(road.practice().maria.name), nullptr) << "no suggestion of María";
    // A 1024 × 540 screen at 1.25 scaling leaves a window 432 px of its own, less the title bar:
    // the window's least height is fitted to that room (WindowFit), below the usual least.
    const QSize smallScreen = WindowFit::within(road.window().minimumSize(), QRect(0, 0, 819, 432));
    road.expectWarning(QStringLiteral("propagateSizeHints"));
    road.window().setMinimumSize(smallScreen);
    for (const QSize size : {road.window().size(), QSize(1024, 540), QSize(819, smallScreen.height())}) {
        SCOPED_TRACE(QStringLiteral("%1 × %2").arg(size.width()).arg(size.height()).toStdString());
        road.window().resize(size);
        ASSERT_TRUE(road.waitUntil([&] { return road.window().size() == size; }));
        road.shoot(QStringLiteral("new-patient-form-%1").arg(road.window().height()));

        const qreal top = sceneRect(*pane).top();
        for (const QString &text : {Road::text("CreatingView", "New Visit"),
                                    Road::text("CreatingView", "Search for a patient, or type a new name to create one.")}) {
            QQuickItem *label = road.itemWithText(text);
            ASSERT_NE(label, nullptr) << text.toStdString();
            EXPECT_GE(sceneRect(*label).top(), top - 1) << text.toStdString() << " runs under the header at "
                                                        << describeRect(sceneRect(*label)).toStdString();
        }
        EXPECT_GE(sceneRect(*name).top(), top - 1) << "the name field runs under the header at "
                                                   << describeRect(sceneRect(*name)).toStdString();
        // The notes below at their least height, whole once the wheel has turned the form down.
        const QString placeholder = Road::text("CreatingView", "Start typing your notes…");
        QQuickItem *notes = road.itemWhere([&](const QQuickItem *item) {
            return item->property("storedText").isValid() && item->property("placeholder").toString() == placeholder;
        });
        ASSERT_NE(notes, nullptr);
        EXPECT_GE(notes->height(), notes->implicitHeight() - 1) << "the notes are squeezed to " << notes->height()
                                                                << " px of their " << notes->implicitHeight();
        const qreal bottom = sceneRect(*pane).bottom();
        EXPECT_TRUE(road.waitUntil([&] {
            if (sceneRect(*notes).bottom() <= bottom + 1)
                return true;
            road.turnWheel(QPointF(sceneRect(*name).center().x(), sceneRect(*name).bottom() + 4), -3);
            return false;
        }, std::chrono::seconds(20))) << "the notes stay cut by the window's edge at "
                                     << describeRect(sceneRect(*notes)).toStdString();
        // Back to the form's top for the next size.
        if (QQuickItem *form = road.item(QStringLiteral("creatingScroller")))
            form->setProperty("contentY", 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Schemes, PatientRecordRoadTest, ::testing::ValuesIn(everyScheme()), schemeName);

} // namespace
} // namespace mivra::test
