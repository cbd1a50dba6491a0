/*
 * Checks a key-value store kept in a JSON file and merged between devices by the time on each
 * entry. Local writes go through setValue and stay marked as unsent until markSent; entries from
 * elsewhere come in through mergeRemote, and document() is what one store hands to another. The
 * tests cover reopening the file, conflicting times, ties and removals.
 */
#include "Sync/Engine/ReplicatedPreferences.h"

#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace mivra;

namespace {

struct ReplicatedPreferencesTest : ::testing::Test {
    QTemporaryDir dir;
    QString path() const { return dir.filePath(QStringLiteral("prefs.json")); }
};

// Builds an entry in the form mergeRemote reads: the value under "v", its time under "t".
QJsonObject entry(const QJsonValue &value, double time)
{
    return QJsonObject{{QStringLiteral("v"), value}, {QStringLiteral("t"), time}};
}

} // namespace

TEST_F(ReplicatedPreferencesTest, KeepsValuesAcrossInstancesAndMarksThemForSending)
{
    {
        ReplicatedPreferences store(path());
        QSignalSpy local(&store, &ReplicatedPreferences::locallyChanged);
        ASSERT_TRUE(store.setValue(QStringLiteral("mode"), QStringLiteral("enabled")));
        EXPECT_EQ(local.count(), 1);
    }
    // The first store is gone by now, so both the value and the unsent mark can only come from the
    // file.
    ReplicatedPreferences reopened(path());
    EXPECT_EQ(reopened.value(QStringLiteral("mode")).toString(), QStringLiteral("enabled"));
    EXPECT_TRUE(reopened.hasUnsentChanges());
    reopened.markSent(reopened.document());
    // A third store on the same path shows that markSent reached the disk and not just the memory
    // of the one before.
    EXPECT_FALSE(ReplicatedPreferences(path()).hasUnsentChanges());
}

TEST_F(ReplicatedPreferencesTest, MergeKeepsTheLaterValueKeyByKeyAndReportsOnlyWhatChangedHere)
{
    ReplicatedPreferences store(path());
    store.mergeRemote({{QStringLiteral("mode"), entry(QStringLiteral("disabled"), 100)},
                       {QStringLiteral("device"), entry(QStringLiteral("A"), 100)},
                       {QStringLiteral("clock"), entry(QStringLiteral("A"), 100)}});
    // Attached after the first merge, so the count of 1 below belongs to the second merge alone.
    QSignalSpy external(&store, &ReplicatedPreferences::externallyChanged);

    // Against the stored time of 100, "mode" at 200 wins and "device" at 50 loses. A plain
    // comparison would let "clock" win with 1e300, yet it must keep "A"; "bad" and "far" must not
    // appear at all.
    const QStringList changed = store.mergeRemote({{QStringLiteral("mode"), entry(QStringLiteral("enabled"), 200)},
                                                   {QStringLiteral("device"), entry(QStringLiteral("B"), 50)},
                                                   {QStringLiteral("bad"), QStringLiteral("no time")},
                                                   // Times no clock gives: never cast.
                                                   {QStringLiteral("clock"), entry(QStringLiteral("C"), 1e300)},
                                                   {QStringLiteral("far"), entry(QStringLiteral("F"), -1e300)}});
    EXPECT_EQ(changed, QStringList{QStringLiteral("mode")});
    EXPECT_EQ(external.count(), 1);
    EXPECT_EQ(store.value(QStringLiteral("mode")).toString(), QStringLiteral("enabled"));
    EXPECT_EQ(store.value(QStringLiteral("device")).toString(), QStringLiteral("A"));
    EXPECT_TRUE(store.value(QStringLiteral("bad")).isUndefined());
    EXPECT_TRUE(store.value(QStringLiteral("far")).isUndefined());
    EXPECT_EQ(store.value(QStringLiteral("clock")).toString(), QStringLiteral("A"));
    // Our "device" is newer than the server's: it must go back up.
    EXPECT_TRUE(store.hasUnsentChanges());
}

TEST_F(ReplicatedPreferencesTest, RemovalTravelsAndATieResolvesTheSameOnEveryDevice)
{
    ReplicatedPreferences a(path());
    QTemporaryDir other;
    ReplicatedPreferences b(other.filePath(QStringLiteral("prefs.json")));
    // Both entries carry time 10, so time cannot decide. The test does not fix whether x or y
    // wins, only that both stores agree after exchanging documents.
    a.mergeRemote({{QStringLiteral("k"), entry(QStringLiteral("x"), 10)}});
    b.mergeRemote({{QStringLiteral("k"), entry(QStringLiteral("y"), 10)}});
    a.mergeRemote(b.document());
    b.mergeRemote(a.document());
    EXPECT_EQ(a.value(QStringLiteral("k")), b.value(QStringLiteral("k")));

    // A null value removes the key. The other store learns of it only through the document, so the
    // removal has to travel there as an entry later than time 10.
    ASSERT_TRUE(a.setValue(QStringLiteral("k"), QJsonValue()));
    b.mergeRemote(a.document());
    EXPECT_TRUE(b.value(QStringLiteral("k")).isUndefined());
    EXPECT_FALSE(b.values().contains(QStringLiteral("k")));
}
