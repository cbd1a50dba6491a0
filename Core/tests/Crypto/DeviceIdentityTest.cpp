/*
 * Checks that DeviceIdentity::current makes an identifier once, stores it as text and returns the
 * same one afterwards. Each test has its own temporary directory, and opens new QSettings objects
 * on one INI file there to see what was stored.
 */
#include "Crypto/DeviceIdentity.h"

#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace mivra;

namespace {

class DeviceIdentityTest : public ::testing::Test
{
protected:
    QString storedText() { return settings().value(DeviceIdentity::settingsKey).toString(); }
    // QSettings cannot be copied, so this return relies on C++17 building the object directly in
    // the caller.
    QSettings settings() { return QSettings(m_dir.filePath("settings.ini"), QSettings::IniFormat); }

    QTemporaryDir m_dir;
};

TEST_F(DeviceIdentityTest, MadeOnceAndStoredInUpperCase)
{
    QUuid first;
    {
        QSettings s = settings();
        first = DeviceIdentity::current(s);
        EXPECT_EQ(DeviceIdentity::current(s), first);
    }
    EXPECT_FALSE(first.isNull());
    EXPECT_EQ(storedText(), first.toString(QUuid::WithoutBraces).toUpper());
    QSettings fresh = settings();
    EXPECT_EQ(DeviceIdentity::current(fresh), first);
}

TEST_F(DeviceIdentityTest, LowerCaseTextIsReadAsIs)
{
    const QString lower = QStringLiteral("3f2b8c1e-4d5a-4b6c-9e7f-0a1b2c3d4e5f");
    settings().setValue(DeviceIdentity::settingsKey, lower);
    QSettings s = settings();
    EXPECT_EQ(DeviceIdentity::current(s), QUuid::fromString(lower));
    EXPECT_EQ(storedText(), lower);
}

TEST_F(DeviceIdentityTest, UnreadableTextIsReplaced)
{
    // QUuid can parse the braced text, so listing it here requires current to be stricter than
    // QUuid.
    for (const QString &stored : {QString(), QStringLiteral("device"), QStringLiteral("{3f2b8c1e-4d5a-4b6c-9e7f-0a1b2c3d4e5f}")}) {
        settings().setValue(DeviceIdentity::settingsKey, stored);
        QSettings s = settings();
        const QUuid made = DeviceIdentity::current(s);
        EXPECT_FALSE(made.isNull());
        // s is still open, but QSettings objects on the same file within one process see each
        // other's changes at once.
        EXPECT_EQ(storedText(), made.toString(QUuid::WithoutBraces).toUpper()) << stored.toStdString();
        EXPECT_EQ(DeviceIdentity::current(s), made);
    }
}

} // namespace
