/*
 * Checks how the folder of the resource bundle is found and how the log categories are named.
 * locate goes through the candidate folders in order and returns the path of the first bundle it
 * finds, or nothing. path is expected to stop the process when there is no bundle, so it is called
 * only inside a death test, which runs it in a child process.
 */
#include "Infrastructure/LogCategories.h"
#include "Infrastructure/ModuleResourceBundle.h"

#include "QtPrinters.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace mivra;

namespace {

TEST(ModuleResourceBundleTest, FirstCandidateHoldingTheBundleWins)
{
    QTemporaryDir first;
    QTemporaryDir second;
    QTemporaryDir third;
    // The first folder stays without a bundle while the second and third both hold one, so the
    // second must win.
    ASSERT_TRUE(QDir(second.path()).mkpath(QStringLiteral("PlatformCore_PlatformCore.bundle/InsurerForms")));
    ASSERT_TRUE(QDir(third.path()).mkpath(QStringLiteral("PlatformCore_PlatformCore.bundle")));

    EXPECT_EQ(ModuleResourceBundle::locate({first.path(), second.path(), third.path()}),
              second.path() + QStringLiteral("/PlatformCore_PlatformCore.bundle"));
    // An empty candidate and a folder without the bundle lead to nullopt, not to an error.
    EXPECT_EQ(ModuleResourceBundle::locate({QString(), first.path()}), std::nullopt);
}

TEST(ModuleResourceBundleTest, EmbeddedResourcesAreSearchedFirst)
{
    // A colon is the root of Qt's embedded resources. value(0) gives an empty string for an empty
    // list, so the comparison would fail without an out-of-range access.
    EXPECT_EQ(ModuleResourceBundle::candidateFolders().value(0), QStringLiteral(":"));
}

TEST(ModuleResourceBundleDeathTest, MissingBundleStopsTheProcess)
{
    // This style starts the test executable anew for the child instead of only forking, so threads
    // of this process cannot disturb it.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The test executable ships no bundle, so the first use stops it.
    EXPECT_DEATH(ModuleResourceBundle::path(), "unable to find bundle named PlatformCore_PlatformCore");
}

TEST(LogCategoriesTest, CategoriesAreNamedBySubsystemAndComponent)
{
    EXPECT_STREQ(lcAttachmentCompressor().categoryName(), "com.mivra.platform.AttachmentCompressor");
    EXPECT_STREQ(lcAudioTranscoder().categoryName(), "com.mivra.platform.AudioTranscoder");
    EXPECT_STREQ(lcStorageOptimization().categoryName(), "com.mivra.platform.StorageOptimization");
    EXPECT_STREQ(lcAppDatabase().categoryName(), "com.mivra.app.database");
    EXPECT_STREQ(lcAppError().categoryName(), "com.mivra.app.error");
}

} // namespace
