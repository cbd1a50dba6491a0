// Texts in the real main window read whole at the sizes doctors use it (1024 × 700, a window 800
// px wide and the smallest the window allows), in English and Spanish: the home's greeting with
// the doctor's name, the claim form's title and its table's column headers, the archive export
// sheet's summary above its footer, and the settings page.
#include "MariaVisit.h"
#include "PracticeProfile.h"
#include "RoadHarness.h"

#include "Domain/ProviderProfile.h"
#include "Repositories/ProviderProfileRepositorySQLite.h"
#include "TestSupport/FixturePractice.h"

#include "TestSupport/DrawnBounds.h"

#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>

#include <gtest/gtest.h>

#include <string>

namespace mivra::test {
namespace {

// The window's size for a case: the minimum is the road's own; the others are set on the default.
enum class Fit { w1024x700, w800, minimum };

struct TextsCase {
    const char *language;
    Fit fit;
};

std::string caseName(const ::testing::TestParamInfo<TextsCase> &info)
{
    const char *fit = info.param.fit == Fit::w1024x700 ? "1024x700" : info.param.fit == Fit::w800 ? "800x600" : "minimum";
    return std::string(info.param.language) + "_" + fit;
}

class TextsRoadTest : public ::testing::TestWithParam<TextsCase>
{
protected:
    // The doctor's profile with a name as long as real ones run, the window at the case's size.
    TextsRoadTest()
        : road({QString::fromLatin1(GetParam().language), Theme::Light,
                GetParam().fit == Fit::minimum ? Road::WindowSize::minimum : Road::WindowSize::standard})
    {
        addProviderProfile(road);
        ProviderProfileRepositorySQLite profiles(road.practice().pool());
        std::optional<ProviderProfile> profile = profiles.fetch();
        EXPECT_TRUE(profile.has_value());
        if (profile) {
            profile->doctorName = QStringLiteral("Dra. Ana Brumfield Castillo de los Santos");
            profiles.save(*profile);
        }
        fitWindow();
    }

    void fitWindow()
    {
        const Fit fit = GetParam().fit;
        if (fit == Fit::minimum)
            return;
        const QSize size = fit == Fit::w1024x700 ? QSize(1024, 700) : QSize(800, 600);
        road.window().resize(size);
        EXPECT_TRUE(road.waitUntil([&] { return road.window().contentItem()->size().toSize() == size; }));
    }

    // A screenshot's name with the case's size.
    QString shot(const char *name) const
    {
        const Fit fit = GetParam().fit;
        const char *size = fit == Fit::w1024x700 ? "-1024x700" : fit == Fit::w800 ? "-800x600" : "";
        return QString::fromLatin1(name) + QString::fromLatin1(size);
    }

    // The shown texts under `root` (every shown item when null) cut with "…" or past their last
    // line, each with its width and the width it needs; waits for a layout still settling (a sheet
    // growing in, a text measured again) to read whole before it reports one.
    QStringList cutTexts(const QQuickItem *root = nullptr)
    {
        QPointer<const QQuickItem> within(root);
        QStringList cut;
        road.waitUntil([&] {
            cut.clear();
            if (root && !within)
                return true;
            road.itemWhere([&](const QQuickItem *item) {
                if ((!within || within == item || within->isAncestorOf(item)) && item->inherits("QQuickText")
                    && item->property("truncated").toBool() && isShown(*item))
                    cut << QStringLiteral("\"%1\" (%2 of %3 px)")
                               .arg(item->property("text").toString())
                               .arg(item->width())
                               .arg(item->implicitWidth());
                return false;
            });
            return cut.isEmpty();
        });
        return cut;
    }

