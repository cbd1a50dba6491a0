/*
 * Checks how visit revisions are saved, read, counted and deleted, against a database in which
 * SetUp has put one patient and one visit. Ordinary rows are built by revision() and stored
 * through save(), while insertRaw() writes plain SQL for rows that need an unknown change type,
 * unformatted notes, an id that is no UUID or a visit that does not exist. The tests then show
 * which reads skip such a row, which throw, and how the tolerant read sets it apart.
 */
#include "Database/DatabaseUUIDKey.h"
#include "TestSupport/RepositoryTest.h"

#include "Domain/Uuid.h"
#include "Repositories/VisitRevisionRepositorySQLite.h"

namespace mivra::test {
namespace {

class VisitRevisionRepositorySQLiteTest : public RepositoryTest
{
protected:
    std::unique_ptr<VisitRevisionRepositorySQLite> repository;
    // GoogleTest builds a new fixture object for each test, so this id is fresh per test yet fixed
    // within one, where SetUp, revision() and the assertions share it.
    const QUuid visitId = QUuid::createUuid();

    void SetUp() override
    {
        // Comes first because pool and exec, used just below, belong to the base fixture.
        RepositoryTest::SetUp();
        repository = std::make_unique<VisitRevisionRepositorySQLite>(pool);
        const std::string patient = Uuid::toDatabaseText(QUuid::createUuid()).toStdString();
        // The patient goes in before the visit, so the visit's patientId names a row that already
        // exists.
        exec("INSERT INTO patientRecord (id, name, createdAt, updatedAt, visitCount) VALUES ('" + patient
             + "', 'Ángel', '2026-09-01 09:00:00.000', '2026-09-01 09:00:00.000', 1)");
        exec("INSERT INTO visitRecord (id, patientId, date, notes, visitType, createdAt, updatedAt) VALUES ('"
             + Uuid::toDatabaseText(visitId).toStdString() + "', '" + patient
             + "', '2026-09-01 09:00:00.000', '', 'consultation', '2026-09-01 09:00:00.000', '2026-09-01 09:00:00.000')");
    }

    // Revisions built here share the visit, date and text and differ in id, createdAt and change
    // type. The two runs are formatted differently, so comparing richNotes also checks the
    // formatting; joined, they read "Tos seca".
    VisitRevision revision(const QDateTime &createdAt,
                           VisitRevision::ChangeType type = VisitRevision::ChangeType::notesEdit)
    {
        VisitRevision r;
        r.id = QUuid::createUuid();
        r.visitId = visitId;
        r.date = at(1);
        r.richNotes = RichText(std::vector<RichTextRun>{{QStringLiteral("Tos"), true, false, false, false, QStringLiteral("#FF0000")},
                                                        {QStringLiteral(" seca"), false, false, false, false, std::nullopt}});
        r.createdAt = createdAt;
        r.changeType = type;
        return r;
    }

    void execUnchecked(const std::string &sql)
    {
        // SQLite ignores a change of foreign_keys inside a transaction, so these statements must
        // run outside one. The setting belongs to the connection, which is why all three use the
        // same db.
        pool->writeWithoutTransaction([&](SQLite::Database &db) {
            db.exec("PRAGMA foreign_keys = OFF");
            db.exec(sql);
            db.exec("PRAGMA foreign_keys = ON");
        });
    }

