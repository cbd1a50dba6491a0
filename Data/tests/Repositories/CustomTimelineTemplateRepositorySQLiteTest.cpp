#include "Repositories/CustomTimelineTemplateRepositorySQLite.h"

#include "RepositoryTestDatabase.h"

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
    std::vector<qsizetype> sizes;
    const auto observation =
        repository.observeAll([&](QList<CustomTimelineTemplate> value) { sizes.push_back(value.size()); });

    const CustomTimelineTemplate lower = makeTemplate(QStringLiteral("alpha"), at(2));
    const CustomTimelineTemplate upper = makeTemplate(QStringLiteral("Zeta"), at(3));
    repository.save(lower, false);
    repository.save(upper, true);
    EXPECT_THROW(repository.save(lower, false), SQLite::Exception);

    const QList<CustomTimelineTemplate> all = repository.fetchAll();
    ASSERT_EQ(all.size(), 2);
    EXPECT_EQ(all.at(0).name, QStringLiteral("Zeta"));
    EXPECT_EQ(all.at(1), lower);
    EXPECT_GT(all.at(0).updatedAt, at(3));
    EXPECT_EQ(sizes, (std::vector<qsizetype>{0, 1, 2}));
}

} // namespace
} // namespace mivra::test