    Road road;
};

TEST_P(TextsRoadTest, TheHomeReadsWhole)
{
    // A window opened now reads the doctor's name as its home first shows.
    ASSERT_NE(road.openAnotherWindow(), nullptr);
    fitWindow();
    ASSERT_NE(road.waitForItem(QStringLiteral("visitFeedList")), nullptr);
    QQuickItem *greeting = road.waitForItem(QStringLiteral("homeGreeting"));
    ASSERT_NE(greeting, nullptr);
    ASSERT_TRUE(road.waitUntil([&] { return greeting->property("text").toString().contains(u"Brumfield"); }))
        << "the greeting never named the doctor";
    road.shoot(shot("texts-home"));
    const QStringList cut = cutTexts();
    EXPECT_TRUE(cut.isEmpty()) << cut.join(u'\n').toStdString();
}

TEST_P(TextsRoadTest, TheClaimFormReadsWhole)
{
    ASSERT_NE(openMariasHeadacheVisit(road), nullptr);
    ASSERT_TRUE(road.clickText(Road::text("VisitEditorScreen", "Generate claim")));
    QObject *sheet = road.waitForSurface(Road::text("GenerateClaimView", "Claim form"));
    ASSERT_NE(sheet, nullptr);
    ASSERT_NE(road.waitForItem(QStringLiteral("claimEditor")), nullptr);
    ASSERT_NE(road.waitForItem(QStringLiteral("lineItemScroll")), nullptr);
    road.shoot(shot("texts-claim-form"));
    const QStringList cut = cutTexts(sheet->property("contentItem").value<QQuickItem *>());
    EXPECT_TRUE(cut.isEmpty()) << cut.join(u'\n').toStdString();
}

TEST_P(TextsRoadTest, TheSettingsAndTheExportSheetReadWhole)
{
    ASSERT_TRUE(road.clickText(Road::text("SidebarView", "Settings")));
    QQuickItem *section = road.waitForItem(QStringLiteral("railRow:backupRecovery"));
    ASSERT_NE(section, nullptr);
    road.click(section);
    // The rail shows the section chosen at once; when it doesn't, the click was lost, and what
    // follows would only fail further on without saying so.
    const QPointer<QQuickItem> row(section);
    ASSERT_TRUE(road.waitUntil([&] { return row && row->property("active").toBool(); }))
        << "the rail never showed the section clicked, in " << road.grab(QStringLiteral("rail-click-lost")).toStdString();
    ASSERT_NE(road.waitForItem(QStringLiteral("archiveRow")), nullptr);
    road.shoot(shot("texts-settings-backups"));
    QStringList cut = cutTexts(road.item(QStringLiteral("archiveRow")));
    EXPECT_TRUE(cut.isEmpty()) << cut.join(u'\n').toStdString();

    QQuickItem *exportButton = road.itemWhere([&](const QQuickItem *item) {
        if (item->property("text").toString() != Road::text("AppSettingsView", "Export…"))
            return false;
        for (const QQuickItem *up = item->parentItem(); up; up = up->parentItem()) {
            if (up->objectName() == u"archiveRow")
                return true;
        }
        return false;
    });
    ASSERT_NE(exportButton, nullptr);
    road.click(exportButton);
    QObject *sheet = road.waitForSurface(QStringLiteral("archiveSheet"));
    ASSERT_NE(sheet, nullptr) << "the export sheet never opened";
    QQuickItem *summary = road.waitForItem(QStringLiteral("summaryDetail"));
    ASSERT_NE(summary, nullptr);
    road.shoot(shot("texts-export-sheet"));
    cut = cutTexts(sheet->property("contentItem").value<QQuickItem *>());
    EXPECT_TRUE(cut.isEmpty()) << cut.join(u'\n').toStdString();
    // The summary is read without scrolling: no clipping item (the scrolled content's viewport)
    // hides any of it.
    for (const QQuickItem *up = summary->parentItem(); up; up = up->parentItem()) {
        if (up->clip()) {
            EXPECT_TRUE(liesWithin(sceneRect(*up), sceneRect(*summary)))
                << "the summary " << describeRect(sceneRect(*summary)).toStdString() << " is cut by "
                << describeItem(*up).toStdString() << " at " << describeRect(sceneRect(*up)).toStdString();
        }
    }
}

// Each settings section, reached from the rail as the doctor does, is shot and held to the layout
// rule (shoot()); no text of the page is cut with "…", past its last line or by the page's sides.
TEST_P(TextsRoadTest, EverySettingsSectionReadsWhole)
{
    ASSERT_TRUE(road.clickText(Road::text("SidebarView", "Settings")));
    QQuickItem *content = road.waitForItem(QStringLiteral("settingsContent"));
    ASSERT_NE(content, nullptr);
    for (const char *section : {"profile", "signature", "insurance", "general", "iCloudSync", "backupRecovery", "storage"}) {
        SCOPED_TRACE(section);
        QQuickItem *row = road.waitForItem(QStringLiteral("railRow:") + QLatin1String(section));
        ASSERT_NE(row, nullptr);
        road.click(row);
        // The page scrolls there: wait until it rests with the section in sight (the rail's
        // highlight may move on to the section above once the last one is scrolled to).
        QQuickItem *frame = road.waitForItem(QStringLiteral("settingsSection:") + QLatin1String(section));
        ASSERT_NE(frame, nullptr);
        qreal last = -1;
        int still = 0;
        ASSERT_TRUE(road.waitUntil([&] {
            const qreal at = content->property("contentY").toReal();
            still = at == last ? still + 1 : 0;
            last = at;
            const QRectF seen = sceneRect(*content);
            const QRectF placed = sceneRect(*frame);
            return still >= 5 && !content->property("moving").toBool() && placed.top() < seen.bottom()
                   && placed.bottom() > seen.top();
        }));
        road.shoot(shot((std::string("texts-settings-") + section).c_str()));
    }
    QStringList cut = cutTexts(content);
    const QRectF page = sceneRect(*content);
    road.itemWhere([&](const QQuickItem *item) {
        if (item->inherits("QQuickText") && isShown(*item) && content->isAncestorOf(item)
            && !item->property("text").toString().isEmpty()) {
            const QRectF drawn = sceneRect(*item);
            if (drawn.left() < page.left() - 1 || drawn.right() > page.right() + 1)
                cut << QStringLiteral("\"%1\" at %2 past the page's sides at %3")
                           .arg(item->property("text").toString(), describeRect(drawn), describeRect(page));
        }
        return false;
    });
    EXPECT_TRUE(cut.isEmpty()) << cut.join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Sizes, TextsRoadTest,
                         ::testing::Values(TextsCase{"en", Fit::w1024x700}, TextsCase{"es", Fit::w1024x700},
                                           TextsCase{"en", Fit::w800}, TextsCase{"es", Fit::w800},
                                           TextsCase{"en", Fit::minimum}, TextsCase{"es", Fit::minimum}),
                         caseName);

} // namespace
} // namespace mivra::test
