/*
 * Checks when saving a visit also writes a revision, and that a visit's rows, files and links
 * change together. The rule is tried first on its own, by passing needsRevision a visit, the
 * newest revision and a chosen time. The tests after that run the service over the fixture's
 * database and file store, then read the result back through the repositories or plain SQL. Time
 * moves only when a test advances the fixture's clock, and SQL triggers make a chosen write fail
 * so that a half-finished save would show.
 */
#include "Clinical/VisitServiceDefault.h"

#include "ClinicalServiceFixture.h"

#include "Crypto/AttachmentCrypto.h"
#include "Database/Sql.h"
#include "Repositories/ActionItemWorkflowServicing.h"
#include "Sync/ICloudFileMaterializer.h"

#include <gtest/gtest.h>

using namespace mivra;
using ChangeType = VisitRevision::ChangeType;

namespace {

// Rows are filled by position in the Values list below, so the order of these fields must match
// it.
struct RuleCase {
    const char *name;
    int addedCharacters; // to the notes of the newest revision
    bool dateChanged;
    ChangeType changeType;
    // Age of the newest revision at the moment of the save; it is subtracted from a fixed time,
    // not waited for.
    qint64 msSinceRevision;
    bool expected;
};

// The parameterised runs are registered as Thresholds/RevisionRuleTest, which is why the plain
// TESTs below can carry the same suite name without a fixture mismatch.
class RevisionRuleTest : public ::testing::TestWithParam<RuleCase> {};

TEST_P(RevisionRuleTest, DecidesWhetherASaveDeservesARevision)
{
    const RuleCase &c = GetParam();
    const QDateTime now(QDate(2026, 3, 2), QTime(10, 0), QTimeZone::utc());
    VisitRevision latest;
    // The visit's own date, independent of createdAt, which is when the revision was written. Only
    // the latter feeds the one-minute rule.
    latest.date = QDateTime(QDate(2026, 3, 1), QTime(9, 0), QTimeZone::utc());
    latest.richNotes = RichText(QStringLiteral("Dolor abdominal"));
    // With 60001 ms the revision was written at 09:58:59.999, just over a minute before now.
    latest.createdAt = now.addMSecs(-c.msSinceRevision);

    Visit visit;
    visit.date = c.dateChanged ? latest.date.addDays(1) : latest.date;
    // Appending to the old text makes the length difference exactly addedCharacters: 15 characters
    // become 215 for the 200 case. With 0 the texts are equal and only the date or the change type
    // can matter.
    visit.richNotes = RichText(latest.plainText() + QString(c.addedCharacters, QLatin1Char('x')));

    EXPECT_EQ(VisitServiceDefault::needsRevision(visit, latest, c.changeType, now), c.expected) << c.name;
}

// The pairs 60000/60001 and 200/201 pin both limits as exclusive: a small notes edit needs more
// than 60 s, a quick one more than 200 characters. Other change types skip these limits, but only
// if something really differs, so an insurer change with equal date and notes writes nothing. A
// moved date counts under dateChange and not under notesEdit.
INSTANTIATE_TEST_SUITE_P(
    Thresholds, RevisionRuleTest,
    ::testing::Values(RuleCase{"unchanged, insurer change", 0, false, ChangeType::insurerChange, 5000, false},
                      RuleCase{"unchanged, long after", 0, false, ChangeType::notesEdit, 3600000, false},
                      RuleCase{"small edit within the minute", 10, false, ChangeType::notesEdit, 30000, false},
                      RuleCase{"small edit at exactly 60 s", 10, false, ChangeType::notesEdit, 60000, false},
                      RuleCase{"small edit just past 60 s", 10, false, ChangeType::notesEdit, 60001, true},
                      RuleCase{"200 characters pasted", 200, false, ChangeType::notesEdit, 1000, false},
                      RuleCase{"201 characters pasted", 201, false, ChangeType::notesEdit, 1000, true},
                      RuleCase{"date change", 0, true, ChangeType::dateChange, 1000, true},
                      RuleCase{"date moved by a notes save", 0, true, ChangeType::notesEdit, 1000, false},
                      RuleCase{"type change with edited notes", 1, false, ChangeType::categoryChange, 1000, true}));

// With no earlier revision there is nothing to compare, so even an empty visit gets one.
TEST(RevisionRuleTest, FirstSaveAlwaysWritesOne)
{
    EXPECT_TRUE(VisitServiceDefault::needsRevision(Visit{}, std::nullopt, ChangeType::notesEdit,
                                                   QDateTime::currentDateTimeUtc()));
}

// The first text has four code points and the second five, with the accent as a separate combining
// mark. A plain comparison of the strings would call them different.
TEST(RevisionRuleTest, CanonicallyEquivalentNotesAreEqual)
{
    VisitRevision latest;
    latest.richNotes = RichText(QStringLiteral("caf\u00e9"));
    latest.createdAt = QDateTime::currentDateTimeUtc();
    Visit visit;
    visit.richNotes = RichText(QStringLiteral("cafe\u0301"));
    // categoryChange is what gives this check its force: with it a single differing character is
    // enough for a revision. Under notesEdit the answer would be false anyway, because the change
    // is small and recent.
    EXPECT_FALSE(VisitServiceDefault::needsRevision(visit, latest, ChangeType::categoryChange,
                                                    QDateTime::currentDateTimeUtc()));
}

class VisitServiceDefaultTest : public test::ClinicalServiceTest
{
protected:
    // Each call builds a new service over the same repositories, so one service sees what another
    // stored. The nullptr stands in the workflow's place, so no invoice is requested, and the
    // fixture's clock supplies the time.
    VisitServiceDefault service() { return VisitServiceDefault(visits, revisions, patients, files, nullptr, clock.clock()); }

