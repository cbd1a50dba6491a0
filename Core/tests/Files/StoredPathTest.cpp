#include "Files/StoredPath.h"

#include <gtest/gtest.h>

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

} // namespace
