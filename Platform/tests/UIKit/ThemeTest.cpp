/*
 * Checks how the theme settles on light or dark and on reduced motion, and how answers from the
 * desktop portal are decoded. The theme tests drive a fake desktop whose signal makes the theme
 * look again. A scheme picked in the app comes first, then the desktop's preference, then the look
 * of the palette. The portal tests need no desktop, since they pass values straight to the static
 * decoding functions.
 */
#include "UIKit/DesktopAppearance.h"
#include "UIKit/DesktopPortalAppearance.h"
#include "UIKit/Theme.h"

#include <QDBusVariant>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace mivra {
namespace {

// Stands in for the desktop with two settable answers, where nullopt means that the desktop states
// nothing.
class FakeDesktop : public DesktopAppearance
{
public:
    std::optional<bool> dark;
    std::optional<bool> animations;

    std::optional<bool> prefersDark() const override { return dark; }
    std::optional<bool> animationsEnabled() const override { return animations; }
    // Both answers are stored before the signal, so a listener that reads them while handling it
    // sees the new state. Each call replaces both: say(true, std::nullopt) also withdraws an
    // earlier answer on animations.
    void say(std::optional<bool> prefersDark, std::optional<bool> animationsOn)
    {
        dark = prefersDark;
        animations = animationsOn;
        emit changed();
    }
};

struct Fixture {
    // Declared before the theme because members are initialised in this order and the theme's
    // initialiser uses it. The theme takes ownership, so the pointer is only for steering the fake
    // while the fixture lives.
    FakeDesktop *desktop = new FakeDesktop;
    Theme theme;
    explicit Fixture(bool paletteLooksDark = false)
        : theme(std::unique_ptr<DesktopAppearance>(desktop), paletteLooksDark)
    {
    }
};

TEST(ThemeTest, FollowsTheDesktopUntilTheDoctorPicksAScheme)
{
    Fixture f;
    QSignalSpy colors(&f.theme, &Theme::colorsChanged);
    EXPECT_FALSE(f.theme.isDark());
    EXPECT_EQ(f.theme.windowBackground(), ThemeColors::light().windowBackground);

    f.desktop->say(true, std::nullopt);
    EXPECT_TRUE(f.theme.isDark());
    EXPECT_EQ(f.theme.textBackground(), ThemeColors::dark().textBackground);
    EXPECT_EQ(colors.count(), 1);

    f.theme.setAppearance(Theme::Light);
    EXPECT_FALSE(f.theme.isDark());
    f.desktop->say(true, std::nullopt);
    EXPECT_FALSE(f.theme.isDark()) << "the doctor's choice wins over the desktop";
    // Two changes so far, to dark and to light. The desktop's repeated answer altered no colour
    // and so added no signal.
    EXPECT_EQ(colors.count(), 2);

    // Back on System, the desktop's last answer, dark, counts again without a new signal from it.
    f.theme.setAppearance(Theme::System);
    EXPECT_TRUE(f.theme.isDark());
    EXPECT_EQ(colors.count(), 3);
}

TEST(ThemeTest, FallsBackToThePaletteWhenTheDesktopStatesNoScheme)
{
    Fixture darkPalette(true);
    EXPECT_TRUE(darkPalette.theme.isDark());
    darkPalette.desktop->say(false, std::nullopt);
    EXPECT_FALSE(darkPalette.theme.isDark());
    // Withdrawing the answer brings the palette's dark look back; the earlier "light" is not
    // remembered.
    darkPalette.desktop->say(std::nullopt, std::nullopt);
    EXPECT_TRUE(darkPalette.theme.isDark());

    Theme withoutDesktop(nullptr, false);
    EXPECT_FALSE(withoutDesktop.isDark());
    EXPECT_FALSE(withoutDesktop.reduceMotion());
}

TEST(ThemeTest, ReducesMotionOnlyWhenTheDesktopTurnedAnimationsOff)
{
    Fixture f;
    QSignalSpy spy(&f.theme, &Theme::reduceMotionChanged);
    EXPECT_FALSE(f.theme.reduceMotion());
    f.desktop->say(std::nullopt, false);
    EXPECT_TRUE(f.theme.reduceMotion());
    // No answer counts as animations on, so the value went from false to true and back, which
    // makes two signals.
    f.desktop->say(std::nullopt, std::nullopt);
    EXPECT_FALSE(f.theme.reduceMotion());
    EXPECT_EQ(spy.count(), 2);
}

TEST(ThemeTest, ReadsTheStoredAppearanceSetting)
{
    EXPECT_EQ(Theme::appearanceFromText(QStringLiteral("system")), Theme::System);
    EXPECT_EQ(Theme::appearanceFromText(QStringLiteral("light")), Theme::Light);
    EXPECT_EQ(Theme::appearanceFromText(QStringLiteral("dark")), Theme::Dark);
    // The match is case-sensitive, and unknown text gives nullopt instead of a default scheme.
    EXPECT_EQ(Theme::appearanceFromText(QStringLiteral("Dark")), std::nullopt);
}

TEST(ThemeTest, PaletteCarriesTheSchemeToTheControls)
{
    Fixture f;
    f.theme.setAppearance(Theme::Dark);
    const QPalette palette = f.theme.palette();
    EXPECT_EQ(palette.color(QPalette::Window), ThemeColors::dark().windowBackground);
    EXPECT_EQ(palette.color(QPalette::Highlight), ThemeColors::dark().accent);
    EXPECT_EQ(palette.color(QPalette::Text), ThemeColors::dark().primaryText);
}

// A portal answer and the preference it must decode to, nullopt being no preference.
struct PortalValue {
    QVariant value;
    std::optional<bool> prefersDark;
};

class PortalColorSchemeTest : public ::testing::TestWithParam<PortalValue>
{
};

// ReadOne answers the value in one variant, the older Read in two.
TEST_P(PortalColorSchemeTest, ReadsThePreference)
{
    EXPECT_EQ(DesktopPortalAppearance::prefersDarkFromValue(GetParam().value), GetParam().prefersDark);
}

// 1 means dark and 2 light; 0, unknown numbers and text state no preference. The doubly wrapped 2
// is unwrapped twice and gives false.
INSTANTIATE_TEST_SUITE_P(
    Values, PortalColorSchemeTest,
    ::testing::Values(PortalValue{QVariant(1u), true}, PortalValue{QVariant(2u), false},
                      PortalValue{QVariant(0u), std::nullopt}, PortalValue{QVariant(7u), std::nullopt},
                      PortalValue{QVariant::fromValue(QDBusVariant(QVariant(1u))), true},
                      PortalValue{QVariant::fromValue(QDBusVariant(QVariant::fromValue(QDBusVariant(QVariant(2u))))), false},
                      PortalValue{QVariant(QStringLiteral("dark")), std::nullopt}));

TEST(PortalAppearanceTest, ReadsTheAnimationsSwitchOnlyFromABoolean)
{
    EXPECT_EQ(DesktopPortalAppearance::booleanFromValue(QVariant::fromValue(QDBusVariant(false))), false);
    EXPECT_EQ(DesktopPortalAppearance::booleanFromValue(QVariant(true)), true);
    // A QVariant holding 1 would convert to true, so the type itself has to be checked.
    EXPECT_EQ(DesktopPortalAppearance::booleanFromValue(QVariant(1u)), std::nullopt);
}

} // namespace
} // namespace mivra
