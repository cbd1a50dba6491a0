#include "Files/StoredPath.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace mivra;

namespace {

struct PathCase {
    const char *relative;
    bool accepted;
};

void PrintTo(const PathCase &value, std::ostream *os)
{
    *os << '"' << value.relative << '"';
}

class StoredPathTest : public ::testing::TestWithParam<PathCase>
{
};

TEST_P(StoredPathTest, LocatesOnlyInsideTheRoot)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    QFile::link(QStringLiteral("/etc"), root.filePath(QStringLiteral("escape")));
    const std::optional<QString> located = StoredPath::location(root.path(), QString::fromUtf8(GetParam().relative));
    EXPECT_EQ(located.has_value(), GetParam().accepted);
    EXPECT_EQ(StoredPath::check(root.path(), QString::fromUtf8(GetParam().relative)).has_value(), !GetParam().accepted);
    if (located) {
        EXPECT_TRUE(located->startsWith(root.path() + QLatin1Char('/')));
    }
}

INSTANTIATE_TEST_SUITE_P(Paths, StoredPathTest,
                         ::testing::Values(PathCase{"a.jpg", true}, PathCase{"2026/09/a.jpg", true},
                                           PathCase{"./a.jpg", true}, PathCase{"", false}, PathCase{".", false},
                                           PathCase{"/etc/passwd", false}, PathCase{"../a.jpg", false},
                                           PathCase{"x/../../a.jpg", false}, PathCase{"escape/passwd", false}));

// A visit's folder is named by its identifier in upper case; rows from elsewhere may spell it in
// lower case, and folders in that spelling may already hold files. What lies on disk is found in
// either spelling; anything new goes under the upper-case folder.
TEST(StoredPathSpellingTest, FindsAFileInEitherSpellingAndPutsNewOnesUnderTheUpperCaseFolder)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString lower = QStringLiteral("3f2b8c1e-0a4d-4e5f-9a6b-7c8d9e0f1a2b");
    const QString upper = lower.toUpper();
    const auto at = [&](const QString &relative) { return root.path() + QLatin1Char('/') + relative; };
    const auto located = [&](const QString &relative) { return StoredPath::location(root.path(), relative).value_or(QString()); };

    EXPECT_EQ(located(lower + QStringLiteral("/new.jpg")), at(upper + QStringLiteral("/new.jpg")));
    EXPECT_EQ(located(lower), at(upper));

    ASSERT_TRUE(QDir().mkpath(at(lower)));
    QFile old(at(lower + QStringLiteral("/old.jpg")));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.close();
    for (const QString &folder : {lower, upper})
        EXPECT_EQ(located(folder + QStringLiteral("/old.jpg")), old.fileName()) << folder.toStdString();
    EXPECT_EQ(located(lower + QStringLiteral("/new.jpg")), at(upper + QStringLiteral("/new.jpg")));
    EXPECT_EQ(located(upper), at(lower)) << "only the lower-case folder exists";
    ASSERT_TRUE(QDir().mkpath(at(upper)));
    EXPECT_EQ(located(lower), at(upper));

    // Names that are not identifiers, and an invoice's file name, keep their letters.
    EXPECT_EQ(located(QStringLiteral("recordings/") + lower + QStringLiteral(".m4a")),
              at(QStringLiteral("recordings/") + lower + QStringLiteral(".m4a")));
    EXPECT_EQ(StoredPath::canonical(QStringLiteral("./") + lower + QStringLiteral("//a.JPG")), upper + QStringLiteral("/a.JPG"));
    EXPECT_EQ(StoredPath::canonical(lower + QStringLiteral(".pdf")), lower + QStringLiteral(".pdf"));
}

// A spelling that exists only as a link out of the root is refused, as the written one is.
TEST(StoredPathSpellingTest, ASpellingThatLeavesTheRootIsRefused)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString lower = QStringLiteral("3f2b8c1e-0a4d-4e5f-9a6b-7c8d9e0f1a2b");
    ASSERT_TRUE(QFile::link(QStringLiteral("/etc"), root.filePath(lower.toUpper())));
    EXPECT_EQ(StoredPath::location(root.path(), lower + QStringLiteral("/passwd")), std::nullopt);
}

} // namespace