    // Reads the row back, so a test starts from what the database holds and not from the fixture's
    // copy. The visit must exist, since the result is dereferenced unchecked.
    Visit storedVisit(const Practice &practice) { return *visits->fetch(practice.visits.first().id); }
};

TEST_F(VisitServiceDefaultTest, SaveWithRevisionWritesTheRevisionAndTheVisitTogether)
{
    Patient patient = test::makePatient(QStringLiteral("Ana"), at(1));
    patients->save(patient);
    VisitServiceDefault visitService = service();
    Visit visit = visitService.createVisit(patient.id, at(3), RichText(QStringLiteral("Inicio")), Insurer::humano);
    EXPECT_EQ(visit.visitType, VisitType::consultation);
    EXPECT_EQ(visit.createdAt, clock.now());
    EXPECT_TRUE(visitService.revisions(visit.id).isEmpty()); // creation writes none

    visit.richNotes = RichText(QStringLiteral("Inicio, fiebre"));
    // No revision exists yet, so this save writes the first one. It holds the text being saved,
    // not the text it replaces.
    visitService.saveWithRevision(visit, ChangeType::notesEdit);
    // Lands exactly on the limit, which is still too early for a small edit.
    clock.advance(std::chrono::seconds(60));
    visit.richNotes = RichText(QStringLiteral("Inicio, fiebre alta"));
    visitService.saveWithRevision(visit, ChangeType::notesEdit); // within the minute: none
    QList<VisitRevision> written = visitService.revisions(visit.id);
    ASSERT_EQ(written.size(), 1);
    EXPECT_EQ(written.first().plainText(), QStringLiteral("Inicio, fiebre"));
    // The visit itself is saved even when no revision is due.
    EXPECT_EQ(visits->fetch(visit.id)->plainNotes(), QStringLiteral("Inicio, fiebre alta"));

    // Age counts from the newest revision, not from the last save. The save before this one is 1 s
    // old, but the revision is now 61 s old, so a second one is written.
    clock.advance(std::chrono::seconds(1)); // more than a minute after the newest revision
    visit.richNotes = RichText(QStringLiteral("Inicio, fiebre alta y tos"));
    visitService.saveWithRevision(visit, ChangeType::notesEdit);
    written = visitService.revisions(visit.id);
    ASSERT_EQ(written.size(), 2);
    EXPECT_EQ(revisions->fetchLatest(visit.id)->createdAt, clock.now());

    // A failing visit write takes its revision with it.
    exec("CREATE TRIGGER refuse BEFORE UPDATE ON visitRecord BEGIN SELECT RAISE(ABORT, 'refused'); END");
    clock.advance(std::chrono::seconds(61)); // the write would add a revision
    // A moved date saved as dateChange calls for a revision, so this save has two writes to make.
    // The trigger refuses only the visit's UPDATE.
    visit.date = at(4);
    EXPECT_ANY_THROW(visitService.saveWithRevision(visit, ChangeType::dateChange));
    // A revision written outside the visit's transaction would raise this count from 2 to 3.
    EXPECT_EQ(visitService.revisions(visit.id).size(), written.size());
    EXPECT_EQ(visits->fetch(visit.id)->date, at(3));
}

// Records the invoice requests it is asked for.
class RecordingWorkflow : public ActionItemWorkflowServicing
{
public:
    // Pairs of visit id and patient id, in the order the calls arrive.
    QList<std::pair<QUuid, QUuid>> requests;

