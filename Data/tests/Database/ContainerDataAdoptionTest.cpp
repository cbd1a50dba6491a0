/*
 * The tests build a pretend home tree in a temporary folder, with an old sandbox data folder and
 * preferences file on one side and a current data folder on the other, then run the adoption
 * between them. No test starts with any of these paths in place, so each writes just the files its
 * case needs. Moves are checked on disk and through the returned list of names, preferences
 * through an ini-backed QSettings. Calling the adoption twice on the same fixture shows what a
 * later start would do.
 */
#include "Database/ContainerDataAdoption.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace mivra;

namespace {

void writeFile(const QString &path, const QByteArray &content)
{
    // QFile::open does not create missing parent folders, so they must exist first.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    // A failed ASSERT leaves only this helper: the calling test is marked as failed but runs on.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

QByteArray readFile(const QString &path)
{
    // A missing file reads as empty, so comparing with non-empty text also proves that the file
    // exists.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class ContainerDataAdoptionTest : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    ContainerDataAdoption::Locations places;
    // Declared after dir and so destroyed before it: QSettings can still write its pending changes
    // while the folder exists.
    std::unique_ptr<QSettings> defaults;

    void SetUp() override
    {
        places = {dir.filePath("home/.var/app/com.mivra.Mivra/data/mivra"),
                  dir.filePath("home/.var/app/com.mivra.Mivra/config/mivra.conf"), dir.filePath("data/mivra")};
        defaults = std::make_unique<QSettings>(dir.filePath("current.conf"), QSettings::IniFormat);
    }
};

} // namespace

TEST_F(ContainerDataAdoptionTest, MovesWhatIsNotThereYetAndOnlyOnce)
{
    writeFile(places.oldDataFolder + "/mivra.sqlite", "old database");
    writeFile(places.oldDataFolder + "/attachments/a.bin", "file");
    writeFile(places.oldDataFolder + "/taken.txt", "old");
    writeFile(places.currentDataFolder + "/taken.txt", "current");
    ASSERT_TRUE(QFile::link(places.oldDataFolder + "/mivra.sqlite", places.oldDataFolder + "/link.sqlite"));

    QStringList moved = ContainerDataAdoption::adopt(places, *defaults);
    moved.sort();
    // Names are those of top-level entries: "attachments" stands for the folder with a.bin inside.
    // The taken name and the symbolic link are left out and stay where they were.
    EXPECT_EQ(moved, (QStringList{"attachments", "mivra.sqlite"}));
    EXPECT_EQ(readFile(places.currentDataFolder + "/mivra.sqlite"), "old database");
    EXPECT_EQ(readFile(places.currentDataFolder + "/attachments/a.bin"), "file");
    EXPECT_EQ(readFile(places.currentDataFolder + "/taken.txt"), "current");
    EXPECT_TRUE(QFileInfo::exists(places.oldDataFolder + "/taken.txt"));
    EXPECT_TRUE(QFileInfo(places.oldDataFolder + "/link.sqlite").isSymLink());

    // The old folder still holds taken.txt and the link here, yet nothing is reported as moved.
    EXPECT_TRUE(ContainerDataAdoption::adopt(places, *defaults).isEmpty());
}

TEST_F(ContainerDataAdoptionTest, CopiesOnlyMissingPreferencesAndKeepsTheOldFile)
{
    QDir().mkpath(places.oldDataFolder);
    {
        // The inner scope matters: the destructor of QSettings writes the file, which must be on
        // disk before the adoption reads it.
        QSettings old(places.oldPreferencesFile, QSettings::IniFormat);
        old.setValue("sync/enabled", true);
        old.setValue("ui/language", "es");
    }
    defaults->setValue("ui/language", "en");
    ContainerDataAdoption::adopt(places, *defaults);
    EXPECT_EQ(defaults->value("sync/enabled").toBool(), true);
    EXPECT_EQ(defaults->value("ui/language").toString(), QStringLiteral("en"));

    // A key that is missing again comes back on the next run, because the old file is kept and
    // read once more.
    defaults->remove("sync/enabled");
    ContainerDataAdoption::adopt(places, *defaults);
    EXPECT_TRUE(defaults->contains("sync/enabled"));
    EXPECT_TRUE(QFileInfo::exists(places.oldPreferencesFile));
}

TEST_F(ContainerDataAdoptionTest, DoesNothingWithoutContainerOrWhenRunningInsideIt)
{
    writeFile(places.oldPreferencesFile, "[ui]\nlanguage=es\n");
    EXPECT_TRUE(ContainerDataAdoption::adopt(places, *defaults).isEmpty()); // no old data folder
    EXPECT_FALSE(defaults->contains("ui/language"));

    writeFile(places.oldDataFolder + "/mivra.sqlite", "db");
    ContainerDataAdoption::Locations inside = places;
    // The extra "/./" names the same folder with different text, so comparing the raw strings
    // would not notice that both are one place.
    inside.currentDataFolder = places.oldDataFolder + "/./";
    EXPECT_TRUE(ContainerDataAdoption::adopt(inside, *defaults).isEmpty());
    EXPECT_FALSE(defaults->contains("ui/language"));

    EXPECT_TRUE(ContainerDataAdoption::adoptContainerDataIfNeeded(std::nullopt, dir.filePath("home"),
                                                                  places.currentDataFolder, *defaults)
                    .isEmpty());
}

TEST_F(ContainerDataAdoptionTest, MalformedPreferencesDoNotStopTheMoves)
{
    writeFile(places.oldDataFolder + "/mivra.sqlite", "db");
    writeFile(places.oldPreferencesFile, "[broken\n\xff\xfe=");
    EXPECT_EQ(ContainerDataAdoption::adopt(places, *defaults), QStringList{"mivra.sqlite"});
    // Qt gives each class of user one hex digit, so 0x0077 covers read, write and execute for
    // group and others.
    EXPECT_EQ(QFileInfo(places.currentDataFolder).permissions() & 0x0077, 0); // made private for the database
}

TEST(ContainerDataAdoptionLocations, SandboxMirrorsTheDataAndConfigHomes)
{
    const auto places = ContainerDataAdoption::locations(QStringLiteral("com.mivra.Mivra"), QStringLiteral("/home/ana"),
                                                         std::nullopt);
    EXPECT_TRUE(places.oldDataFolder.startsWith(QStringLiteral("/home/ana/.var/app/com.mivra.Mivra/data/")));
    EXPECT_TRUE(places.oldPreferencesFile.startsWith(QStringLiteral("/home/ana/.var/app/com.mivra.Mivra/config/")));
    // With no value for the third argument, the current folder is the platform's own application
    // data location.
    EXPECT_EQ(places.currentDataFolder, QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
}
