#include "Files/StorageOptimizationRules.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace mivra;

namespace {

TEST(StorageOptimizationRulesTest, PathsNamedInAnotherCaseOrUnicodeFormAreStillReferenced)
{
    const QString composed = QStringLiteral("V1/Informe_Pe\u00f1a.pdf");
    const QString decomposed = QStringLiteral("V1/Informe_Pen\u0303a.pdf");
    const QSet<QString> onDisk = {decomposed, QStringLiteral("V1/ABC.JPG"), QStringLiteral("V1/orphan.jpg"),
                                  QStringLiteral("recordings/R.caf")};
    const QSet<QString> referenced = {composed, QStringLiteral("v1/abc.jpg"), QStringLiteral("./recordings//R.caf")};

    EXPECT_EQ(StorageOptimizationRules::unreferencedPaths(onDisk, referenced),
              QSet<QString>{QStringLiteral("V1/orphan.jpg")});
    EXPECT_TRUE(StorageOptimizationRules::unreferencedPaths(onDisk, onDisk).isEmpty());
    EXPECT_EQ(StorageOptimizationRules::unreferencedPaths(onDisk, {}), onDisk);
}

TEST(StorageOptimizationRulesTest, GracePeriodCountsFromTheNewerDate)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("f.jpg"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    const QDateTime stamp = QDateTime::currentDateTimeUtc();
    ASSERT_TRUE(file.setFileTime(stamp, QFileDevice::FileModificationTime));
    file.close();

    const double fifteenMinutes = 900;
    EXPECT_TRUE(StorageOptimizationRules::isWithinGracePeriod(path, stamp.addSecs(10 * 60), fifteenMinutes));
    EXPECT_FALSE(StorageOptimizationRules::isWithinGracePeriod(path, stamp.addSecs(16 * 60), fifteenMinutes));
    EXPECT_FALSE(StorageOptimizationRules::isWithinGracePeriod(path, stamp, 0)) << "no grace at all";
    EXPECT_FALSE(StorageOptimizationRules::isWithinGracePeriod(dir.filePath(QStringLiteral("missing")), stamp,
                                                               fifteenMinutes));
}

TEST(StorageOptimizationRulesTest, KeepsTheOriginalAndTheNewestRevisionOfEachDay)
{
    const Calendar calendar(QTimeZone("America/Santo_Domingo"));
    const auto at = [](int day, int hour) {
        // 04:00 UTC is midnight in Santo Domingo (UTC-4).
        return QDateTime(QDate(2024, 3, day), QTime(hour, 0), QTimeZone::utc());
    };
    const auto revision = [](QDateTime createdAt, VisitRevision::ChangeType type) {
        VisitRevision r;
        r.id = QUuid::createUuid();
        r.createdAt = createdAt;
        r.changeType = type;
        return r;
    };
    using T = VisitRevision::ChangeType;
    // Newest first: two edits on the 11th (local), a creation between three edits on the 10th.
    const QList<VisitRevision> revisions = {
        revision(at(12, 2), T::notesEdit), // 11th, 22:00 local: newest of the 11th
        revision(at(11, 15), T::dateChange), // 11th
        revision(at(11, 3), T::notesEdit), // 10th, 23:00 local: newest of the 10th
        revision(at(10, 20), T::creation),
        revision(at(10, 18), T::notesEdit),
        revision(at(10, 9), T::notesEdit),
    };
    const QList<QUuid> expected = {revisions[1].id, revisions[4].id, revisions[5].id};
    EXPECT_EQ(StorageOptimizationRules::revisionsToPrune(revisions, calendar), expected);
    EXPECT_TRUE(StorageOptimizationRules::revisionsToPrune({revisions[3]}, calendar).isEmpty());

    // Notes saved before the creation revision was marked: the oldest is the original and stays
    // beside the newest of its day.
    const QList<VisitRevision> unmarked = {revision(at(10, 20), T::notesEdit), revision(at(10, 18), T::notesEdit),
                                           revision(at(10, 9), T::notesEdit)};
    EXPECT_EQ(StorageOptimizationRules::revisionsToPrune(unmarked, calendar), QList<QUuid>{unmarked[1].id});
    EXPECT_TRUE(StorageOptimizationRules::revisionsToPrune({unmarked[2]}, calendar).isEmpty());

    // Text kept from a conflicting edit waits for the doctor whatever its day: never pruned, and
    // it takes no day's place from the newest ordinary revision.
    const QList<VisitRevision> kept = {revision(at(10, 21), T::notesReplaced), revision(at(10, 20), T::notesEdit),
                                       revision(at(10, 19), T::notesReplaced), revision(at(10, 9), T::creation)};
    EXPECT_TRUE(StorageOptimizationRules::revisionsToPrune(kept, calendar).isEmpty());
}

} // namespace
