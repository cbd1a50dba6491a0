/*
 * Saves two templates through CustomTimelineTemplateRepositorySQLite while an observer is
 * attached, then provokes a duplicate insert. Each successful save must bring one new list to the
 * observer, and the refused one must bring none. The final fetch checks the sort order and which
 * save stamped its own time.
 */
#include "Repositories/CustomTimelineTemplateRepositorySQLite.h"

#include "ObservedValues.h"
#include "TestSupport/RepositoryTest.h"

#include <SQLiteCpp/Exception.h>

namespace mivra::test {
namespace {

CustomTimelineTemplate makeTemplate(const QString &name, const QDateTime &moment)
{
    CustomTimelineTemplate value;
    value.id = QUuid::createUuid();
    value.name = name;
    value.createdAt = moment;
    value.updatedAt = moment;
    return value;
}

TEST_F(RepositoryTest, TemplatesAreInsertedOnceAndListedInByteOrder)
{
    CustomTimelineTemplateRepositorySQLite repository(pool);
    ObservedValues<QList<CustomTimelineTemplate>> observed;
    const auto observation = repository.observeAll(observed.sink());
    // Each call uses up one delivery, so it has to be called once after each successful save to
    // stay in step.
    const auto size = [&observed] { return observed.next().value_or(QList<CustomTimelineTemplate>{}).size(); };
    EXPECT_EQ(size(), 0);

    const CustomTimelineTemplate lower = makeTemplate(QStringLiteral("alpha"), at(2));
    const CustomTimelineTemplate upper = makeTemplate(QStringLiteral("Zeta"), at(3));
    repository.save(lower, false);
    EXPECT_EQ(size(), 1);
    repository.save(upper, true);
    EXPECT_EQ(size(), 2);
    // Save only inserts here, so an id that is already stored is refused.
    EXPECT_THROW(repository.save(lower, false), SQLite::Exception);
    EXPECT_TRUE(observed.staysQuiet()); // a rolled-back write tells nobody

    const QList<CustomTimelineTemplate> all = repository.fetchAll();
    ASSERT_EQ(all.size(), 2);
    // Upper-case Z is byte 90 and lower-case a is 97, so Zeta precedes alpha although it was
    // inserted later.
    EXPECT_EQ(all.at(0).name, QStringLiteral("Zeta"));
    // Saved with false, so the whole value matches, times included. Zeta was saved with true, and
    // its updatedAt moved on from day 3.
    EXPECT_EQ(all.at(1), lower);
    EXPECT_GT(all.at(0).updatedAt, at(3));
}

} // namespace
} // namespace mivra::test
