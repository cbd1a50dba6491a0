/*
 * Checks that AppDefaults answers from an INI-backed QSettings with the stored value when there is
 * one, and with the registered fallback otherwise. Writer and reader are separate QSettings
 * objects on one temporary file, so the second half depends on what the first left on disk.
 */
#include "Shell/AppDefaults.h"

#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace mivra;

TEST(AppDefaultsTest, StoredValuesWinOverRegisteredFallbacksAndSurviveAFreshRead)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("settings.ini"));
    AppDefaults::registerAppDefaults();
    {
        // The inner scope matters: destroying a QSettings writes its pending changes out, so the
        // file holds both values before the second one opens it.
        QSettings settings(file, QSettings::IniFormat);
        AppDefaults defaults(settings);
        EXPECT_EQ(defaults.textValue(QString::fromLatin1(AppDefaults::appAppearance)), QStringLiteral("system"));
        EXPECT_FALSE(defaults.boolValue(QString::fromLatin1(AppDefaults::readingPausedByDoctor)));
        EXPECT_FALSE(defaults.boolValue(QString::fromLatin1(AppDefaults::onboardingCompleted)));
        defaults.setValue(QString::fromLatin1(AppDefaults::readingPausedByDoctor), true);
        defaults.setValue(QString::fromLatin1(AppDefaults::appAppearance), QStringLiteral("dark"));
    }
    QSettings settings(file, QSettings::IniFormat); // a fresh read: INI gives text back
    AppDefaults defaults(settings);
    EXPECT_TRUE(defaults.boolValue(QString::fromLatin1(AppDefaults::readingPausedByDoctor)));
    EXPECT_EQ(defaults.textValue(QString::fromLatin1(AppDefaults::appAppearance)), QStringLiteral("dark"));
    EXPECT_FALSE(settings.contains(QString::fromLatin1(AppDefaults::selectedLanguage))); // fallbacks are never written
}
