/*
 * Opens shared libraries and modules at run time, using the real zlib and names chosen to be
 * absent. Failures come back as a null pointer and an error text instead of an exception, so the
 * tests check what that text names. The module test points the folder variable at an empty
 * temporary folder while it opens.
 */
#include "Native/NativeLibrary.h"
#include "Native/NativeModule.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <zlib.h>

using namespace mivra;

namespace {

struct ZlibFunctions {
    // The types come from zlib's own header, so calls through these pointers are checked against
    // the real signatures.
    decltype(&::zlibVersion) zlibVersion = nullptr;
    decltype(&::adler32) adler32 = nullptr;
};

} // namespace

TEST(NativeLibraryTest, LoadsByTheSonameAndResolvesWhatItCalls)
{
    ZlibFunctions f;
    NativeLibrary zlib(QStringLiteral("z"), 1);
    zlib.resolve(f.zlibVersion, "zlibVersion").resolve(f.adler32, "adler32");
    ASSERT_TRUE(zlib.isComplete()) << qPrintable(zlib.error());
    // The macro is fixed at compile time and the call asks the loaded library, so this needs
    // header and library of the same version.
    EXPECT_STREQ(f.zlibVersion(), ZLIB_VERSION);
    EXPECT_EQ(f.adler32(0, nullptr, 0), 1u); // the checksum's starting value
}

TEST(NativeLibraryTest, AMissingLibraryOrFunctionIsNamedInTheError)
{
    ZlibFunctions f;
    NativeLibrary missing(QStringLiteral("mivra-absent"), 7);
    missing.resolve(f.zlibVersion, "zlibVersion");
    EXPECT_FALSE(missing.isComplete());
    EXPECT_EQ(f.zlibVersion, nullptr);
    EXPECT_TRUE(missing.error().contains(QStringLiteral("libmivra-absent.so.7"))) << qPrintable(missing.error());

    NativeLibrary zlib(QStringLiteral("z"), 1);
    // The library loads and the first name resolves; one unknown function is enough to make the
    // whole incomplete.
    zlib.resolve(f.zlibVersion, "zlibVersion").resolve(f.adler32, "mivraAbsentFunction");
    EXPECT_FALSE(zlib.isComplete());
    EXPECT_TRUE(zlib.error().contains(QStringLiteral("mivraAbsentFunction"))) << qPrintable(zlib.error());
}

TEST(NativeModuleTest, AMissingModuleNamesItselfAndWhereItWasSought)
{
    QTemporaryDir empty;
    const QByteArray configured = qgetenv(NativeModule::folderVariable);
    qputenv(NativeModule::folderVariable, QFile::encodeName(empty.path()));
    const auto opened = NativeModule::open<int>(QStringLiteral("libmivra_absent.so"), "mivraAbsent");
    qputenv(NativeModule::folderVariable, configured);

    EXPECT_EQ(opened.interface, nullptr);
    EXPECT_TRUE(opened.error.contains(QStringLiteral("libmivra_absent.so"))) << qPrintable(opened.error);
    EXPECT_TRUE(opened.error.contains(empty.path())) << qPrintable(opened.error);
    EXPECT_TRUE(opened.error.contains(QStringLiteral("installation is incomplete"))) << qPrintable(opened.error);
}
