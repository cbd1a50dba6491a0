// The settings road in the real main window: the appearance switched to dark and back, a change
// of language that asks to restart and is cancelled, the doctor's AI account connected and
// disconnected in the insurance settings, and the automatic backups listed.
#include "RoadHarness.h"
#include "RoadScheme.h"

#include "ClaudeAccount.h"
#include "Infrastructure/LocalizedStrings.h"
#include "Shell/AppDefaults.h"
#include "Shell/AppWindows.h"
#include "TestSupport/DrawnBounds.h"

#include <QQuickItem>
#include <QSettings>

#include <gtest/gtest.h>

namespace mivra::test {
namespace {

class SettingsRoadTest : public ::testing::TestWithParam<Scheme>
{
};

// The option of a segmented field that shows `label`.
QQuickItem *option(const Road &road, const QString &field, const QString &label)
{
    return road.itemWhere([&](const QQuickItem *item) {
        if (item->property("text").toString() != label)
            return false;
        for (const QQuickItem *up = item->parentItem(); up; up = up->parentItem()) {
            if (up->objectName() == field)
                return true;
        }
        return false;
    });
}

void openSection(Road &road, const QString &section)
{
    QQuickItem *row = road.waitForItem(QStringLiteral("railRow:") + section);
    ASSERT_NE(row, nullptr) << section.toStdString();
    road.click(row);
}

TEST_P(SettingsRoadTest, AppearanceLanguageAccountAndBackups)
{
    const Scheme scheme = GetParam();
    Road road({QString::fromLatin1(scheme.language), scheme.appearance, scheme.size});
    FakeAITools tools;
    installClaude(road, tools);

    ASSERT_TRUE(road.clickText(Road::text("SidebarView", "Settings")));
    openSection(road, QStringLiteral("general"));

    // The appearance applies to the window at once and is kept; then back to the road's own.
    const bool startsDark = scheme.appearance == Theme::Dark;
    const QString other = Road::text("AppSettingsView", startsDark ? "Light" : "Dark");
    const QString own = Road::text("AppSettingsView", startsDark ? "Dark" : "Light");
    ASSERT_TRUE(road.waitUntil([&] { return option(road, QStringLiteral("appearanceField"), other) != nullptr; }));
    road.click(option(road, QStringLiteral("appearanceField"), other));
    EXPECT_TRUE(road.waitUntil([&] { return Theme::instance()->isDark() != startsDark; }));
    EXPECT_EQ(road.windows().appearance(), startsDark ? QStringLiteral("light") : QStringLiteral("dark"));
    road.shoot(QStringLiteral("settings-general-switched"));
    road.click(option(road, QStringLiteral("appearanceField"), own));
    EXPECT_TRUE(road.waitUntil([&] { return Theme::instance()->isDark() == startsDark; }));
    EXPECT_EQ(road.windows().appearance(), startsDark ? QStringLiteral("dark") : QStringLiteral("light"));

    // Another language needs a restart: cancelled, nothing changes.
    const QString otherLanguage = scheme.language == std::string("es") ? QStringLiteral("English") : QStringLiteral("Español");
    road.click(option(road, QStringLiteral("languageField"), otherLanguage));
    QObject *restart = road.waitForSurface(QStringLiteral("languageRestartAlert"));
    ASSERT_NE(restart, nullptr) << "no restart was asked";
    road.shoot(QStringLiteral("settings-language-restart"));
    ASSERT_TRUE(road.clickText(LocalizedStrings::cancel()));
    EXPECT_TRUE(road.waitUntil([&] { return road.item(QStringLiteral("languageRestartAlert")) == nullptr; }));
    QSettings settings;
    EXPECT_EQ(AppDefaults(settings).textValue(QString::fromLatin1(AppDefaults::selectedLanguage)), QStringLiteral("system"));

    // The AI account, in the insurance settings.
    openSection(road, QStringLiteral("insurance"));
    road.checkLayout(road.waitForItem(QStringLiteral("settingsSection:insurance")));
    connectClaude(road);
    road.shoot(QStringLiteral("settings-account-connected"));
    disconnectClaude(road);

    // The automatic backups.
    openSection(road, QStringLiteral("backupRecovery"));
    QQuickItem *content = road.item(QStringLiteral("settingsContent"));
    ASSERT_NE(content, nullptr);
    EXPECT_TRUE(road.waitUntil([&] {
        QQuickItem *listed = road.item(QStringLiteral("noBackupsRow"));
        if (!listed)
            listed = road.item(QStringLiteral("backupRow0"));
        return listed && sceneRect(*content).intersects(sceneRect(*listed)); // scrolled into sight
    })) << "the automatic backups are not listed";
    road.shoot(QStringLiteral("settings-backups"));
}

INSTANTIATE_TEST_SUITE_P(Schemes, SettingsRoadTest, ::testing::ValuesIn(everyScheme()), schemeName);

// The wheel scrolls the page wherever the pointer rests on it: over a button or a text field as
// over the page's margin.
class SettingsWheelTest : public ::testing::TestWithParam<const char *>
{
};

TEST_P(SettingsWheelTest, TheWheelOverAControlScrollsThePage)
{
    Road road({QStringLiteral("en"), Theme::Light, Road::WindowSize::minimum});
    ASSERT_TRUE(road.clickText(Road::text("SidebarView", "Settings")));
    QQuickItem *content = road.waitForItem(QStringLiteral("settingsContent"));
    ASSERT_NE(content, nullptr);
    const QRectF seen = sceneRect(*content);
    QQuickItem *control = nullptr;
    ASSERT_TRUE(road.waitUntil([&] {
        control = road.itemWhere([&](const QQuickItem *item) {
            return item->inherits(GetParam()) && content->isAncestorOf(item) && seen.contains(sceneRect(*item).center());
        });
        return control != nullptr;
    })) << "no " << GetParam() << " in sight";

    const qreal before = content->property("contentY").toReal();
    road.turnWheel(sceneRect(*control).center(), -1);
    EXPECT_TRUE(road.waitUntil([&] { return content->property("contentY").toReal() > before; }))
        << "the page did not scroll under the wheel";
}

INSTANTIATE_TEST_SUITE_P(Controls, SettingsWheelTest, ::testing::Values("QQuickAbstractButton", "QQuickTextField"));

} // namespace
} // namespace mivra::test
