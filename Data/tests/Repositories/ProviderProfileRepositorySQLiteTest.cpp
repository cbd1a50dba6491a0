/*
 * Tests the profile store as a bounded history: a save adds a row, and the row with the latest
 * updatedAt is the current profile. The fixture puts a repository on the database that the base
 * class prepares, profile() builds a fully filled value, and saveHistory() lays down rows with
 * rising times. The tests read back through fetch() and observe(), and use raw SQL counts for what
 * those do not show: cleared images and removed rows.
 */
#include "ObservedValues.h"
#include "TestSupport/RepositoryTest.h"

#include "Repositories/ProviderProfileRepositorySQLite.h"

namespace mivra::test {
namespace {

class ProviderProfileRepositorySQLiteTest : public RepositoryTest
{
protected:
    std::unique_ptr<ProviderProfileRepositorySQLite> repository;

    void SetUp() override
    {
        // The base SetUp creates the pool, so it has to run before the repository is built on it.
        RepositoryTest::SetUp();
        repository = std::make_unique<ProviderProfileRepositorySQLite>(pool);
    }

    static ProviderProfile profile(const QString &doctorName, const QDateTime &updatedAt)
    {
        ProviderProfile p;
        p.id = QUuid::createUuid();
        p.doctorName = doctorName;
        p.healthProviderName = QStringLiteral("Consultorio Élodie");
        // Both images are filled because rowsWithImages() recognises a row that has not been
        // cleared by them.
        p.signatureImageData = QByteArray("signature");
        p.stampImageData = QByteArray("stamp");
        p.acceptedInsurers = {Insurer::senasa, Insurer::humano};
        p.insurerProviderCodes = {{Insurer::senasa, QStringLiteral("P-1")}};
        p.visitTypePrices = {{VisitType::consultation, QStringLiteral("1,500")}};
        p.updatedAt = updatedAt;
        return p;
    }

    // Saves n profiles named "Dr. 1" ... "Dr. n", one minute apart, keeping their times.
    void saveHistory(int n)
    {
        for (int i = 1; i <= n; ++i)
            repository->save(profile(QStringLiteral("Dr. %1").arg(i), at(1, 8).addSecs(60 * i)), false);
    }

    qint64 rowsWithImages()
    {
        return integer("SELECT COUNT(*) FROM provider_profile WHERE signatureImageData IS NOT NULL "
                       "OR stampImageData IS NOT NULL");
    }
};

TEST_F(ProviderProfileRepositorySQLiteTest, AnEmptyTableHasNoProfile)
{
    EXPECT_FALSE(repository->fetch());
    ObservedValues<std::optional<ProviderProfile>> values;
    const RepositoryObservation observation = repository->observe(values.sink());
    // The outer optional says whether a value arrived, the inner one whether there is a profile.
    // An empty table must still deliver a value, so the outer one is set and the inner one is not.
    const std::optional<std::optional<ProviderProfile>> first = values.next();
    ASSERT_TRUE(first);
    EXPECT_FALSE(*first);

    repository->save(profile(QStringLiteral("Dra. Beatriz"), at(2)));
    const std::optional<std::optional<ProviderProfile>> saved = values.next();
    ASSERT_TRUE(saved && *saved);
    EXPECT_EQ((*saved)->doctorName, QStringLiteral("Dra. Beatriz"));
}

TEST_F(ProviderProfileRepositorySQLiteTest, EverySaveIsANewRowUnderAFreshIdentifier)
{
    const ProviderProfile given = profile(QStringLiteral("Dr. Ángel"), at(2));
    clock.advance(std::chrono::minutes(1));
    repository->save(given);
    EXPECT_EQ(integer("SELECT COUNT(*) FROM provider_profile"), 1);

    const std::optional<ProviderProfile> read = repository->fetch();
    ASSERT_TRUE(read);
    EXPECT_NE(read->id, given.id);
    EXPECT_EQ(text("SELECT id FROM provider_profile"), read->id.toString(QUuid::WithoutBraces));
    EXPECT_EQ(read->updatedAt, clock.now());
    // The identifier and the time are the two values that save() replaces. Copying them over lets
    // one comparison cover all the other fields, images and price lists included.
    ProviderProfile expected = given;
    expected.id = read->id;
    expected.updatedAt = read->updatedAt;
    EXPECT_EQ(*read, expected);
}

TEST_F(ProviderProfileRepositorySQLiteTest, OlderRowsLoseTheirImagesAndTheOldestGo)
{
    // Rows are stamped 08:01 to 08:04. The three newest keep their images, so "Dr. 1" at 08:01 is
    // the one cleared, while its other columns stay.
    saveHistory(4);
    EXPECT_EQ(rowsWithImages(), 3);
    EXPECT_EQ(text("SELECT doctorName FROM provider_profile WHERE signatureImageData IS NULL"), QStringLiteral("Dr. 1"));

    saveHistory(31); // 35 saves in all
    EXPECT_EQ(integer("SELECT COUNT(*) FROM provider_profile"), 30);
    EXPECT_EQ(rowsWithImages(), 3);
    // The second round starts again at 08:01, so its "Dr. 31" at 08:31 is the latest of all the
    // rows.
    EXPECT_EQ(repository->fetch()->doctorName, QStringLiteral("Dr. 31"));
}

TEST_F(ProviderProfileRepositorySQLiteTest, EqualTimesMakeTheLaterInsertCurrent)
{
    repository->save(profile(QStringLiteral("first"), at(2)), false);
    repository->save(profile(QStringLiteral("second"), at(2)), false);
    EXPECT_EQ(repository->fetch()->doctorName, QStringLiteral("second"));
}

TEST_F(ProviderProfileRepositorySQLiteTest, AnOlderSaveNeitherBecomesCurrentNorIsPrunedAway)
{
    saveHistory(30);
    // 07:00 lies before "Dr. 1" at 08:01, so by time alone this would be the 31st row and the
    // first to go. The row just saved is spared, images included, and "Dr. 1" is removed in its
    // place.
    repository->save(profile(QStringLiteral("restored"), at(1, 7)), false);

    EXPECT_EQ(repository->fetch()->doctorName, QStringLiteral("Dr. 30"));
    EXPECT_EQ(integer("SELECT COUNT(*) FROM provider_profile"), 30);
    EXPECT_EQ(integer("SELECT COUNT(*) FROM provider_profile WHERE doctorName = 'restored' "
                      "AND signatureImageData IS NOT NULL"),
              1);
    EXPECT_EQ(integer("SELECT COUNT(*) FROM provider_profile WHERE doctorName = 'Dr. 1'"), 0);
}

TEST_F(ProviderProfileRepositorySQLiteTest, AFailedPruneLeavesNoNewRow)
{
    saveHistory(3);
    // A fourth profile makes save() clear the images of an older row with an UPDATE, which this
    // trigger aborts. The insert must be undone with it, leaving the three rows and their images
    // as they were.
    exec("CREATE TRIGGER refuse_clearing BEFORE UPDATE ON provider_profile "
         "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    EXPECT_THROW(repository->save(profile(QStringLiteral("Dr. 4"), at(2))), SQLite::Exception);
    EXPECT_EQ(integer("SELECT COUNT(*) FROM provider_profile"), 3);
    EXPECT_EQ(rowsWithImages(), 3);
}

} // namespace
} // namespace mivra::test