    // Arguments are pasted into the SQL text as they are, so they must not contain a single quote.
    // A null QString for notes is stored as an empty text, not as NULL.
    void insertRaw(const QString &id, const QString &visit, const QString &notes, const QString &createdAt,
                   const QString &changeType)
    {
        // Other writers (sync, archive import) can leave rows whose visit is not here.
        execUnchecked(QStringLiteral("INSERT INTO visit_revisions (id, visitId, date, richNotes, createdAt, changeType) "
                            "VALUES ('%1', '%2', '2026-09-01 09:00:00.000', '%3', '%4', '%5')")
                 .arg(id, visit, notes, createdAt, changeType)
                 .toStdString());
    }
};

TEST_F(VisitRevisionRepositorySQLiteTest, SavedRevisionsReadBackNewestFirstWithTheirFormatting)
{
    const VisitRevision older = revision(at(2), VisitRevision::ChangeType::creation);
    const VisitRevision newer = revision(at(3), VisitRevision::ChangeType::dateChange);
    repository->save(older);
    repository->save(newer);

    const QList<VisitRevision> listed = repository->fetchByVisitId(visitId);
    // Ends the test on a wrong size, before the list is indexed.
    ASSERT_EQ(listed.size(), 2);
    EXPECT_EQ(listed[0].id, newer.id);
    EXPECT_EQ(listed[0].richNotes, newer.richNotes);
    EXPECT_EQ(listed[0].changeType, VisitRevision::ChangeType::dateChange);
    EXPECT_EQ(repository->fetchLatest(visitId)->id, newer.id);
    EXPECT_EQ(repository->fetch(older.id)->createdAt, at(2));
    EXPECT_EQ(repository->count(visitId), 2);
    EXPECT_EQ(repository->fetchAll().size(), 2);
}

TEST_F(VisitRevisionRepositorySQLiteTest, AVisitWithoutRevisions)
{
    EXPECT_FALSE(repository->fetchLatest(visitId));
    EXPECT_EQ(repository->count(visitId), 0);
    EXPECT_TRUE(repository->fetchByVisitId(visitId).isEmpty());
    // Deleting for a visit that has no revisions is accepted and changes nothing.
    EXPECT_NO_THROW(repository->deleteByVisitId(visitId));
}

TEST_F(VisitRevisionRepositorySQLiteTest, SavingAnExistingIdFailsAndKeepsTheFirstRow)
{
    // r keeps its id for both saves. save() inserts and does not replace, so the second call
    // throws and the stored notes are still those of the first.
    VisitRevision r = revision(at(2));
    repository->save(r);
    r.richNotes = RichText(QStringLiteral("replaced"));
    EXPECT_THROW(repository->save(r), SQLite::Exception);
    EXPECT_EQ(repository->fetch(r.id)->richNotes.plainText(), QStringLiteral("Tos seca"));
}

TEST_F(VisitRevisionRepositorySQLiteTest, AnUnknownChangeTypeHidesOnlyItsOwnRow)
{
    const VisitRevision valid = revision(at(2));
    repository->save(valid);
    const QString unknownId = Uuid::toDatabaseText(QUuid::createUuid());
    // revision() takes the enum, so a type outside it has to be written as raw text.
    insertRaw(unknownId, Uuid::toDatabaseText(visitId), QStringLiteral("plain words"),
              QStringLiteral("2026-09-05 09:00:00.000"), QStringLiteral("aiRewrite"));

    // The newest row is of no known type: the latest revision is still the valid older one, so
    // the editor's revision rule does not write a new revision on every save.
    ASSERT_TRUE(repository->fetchLatest(visitId));
    EXPECT_EQ(repository->fetchLatest(visitId)->id, valid.id);
    // The row is left out of the list, of the fetch by its own id and of the tolerant items, and
    // none of these calls throws.
    EXPECT_EQ(repository->fetchByVisitId(visitId).size(), 1);
    EXPECT_FALSE(repository->fetch(QUuid::fromString(unknownId)));
    EXPECT_EQ(repository->fetchAllTolerant().items.size(), 1u);
}

TEST_F(VisitRevisionRepositorySQLiteTest, PlainStoredNotesAndUndecodableRows)
{
    const QString id = Uuid::toDatabaseText(QUuid::createUuid());
    // Notes stored as bare words are read as one unformatted text instead of being rejected.
    insertRaw(id, Uuid::toDatabaseText(visitId), QStringLiteral("sin formato"), QStringLiteral("2026-09-05 09:00:00.000"),
              QStringLiteral("notesEdit"));
    EXPECT_EQ(repository->fetch(QUuid::fromString(id))->richNotes, RichText(QStringLiteral("sin formato")));

    // The id is no UUID. Unlike a row with an unknown change type, this one is not passed over in
    // silence.
    insertRaw(QStringLiteral("bad"), Uuid::toDatabaseText(visitId), QString(), QStringLiteral("2026-09-06 09:00:00.000"),
              QStringLiteral("notesEdit"));
    const TolerantFetch<VisitRevision> fetched = repository->fetchAllTolerant();
    // The tolerant read keeps the good row and reports the other: one item, one undecodable.
    EXPECT_EQ(fetched.items.size(), 1u);
    EXPECT_EQ(fetched.undecodable.size(), 1u);
    // The read by visit is strict: one bad row makes the whole call throw, although the visit also
    // has a readable revision.
    EXPECT_THROW(repository->fetchByVisitId(visitId), RowDecodingError);
}

TEST_F(VisitRevisionRepositorySQLiteTest, VisitIDsWithRevisions)
{
    repository->save(revision(at(2)));
    repository->save(revision(at(3)));
    const QUuid other = QUuid::createUuid();
    // This visit has no visitRecord row, and its id is stored with spaces before it and a newline
    // after it. It must still come back as the plain UUID.
    insertRaw(Uuid::toDatabaseText(QUuid::createUuid()), QStringLiteral("  ") + Uuid::toDatabaseText(other) + QStringLiteral("\n"),
              QString(), QStringLiteral("2026-09-05 09:00:00.000"), QStringLiteral("creation"));
    QList<QUuid> ids = repository->visitIDsWithRevisions();
    // The ids are random, so both lists are sorted by the same rule before they are compared. The
    // two revisions of visitId must yield a single entry.
    std::sort(ids.begin(), ids.end(), [](const QUuid &a, const QUuid &b) { return a.toString() < b.toString(); });
    QList<QUuid> expected{visitId, other};
    std::sort(expected.begin(), expected.end(), [](const QUuid &a, const QUuid &b) { return a.toString() < b.toString(); });
    EXPECT_EQ(ids, expected);

    insertRaw(Uuid::toDatabaseText(QUuid::createUuid()), QStringLiteral("visit-7"), QString(),
              QStringLiteral("2026-09-05 09:00:00.000"), QStringLiteral("creation"));
    // A catch block is used instead of EXPECT_THROW so that the text carried by the error can be
    // checked too.
    try {
        repository->visitIDsWithRevisions();
        FAIL() << "expected DatabaseKeyError";
    } catch (const DatabaseKeyError &error) {
        EXPECT_EQ(error.invalidUUIDString(), QStringLiteral("visit-7"));
    }
}

TEST_F(VisitRevisionRepositorySQLiteTest, DeletingByIdsAndByVisit)
{
    const VisitRevision a = revision(at(2));
    const VisitRevision b = revision(at(3));
    const VisitRevision c = revision(at(4));
    for (const VisitRevision &r : {a, b, c})
        repository->save(r);
    // An empty list and an unknown id both delete nothing, so the count stays at 3.
    repository->deleteByIds({});
    repository->deleteByIds({QUuid::createUuid()});
    EXPECT_EQ(repository->count(visitId), 3);
    // The repeated id does no harm: a and b go, and 3 - 2 leaves c.
    repository->deleteByIds({a.id, b.id, a.id});
    EXPECT_EQ(repository->count(visitId), 1);
    repository->deleteRevision(c.id);
    EXPECT_EQ(repository->count(visitId), 0);
    repository->save(revision(at(5)));
    repository->deleteByVisitId(visitId);
    EXPECT_EQ(repository->count(visitId), 0);
}

} // namespace
} // namespace mivra::test