    void requestInsuranceInvoiceIfNeeded(const QUuid &visitId, const QUuid &patientId) override
    {
        requests.append({visitId, patientId});
    }
    // The remaining operations exist only to satisfy the interface and hand the item back
    // unchanged.
    ActionItem snooze(const ActionItem &item, const QDateTime &) override { return item; }
    ActionItem dismiss(const ActionItem &item) override { return item; }
    ActionItem complete(const ActionItem &item) override { return item; }
};

TEST_F(VisitServiceDefaultTest, ANewVisitOfAnExistingPatientAsksForItsInvoice)
{
    Patient patient = test::makePatient(QStringLiteral("Ana"), at(1));
    patients->save(patient);
    auto workflow = std::make_shared<RecordingWorkflow>();
    // Built directly and not through service(), because this test needs a workflow in place of the
    // nullptr.
    VisitServiceDefault visitService(visits, revisions, patients, files, workflow);

    // The visit has neither notes nor insurer, and the request is expected all the same.
    const Visit visit = visitService.createVisit(patient.id, at(3), RichText(), std::nullopt);
    ASSERT_EQ(workflow->requests.size(), 1);
    EXPECT_EQ(workflow->requests.first(), std::make_pair(visit.id, patient.id));

    // Without a way to look the patient up, the visit is stored and nothing is asked for.
    const Visit unasked = VisitServiceDefault(visits, revisions, nullptr, files, workflow)
                              .createVisit(patient.id, at(4), RichText(), std::nullopt);
    // Still the one request from the first visit.
    EXPECT_EQ(workflow->requests.size(), 1);
    EXPECT_TRUE(visits->fetch(unasked.id));
}

// The mirror of the failing visit write above: here the revision's INSERT is refused and the visit
// must keep its old date.
TEST_F(VisitServiceDefaultTest, AFailingRevisionLeavesTheVisitUnsaved)
{
    const Practice practice = addPractice(QStringLiteral("Ana"), 1);
    exec("CREATE TRIGGER refuse BEFORE INSERT ON visit_revisions BEGIN SELECT RAISE(ABORT, 'refused'); END");
    Visit visit = storedVisit(practice);
    // The date has to differ from the stored one. Without a real change no revision would be
    // inserted, the trigger would not fire and nothing would throw.
    visit.date = at(9);
    EXPECT_ANY_THROW(service().saveWithRevision(visit, ChangeType::dateChange));
    EXPECT_EQ(visits->fetch(visit.id)->date, practice.visits.first().date);
}

TEST_F(VisitServiceDefaultTest, RestoreTakesDateAndNotesAndLeavesARestorationRevision)
{
    const Practice practice = addPractice(QStringLiteral("Ana"), 1);
    VisitServiceDefault visitService = service();
    Visit visit = storedVisit(practice);
    visit.visitType = VisitType::emergency;
    visit.insurer = Insurer::humano;
    visit.richNotes = RichText(QStringLiteral("later text"));
    visit.date = at(8);
    // Stores the later state without a revision, so the newest revision found further down can
    // only come from restore.
    visitService.updateVisit(visit, std::nullopt, std::nullopt);

    // Built by hand and never saved, so restore has to take the date and notes from the object it
    // is given.
    VisitRevision old;
    old.id = QUuid::createUuid();
    old.visitId = visit.id;
    old.date = at(5);
    old.richNotes = RichText(QStringLiteral("earlier text"));
    old.createdAt = at(5);

    const Visit restored = visitService.restore(visit, old);
    const Visit stored = *visits->fetch(visit.id);
    EXPECT_EQ(stored.date, at(5));
    EXPECT_EQ(stored.plainNotes(), QStringLiteral("earlier text"));
    // Type and insurer keep their later values, because restore carries over only the date and the
    // notes.
    EXPECT_EQ(stored.visitType, VisitType::emergency);
    EXPECT_EQ(stored.insurer, Insurer::humano);
    EXPECT_EQ(restored.date, at(5));
    const std::optional<VisitRevision> newest = revisions->fetchLatest(visit.id);
    ASSERT_TRUE(newest);
    EXPECT_EQ(newest->changeType, ChangeType::restoration);
    // The new revision records the state restored to, not the text that was replaced.
    EXPECT_EQ(newest->plainText(), QStringLiteral("earlier text"));

    // Both writes or neither.
    exec("CREATE TRIGGER refuse BEFORE INSERT ON visit_revisions BEGIN SELECT RAISE(ABORT, 'refused'); END");
    // Any stored revision serves here, since every insert into visit_revisions is now refused.
    EXPECT_ANY_THROW(visitService.restore(stored, revisions->fetchByVisitId(visit.id).last()));
    EXPECT_EQ(visits->fetch(visit.id)->date, at(5));
}

TEST_F(VisitServiceDefaultTest, DeletingAVisitTakesItsRowsAndFolderAndUnlinksItsInvoices)
{
    // The second visit is the control: its file, claim draft and invoice link must survive.
    const Practice practice = addPractice(QStringLiteral("Ana"), 2);
    const Visit &gone = practice.visits.first();
    // Quoted once as an SQL literal for the counts below. The id comes from the fixture's copy,
    // which outlives the deleted row.
    const std::string id = "'" + text(gone.id) + "'";
    ASSERT_TRUE(keepClaimDraft(gone.id));
    ASSERT_TRUE(keepClaimDraft(practice.visits.last().id));

    service().deleteVisit(gone.id);

    EXPECT_FALSE(visits->fetch(gone.id));
    EXPECT_EQ(integer("SELECT COUNT(*) FROM visit_revisions WHERE visitId = " + id), 0);
    EXPECT_EQ(integer("SELECT COUNT(*) FROM visit_attachments WHERE visitId = " + id), 0);
    EXPECT_EQ(integer("SELECT COUNT(*) FROM action_items WHERE visitId = " + id), 0);
    // The invoice is kept and only loses its link, so it can no longer be found by the visit's id.
    // Exactly one unlinked row also shows that the other visit's invoice was left alone.
    EXPECT_EQ(integer("SELECT COUNT(*) FROM insurance_invoices WHERE linkedVisitId IS NULL"), 1);
    EXPECT_FALSE(QFileInfo::exists(files->attachmentURL(Uuid::toUpperText(gone.id))));
    EXPECT_TRUE(QFile::exists(practice.attachmentFiles.last()));
    EXPECT_FALSE(hasClaimDraft(gone.id)) << "the deleted visit's kept claim corrections stayed";
    EXPECT_TRUE(hasClaimDraft(practice.visits.last().id));
    // The count falls from 2 to 1, checked both through the repository and in the stored column.
    EXPECT_EQ(patients->fetch(practice.patient.id)->visitCount, 1);
    EXPECT_EQ(integer("SELECT visitCount FROM patientRecord WHERE id = '" + text(practice.patient.id) + "'"), 1);
}

// A visit's files share one folder whichever computer added them: one added here, and one a sync
// brought whose row spells the visit's folder in lower case, lie in the upper-case folder and open
// through their rows. A lower-case folder an earlier sync made stays readable, and both spellings
// go with the visit.
TEST_F(VisitServiceDefaultTest, FilesAddedHereAndBroughtBySyncShareOneFolderAndGoWithTheVisit)
{
    const Practice practice = addPractice(QStringLiteral("Ana"), 1);
    const Visit &visit = practice.visits.first();
    const QString upper = Uuid::toUpperText(visit.id);
    const QString lower = Uuid::toDatabaseText(visit.id);
    // Must be the key the fixture's file store uses, because the data sealed with it below is read
    // back through that store.
    const QByteArray key(32, 'k');
    AttachmentRepositorySQLite attachments(pool);
    // Lists the folders afresh at each call. Visit folders are named by ids, which contain
    // hyphens, so the filter drops folders without one.
    const auto visitFolders = [&] {
        return QDir(files->attachmentsDirectory()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).filter(QStringLiteral("-"));
    };

    const QString source = folder.filePath(QStringLiteral("scan.pdf"));
    {
        // The inner scope closes the file, so its bytes are on disk before storeAttachment reads
        // it.
        QFile file(source);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("scanned here");
    }
    const FileStorageManager::StoredFile here = files->storeAttachment(source, visit.id);
    attachments.save(test::makeAttachment(visit, here.relativePath, here.size, at(3)));
    // A row as a sync writes it: the other computer's path and its sealed file.
    const QString synced = lower + QStringLiteral("/") + Uuid::toUpperText(QUuid::createUuid()) + QStringLiteral(".pdf");
    const VisitAttachment arrived = test::makeAttachment(visit, synced, 1, at(4));
    attachments.save(arrived);
    // The sealed bytes go straight into the row by SQL, and no file is written for it. The synced
    // path can open only once the materializer has made the file.
    pool->write([&](SQLite::Database &db) {
        Sql::execute(db, "UPDATE visit_attachments SET icloudFilePayload = ? WHERE id = ?",
                     {AttachmentCrypto::encrypt("from the other computer", key), Uuid::toDatabaseText(arrived.id)});
    });

    EXPECT_EQ(VisitAttachmentICloudMaterializer::materialize(*pool, files->attachmentsDirectory()), 0);

    // The synced row's path starts with the lower-case name, yet no such folder may appear.
    EXPECT_EQ(visitFolders(), QStringList{upper});
    EXPECT_EQ(files->decryptedAttachmentData(here.relativePath), QByteArray("scanned here"));
    EXPECT_EQ(files->decryptedAttachmentData(synced), QByteArray("from the other computer"));
    // This file came with addPractice and must still open beside the new ones.
    EXPECT_EQ(files->decryptedAttachmentData(upper + QStringLiteral("/photo.jpg")), QByteArray("x"));

    // What a sync wrote before, in the lower-case folder, is still found by its row.
    const QString earlier = lower + QStringLiteral("/earlier.pdf");
    // Made directly on disk, because the calls above put files only in the upper-case folder.
    ASSERT_TRUE(QDir().mkpath(files->attachmentsDirectory() + QLatin1Char('/') + lower));
    {
        QFile file(files->attachmentsDirectory() + QLatin1Char('/') + earlier);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(AttachmentCrypto::encrypt("synced before", key));
    }
    attachments.save(test::makeAttachment(visit, earlier, 1, at(5)));
    // The upper-case folder exists too, so the lookup cannot settle on a folder just because it is
    // there; it has to find the one holding this file.
    EXPECT_EQ(files->decryptedAttachmentData(earlier), QByteArray("synced before"));
    EXPECT_TRUE(files->attachmentFileExists(earlier));

    service().deleteVisit(visit.id);

    EXPECT_EQ(visitFolders(), QStringList());
}

TEST_F(VisitServiceDefaultTest, UpdateStoresWhatChangedAndWritesNoRevision)
{
    const Practice practice = addPractice(QStringLiteral("Ana"), 1);
    const Visit visit = storedVisit(practice);
    // The date argument overrides the one in the visit passed in, which still carries the old
    // date; nullopt leaves the other value as it was.
    const Visit changed = service().updateVisit(visit, at(20), std::nullopt);
    EXPECT_EQ(changed.date, at(20));
    EXPECT_EQ(visits->fetch(visit.id)->date, at(20));
    EXPECT_GT(visits->fetch(visit.id)->updatedAt, visit.updatedAt);
    // The one revision came with addPractice. A moved date adds none here, unlike saveWithRevision
    // with dateChange.
    EXPECT_EQ(revisions->count(visit.id), 1);
}

} // namespace
