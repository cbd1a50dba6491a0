/*
 * Builds a root folder with a sibling beside it for each test and asks whether relative paths stay
 * below that root. Accepted paths come back joined to the root and tidied; refused ones carry a
 * reason. Each refused path goes through check, resolve and resolveOrThrow, which must agree on
 * it. Real links are made on disk, so the answers depend on where a path leads, not on its text
 * alone.
 */
#include "Files/SafePath.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace mivra;

namespace {

class SafePathTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_root = m_dir.filePath(QStringLiteral("root"));
        ASSERT_TRUE(QDir().mkpath(m_root + QStringLiteral("/inner")));
        ASSERT_TRUE(QDir().mkpath(m_dir.filePath(QStringLiteral("outside"))));
    }

    QTemporaryDir m_dir;
    QString m_root;
};

TEST_F(SafePathTest, RelativePathsInsideTheRootResolve)
{
    EXPECT_EQ(SafePath::resolve(m_root, QStringLiteral("inner/a.jpg")), m_root + QStringLiteral("/inner/a.jpg"));
    EXPECT_EQ(SafePath::resolve(m_root, QStringLiteral("./inner//a.jpg")), m_root + QStringLiteral("/inner/a.jpg"));
    // Neither new nor deeper exists: a path may name something that is still to be made.
    EXPECT_EQ(SafePath::resolve(m_root, QStringLiteral("new/deeper/b")), m_root + QStringLiteral("/new/deeper/b"));
    // A link that stays inside is fine.
    ASSERT_TRUE(QFile::link(m_root + QStringLiteral("/inner"), m_root + QStringLiteral("/alias")));
    EXPECT_TRUE(SafePath::resolve(m_root, QStringLiteral("alias/a.jpg")).has_value());
}

TEST_F(SafePathTest, HostilePathsAreRefused)
{
    ASSERT_TRUE(QFile::link(m_dir.filePath(QStringLiteral("outside")), m_root + QStringLiteral("/escape")));
    // The target is never made, so a link out of the root has to be refused even while it points
    // at nothing.
    ASSERT_TRUE(QFile::link(m_dir.filePath(QStringLiteral("outside/not-yet")), m_root + QStringLiteral("/dangling")));
    ASSERT_TRUE(QFile::link(m_root, m_root + QStringLiteral("/self")));

    // A parent component is refused even where the path climbs no higher than the root, as in
    // inner/.., and the link back to the root counts as leaving it. The length 9 keeps the NUL
    // inside the text, where fromUtf8 without a length would stop.
    const struct {
        QString path;
        SafePath::Refusal refusal;
    } cases[] = {
        {QString(), SafePath::Refusal::empty},
        {QStringLiteral("."), SafePath::Refusal::empty},
        {QStringLiteral("/etc/passwd"), SafePath::Refusal::absolute},
        {QStringLiteral("../outside/x"), SafePath::Refusal::parentComponent},
        {QStringLiteral("inner/../../outside/x"), SafePath::Refusal::parentComponent},
        {QStringLiteral("inner/.."), SafePath::Refusal::parentComponent},
        {QString::fromUtf8("inner/a\0b", 9), SafePath::Refusal::invalidCharacter},
        {QStringLiteral("escape/x"), SafePath::Refusal::leavesRoot},
        {QStringLiteral("escape"), SafePath::Refusal::leavesRoot},
        {QStringLiteral("dangling"), SafePath::Refusal::leavesRoot},
        {QStringLiteral("self"), SafePath::Refusal::leavesRoot},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        EXPECT_EQ(SafePath::check(m_root, c.path), c.refusal);
        EXPECT_FALSE(SafePath::resolve(m_root, c.path).has_value());
        try {
            SafePath::resolveOrThrow(m_root, c.path);
            ADD_FAILURE() << "not refused";
        } catch (const SafePath::UnsafePathError &error) {
            EXPECT_EQ(error.refusal(), c.refusal);
        }
    }
}

TEST_F(SafePathTest, AMissingRootStillRefusesClimbingOut)
{
    // This folder is never made, and ../root is refused although it names a folder that exists.
    const QString missing = m_dir.filePath(QStringLiteral("absent"));
    EXPECT_TRUE(SafePath::resolve(missing, QStringLiteral("a/b")).has_value());
    EXPECT_FALSE(SafePath::resolve(missing, QStringLiteral("../root")).has_value());
}

} // namespace
