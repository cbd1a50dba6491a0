/*
 * Exercises the attachment screens' models through a shared fixture of patients, visits, rows and
 * files, and checks what the user would see. Most tests save rows or drop files, build a model
 * through the fixture's screens, and then wait, because loads, imports and decrypted copies finish
 * on pool threads and reach the model later. The visit grid, the storage browser and the register
 * of opened copies are tested with that waiting; file kinds, thumbnail decoding, countdown texts
 * and timeline rows are plain calls checked at once. Semaphores, latches and a held repository fix
 * the order of events where a test depends on one.
 */
#include "AttachmentsFixture.h"

#include "Attachments/AttachmentBrowserViewModel.h"
#include "Attachments/FileKind.h"
#include "Attachments/PatientRailModel.h"
#include "Attachments/TimelineRow.h"
#include "Clinical/ClinicalTimelineProviderRegistry.h"
#include "Attachments/ThumbnailDecoder.h"
#include "Attachments/VisitAttachmentsModel.h"
#include "Infrastructure/AppEvent.h"
#include "InsuranceInvoiceFixtures.h"
#include "Waiting.h"

#include <QAbstractItemModelTester>
#include <QBuffer>
#include <QDirIterator>
#include <QFileInfo>
#include <QImageWriter>
#include <QMimeData>
#include <QSemaphore>
#include <QSignalSpy>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <future>
#include <latch>

namespace mivra {
namespace {

using test::AttachmentsFixture;

// -- File kinds

struct KindCase {
    // The type identifier handed to FileKind. An identifier nobody knows and an empty one are
    // valid inputs, and both have a row in the table below.
    const char *type;
    const char *symbol;
    const char *color;
    // The kind a screen reader says (in English: the tests run untranslated).
    const char *kind;
};

// Carries no state of its own. It exists so that each KindCase runs as a separate test, which
// keeps one wrong type from hiding the others.
class FileKindTest : public ::testing::TestWithParam<KindCase>
{
};

// The three lookups are compared with EXPECT, so a type that matches the wrong kind reports its
// symbol, tint and spoken name together instead of stopping at the first mismatch.
TEST_P(FileKindTest, SymbolTintAndSpokenKindFollowTheFirstKindTheTypeConformsTo)
{
    const QString type = QString::fromLatin1(GetParam().type);
    EXPECT_EQ(FileKind::symbolName(type), QLatin1String(GetParam().symbol));
    EXPECT_EQ(FileKind::colorName(type), QLatin1String(GetParam().color));
    EXPECT_EQ(FileKind::kindName(type), QLatin1String(GetParam().kind));
}

// Several kinds share the "secondary" tint and differ only in symbol and name, so the tint alone
// does not tell kinds apart. Plain text, an unregistered type and an empty one all end at the same
// fallback: "doc", "secondary", "File". A new kind needs its row here, above all when its type
// could also conform to a kind that is tested earlier.
INSTANTIATE_TEST_SUITE_P(Types, FileKindTest,
                         ::testing::Values(KindCase{"com.adobe.pdf", "doc.richtext", "red", "PDF document"},
                                           KindCase{"public.jpeg", "photo", "blue", "Image"},
                                           KindCase{"public.heic", "photo", "blue", "Image"},
                                           KindCase{"com.apple.coreaudio-format", "waveform", "purple", "Audio"},
                                           KindCase{"com.apple.quicktime-movie", "film", "pink", "Video"},
                                           KindCase{"public.avi", "film", "pink", "Video"},
                                           KindCase{"com.apple.application-bundle", "app.badge", "orange", "Application"},
                                           KindCase{"org.debian.deb-archive", "shippingbox", "secondary", "Package"},
                                           KindCase{"org.openxmlformats.spreadsheetml.sheet", "tablecells", "secondary",
                                                    "Spreadsheet"},
                                           KindCase{"org.openxmlformats.presentationml.presentation",
                                                    "rectangle.on.rectangle", "secondary", "Presentation"},
                                           KindCase{"public.plain-text", "doc", "secondary", "File"},
                                           KindCase{"com.example.unknown", "doc", "secondary", "File"},
                                           KindCase{"", "doc", "secondary", "File"}));

// -- Thumbnails

TEST(ThumbnailDecoderTest, PhotoShrinksToTheLongerSideKeepingItsShape)
{
    const auto thumbnail = ThumbnailDecoder::fromBytes(test::photoBytes({4000, 3000}, "JPG"));
    ASSERT_TRUE(thumbnail);
    // The longer side becomes 224 and the other follows in proportion: 3000 × 224 / 4000 = 168.
    EXPECT_EQ(thumbnail->size(), QSize(224, 168));
}

TEST(ThumbnailDecoderTest, OrientationTagIsApplied)
{
    // Stored landscape, tagged to be turned a quarter: the thumbnail stands upright.
    QImage image(400, 200, QImage::Format_RGB32);
    // A QImage built from a size holds uninitialised pixels, so it is filled before it is encoded.
    image.fill(Qt::blue);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setTransformation(QImageIOHandler::TransformationRotate90);
    ASSERT_TRUE(writer.write(image));
    const auto thumbnail = ThumbnailDecoder::fromBytes(bytes);
    ASSERT_TRUE(thumbnail);
    // Turned, the 400 × 200 picture is 200 wide and 400 high. Scaling the 400 to 224 leaves 200 ×
    // 224 / 400 = 112 for the width. A decoder that ignored the tag would give 224 × 112.
    EXPECT_EQ(thumbnail->size(), QSize(112, 224));
}

TEST(ThumbnailDecoderTest, PdfShowsItsFirstPageAndNonsenseGivesNothing)
{
    const auto page = ThumbnailDecoder::fromBytes(test::pdfBytes());
    ASSERT_TRUE(page);
    // The longer side is taken with max and the next check asks for an upright page. Together they
    // fix the height at 224 without tying the test to the page's exact proportions.
    EXPECT_EQ(std::max(page->width(), page->height()), 224);
    EXPECT_GT(page->height(), page->width());
    // Bytes that are no picture and no bytes at all both give an empty result, not a null image,
    // so a caller can test the result itself.
    EXPECT_FALSE(ThumbnailDecoder::fromBytes("not a picture at all"));
    EXPECT_FALSE(ThumbnailDecoder::fromBytes({}));
}

// -- The grid of a visit's files

class VisitAttachmentsTest : public ::testing::Test
{
protected:
    // gtest builds a new test object for each test, so every test starts with its own fixture.
    AttachmentsFixture fixture;

    // Opens the visit in the editor as a screen would and returns a grid over it. The attachments
    // are settled by then, but the linked invoices are loaded by the model on the pool and may
    // still be on their way. Tests that expect an invoice card therefore wait for the count
    // instead of reading it at once.
    std::unique_ptr<VisitAttachmentsModel> grid(const Visit &visit)
    {
        // Loading the visit together with María makes her the editor's open patient, which the
        // import of picked invoices later depends on.
        fixture.editor->loadVisit(visit, fixture.practice.maria);
        fixture.settle();
        fixture.editor->loadAttachments(visit.id);
        fixture.settle();
        // Made with no parent, so the unique_ptr is the sole owner and a test can close the grid
        // at a chosen moment with reset().
        auto model = std::unique_ptr<VisitAttachmentsModel>(fixture.screens->makeVisitAttachments(
            visit.id.toString(QUuid::WithoutBraces), nullptr));
        // The tester checks the model's consistency on each change it signals and aborts the run
        // on a violation. As a child of the model it is deleted along with it, so nobody keeps the
        // pointer.
        new QAbstractItemModelTester(model.get(), QAbstractItemModelTester::FailureReportingMode::Fatal, model.get());
        return model;
    }

    // Saves an attachment row straight into the repository, past the editor. Called before grid()
    // the row is read by the normal load; called afterwards it can reach the grid only through the
    // observation of stored rows. No file is written at the storage path, so this helper suits
    // tests that look at the records, not at contents or thumbnails.
    VisitAttachment row(const Visit &visit, const QString &name, VisitAttachmentKind kind, bool internal)
    {
        VisitAttachment attachment;
        attachment.id = QUuid::createUuid();
        attachment.visitId = visit.id;
        attachment.patientId = visit.patientId;
        attachment.filename = name;
        attachment.fileSize = 1000;
        attachment.contentType = QStringLiteral("public.png");
        attachment.createdAt = fixture.practice.now();
        attachment.storagePath = attachment.id.toString(QUuid::WithoutBraces).toUpper() + QStringLiteral(".png");
        attachment.kind = kind;
        attachment.isInternal = internal;
        fixture.rows->save(attachment);
        return attachment;
    }
};

// Three rows are saved but only one of them becomes a card: the internal recording and the
// attachment of invoice kind are left out. With the fixture's photo and its linked invoice that
// makes 1 + 1 + 1 = 3.
TEST_F(VisitAttachmentsTest, AttachmentsComeFirstAndLinkedInvoicesLast)
{
    const Visit &visit = fixture.firstVisit();
    row(visit, QStringLiteral("Analítica.png"), VisitAttachmentKind::general, false);
    row(visit, QStringLiteral("grabación.png"), VisitAttachmentKind::general, true);
    row(visit, QStringLiteral("factura vieja.png"), VisitAttachmentKind::insuranceInvoice, false);
    auto model = grid(visit);
    // The attachments alone give a count of 2. The third card appears when the invoice load has
    // finished.
    ASSERT_TRUE(test::waitUntil([&] { return model->count() == 3; }));

    EXPECT_EQ(model->header(), QStringLiteral("Attachments (3)"));
    EXPECT_EQ(model->items().at(0).title(), QStringLiteral("Radiografía de tórax"));
    EXPECT_EQ(model->items().at(1).title(), QStringLiteral("Analítica"));
    ASSERT_TRUE(model->items().at(2).isInvoice());
    EXPECT_EQ(model->items().at(2).title(), QStringLiteral("Insurance invoice"));
    // The linked invoice is processed and ready to claim, so its caption is the claim's standing
    // with the insurer and not a reading state.
    EXPECT_EQ(model->items().at(2).caption(), QStringLiteral("Not yet sent")) << "as the claims list says it";
    EXPECT_TRUE(model->items().at(2).showsThumbnail());
}

// A claim is named where it stands with the insurer, as the claims list and the report name it; a
// claim form the doctor saved before it could be claimed says it is that, not an invoice to review.
TEST_F(VisitAttachmentsTest, AClaimSaysWhereItStandsAndAnUnfinishedClaimFormSaysWhatItIs)
{
    const Visit &visit = fixture.firstVisit();
    InsuranceInvoice sent = fixture.practice.invoice;
    sent.submissionStatus = InsuranceClaimSubmissionStatus::sent;
    // Saved again under the id it already has, so this changes the fixture's invoice and adds no
    // card. The photo, this invoice and the form below make the 3 awaited.
    fixture.invoices->save(sent, false, false);
    InsuranceInvoice form = fixture.practice.invoice;
    form.id = QUuid::createUuid();
    // Even an empty JSON object counts: the title and the caption ask whether form data is
    // present, not what it holds.
    form.formDataJSON = QStringLiteral("{}");
    // Without an amount the invoice is not ready to claim. It is still processed, so its caption
    // passes the claim check, finds the form data and ends at "Unfinished".
    form.amountClaimed.reset();
    fixture.invoices->save(form, true, false);
    auto model = grid(visit);
    ASSERT_TRUE(test::waitUntil([&] { return model->count() == 3; }));
    // Finds a card by id, so the test does not depend on how the two invoices are ordered. A miss
    // fails the test and still returns the first card, which exists because the count was asserted
    // to be 3. Cards are returned as copies, so a later rebuild of the grid cannot leave the
    // result dangling.
    const auto item = [&](const QUuid &id) {
        for (const VisitFileItem &shown : model->items()) {
            if (shown.id() == id)
                return shown;
        }
        ADD_FAILURE() << "no card for " << id.toString().toStdString();
        return model->items().front();
    };
    EXPECT_EQ(item(sent.id).title(), QStringLiteral("Insurance invoice"));
    EXPECT_EQ(item(sent.id).caption(), QStringLiteral("Sent"));
    EXPECT_EQ(item(form.id).title(), QStringLiteral("Claim form"));
    EXPECT_EQ(item(form.id).caption(), QStringLiteral("Unfinished"));
}

TEST_F(VisitAttachmentsTest, AVisitWithoutFilesHasThePlainHeader)
{
    // The newest visit starts without any files, which is why the tests that drop or pick files
    // use it as an empty grid.
    auto model = grid(fixture.practice.visitsNewestFirst.front());
    // The condition can never hold, so this simply lets 100 ms pass. A count of 0 would be true
    // right after opening; the pause gives a card that should not be there the time to arrive.
    test::waitUntil([] { return false; }, std::chrono::milliseconds(100));
    EXPECT_EQ(model->count(), 0);
    EXPECT_EQ(model->header(), QStringLiteral("Attachments"));
}

struct RoutingCase {
    InsuranceInvoiceStatus status;
    // False takes the claimed amount away from the fixture's invoice, which makes it not ready to
    // claim.
    bool claimReady;
    // Which of the two signals open() must emit: the claim detail when true, the review when
    // false.
    bool opensClaim;
    // Read as UTF-8, since "Reading invoice…" holds a character outside Latin-1.
    const char *caption;
};

// Takes the parameter through WithParamInterface because VisitAttachmentsTest already derives from
// ::testing::Test. TestWithParam would bring in that base a second time.
class InvoiceRoutingTest : public VisitAttachmentsTest, public ::testing::WithParamInterface<RoutingCase>
{
};

TEST_P(InvoiceRoutingTest, FiledInvoicesOpenTheirClaimAndAllOthersTheirReview)
{
    const Visit &visit = fixture.firstVisit();
    InsuranceInvoice invoice = fixture.practice.invoice;
    invoice.status = GetParam().status;
    if (!GetParam().claimReady)
        invoice.amountClaimed.reset();
    fixture.invoices->save(invoice, false, false);
    auto model = grid(visit);
    ASSERT_TRUE(test::waitUntil([&] { return model->count() == 2; }));
    // Row 0 is the fixture's photo, so the single linked invoice is at row 1.
    EXPECT_EQ(model->items().at(1).caption(), QString::fromUtf8(GetParam().caption));

    QSignalSpy review(model.get(), &VisitAttachmentsModel::reviewRequested);
    QSignalSpy claim(model.get(), &VisitAttachmentsModel::claimDetailRequested);
    // Opening an invoice emits its signal within the call, so the spies are read without waiting.
    // Opening an attachment is different: its copy is decrypted on the pool first.
    model->open(1);
    const QString id = invoice.id.toString(QUuid::WithoutBraces);
    // Both branches also require the other signal to stay silent, so an invoice that opened two
    // screens would fail.
    if (GetParam().opensClaim) {
        ASSERT_EQ(claim.size(), 1);
        EXPECT_EQ(claim.front().front().toString(), id);
        EXPECT_TRUE(review.isEmpty());
    } else {
        ASSERT_EQ(review.size(), 1);
        EXPECT_EQ(review.front().front().toString(), id);
        EXPECT_TRUE(claim.isEmpty());
    }
}

// A claim opens only when the invoice is both processed and ready to claim. The needsReview,
// pending, processing and failed rows are ready on purpose: they show that the status decides
// before the amount does. A processed invoice without amount or form data falls through to the
// caption "Needs review".
INSTANTIATE_TEST_SUITE_P(
    States, InvoiceRoutingTest,
    ::testing::Values(RoutingCase{InsuranceInvoiceStatus::processed, true, true, "Not yet sent"},
                      RoutingCase{InsuranceInvoiceStatus::processed, false, false, "Needs review"},
                      RoutingCase{InsuranceInvoiceStatus::needsReview, true, false, "Needs review"},
                      RoutingCase{InsuranceInvoiceStatus::pending, true, false, "Queued"},
                      RoutingCase{InsuranceInvoiceStatus::processing, true, false, "Reading invoice…"},
                      RoutingCase{InsuranceInvoiceStatus::failed, true, false, "Couldn't read"}));

TEST_F(VisitAttachmentsTest, DroppedFilesAreStoredSealedAndTheOriginalsStayUntouched)
{
    const Visit &visit = fixture.practice.visitsNewestFirst.front();
    auto model = grid(visit);
    struct Original {
        QString path;
        QByteArray bytes;
    };
    // The second field stays empty here and is filled from disk below, so the later comparison
    // uses the bytes as they were just before the drop.
    std::vector<Original> originals{
        {fixture.original(QStringLiteral("Lesión.jpg"), test::photoBytes({1600, 1200}, "JPG")), {}},
        {fixture.original(QStringLiteral("Informe.pdf"), test::pdfBytes()), {}},
    };
    // A HEIC photo, when this machine's libheif can write one.
    if (const std::optional<QString> heic = fixture.heicOriginal(QStringLiteral("IMG_0042.HEIC")))
        originals.push_back({*heic, {}});
    QList<QUrl> urls;
    for (Original &original : originals) {
        QFile file(original.path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        original.bytes = file.readAll();
        urls.append(QUrl::fromLocalFile(original.path));
    }
    // The URLs pass through QMimeData as they would in a real drag, so the test covers what the
    // grid receives, not just the list built here.
    QMimeData drag;
    drag.setUrls(urls);
    ASSERT_TRUE(model->acceptsDrop(drag.urls()));
    model->drop(drag.urls());
    fixture.settle();
    // Two or three cards, depending on whether the HEIC photo could be written, so the count is
    // taken from the list.
    ASSERT_EQ(model->count(), int(originals.size()));

    for (const Original &original : originals) {
        QFile file(original.path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << original.path.toStdString();
        EXPECT_EQ(file.readAll(), original.bytes);
    }
    ThumbnailLoader &loader = *fixture.screens->thumbnails();
    for (const VisitFileItem &item : model->items()) {
        QFile stored(fixture.files->attachmentURL(item.storagePath()));
        ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
        // The stored file must begin with the marker of the sealed format. A plain JPEG or PDF
        // would begin with its own signature.
        EXPECT_EQ(stored.read(4), QByteArray("MVE1")) << "stored sealed";
        EXPECT_TRUE(item.showsThumbnail());
        loader.request(item.thumbnailKey());
    }
    // Waits for every card to be ready. One thumbnail that failed would never satisfy this, so it
    // shows up as a timeout here and not as an empty image below.
    ASSERT_TRUE(test::waitUntil([&] {
        return std::all_of(model->items().begin(), model->items().end(), [&](const VisitFileItem &item) {
            return loader.state(item.thumbnailKey()) == ThumbnailLoader::State::ready;
        });
    }));
    for (const VisitFileItem &item : model->items()) {
        const QImage thumbnail = *loader.image(item.thumbnailKey());
        EXPECT_EQ(std::max(thumbnail.width(), thumbnail.height()), 224) << item.title().toStdString();
    }
}

TEST_F(VisitAttachmentsTest, AFailedThumbnailEndsAsFailedInsteadOfLoadingForever)
{
    ThumbnailLoader &loader = *fixture.screens->thumbnails();
    const QString key = ThumbnailLoader::attachmentKey(fixture.practice.photo.storagePath); // no file behind it
    loader.request(key);
    ASSERT_TRUE(test::waitUntil([&] { return loader.state(key) == ThumbnailLoader::State::failed; }));
    // Asks again for a key that has already failed. The state is read with no wait in between, so
    // a loader that began anew would be caught having left the failed state.
    loader.request(key);
    EXPECT_EQ(loader.state(key), ThumbnailLoader::State::failed) << "not tried again";
    // A stored path that climbs out of the attachments folder ends as failed like a missing file,
    // and no image is kept for it.
    const QString outside = ThumbnailLoader::attachmentKey(QStringLiteral("../../etc/passwd"));
    loader.request(outside);
    ASSERT_TRUE(test::waitUntil([&] { return loader.state(outside) == ThumbnailLoader::State::failed; }));
    EXPECT_FALSE(loader.image(outside));
}

// A card hears of its own picture only, and a card gone meanwhile not at all.
TEST_F(VisitAttachmentsTest, ALoadIsToldToItsOwnWaitersStillThere)
{
    ThumbnailLoader &loader = *fixture.screens->thumbnails();
    const QString first = ThumbnailLoader::attachmentKey(QStringLiteral("missing-1.jpg"));
    const QString second = ThumbnailLoader::attachmentKey(QStringLiteral("missing-2.jpg"));
    QObject card;
    auto gone = std::make_unique<QObject>();
    QList<bool> heard;
    int heardByGone = 0;
    // The waiters are registered before the loads are requested, so neither result can arrive
    // before someone is listening for it.
    loader.whenFinished(first, &card, [&](bool succeeded) { heard.append(succeeded); });
    loader.whenFinished(second, gone.get(), [&](bool) { ++heardByGone; });
    loader.request(first);
    loader.request(second);
    // The second card goes after its load was requested and before the test starts waiting, so the
    // load ends with nobody left to tell. Its callback is tied to the lifetime of the object given
    // as context.
    gone.reset();
    ASSERT_TRUE(test::waitUntil([&] {
        return loader.state(first) == ThumbnailLoader::State::failed
            && loader.state(second) == ThumbnailLoader::State::failed;
    }));
    // Exactly one entry: the first card hears that its own load failed and hears nothing of the
    // second load, which fails as well.
    EXPECT_EQ(heard, QList<bool>{false});
    EXPECT_EQ(heardByGone, 0);
}

TEST_F(VisitAttachmentsTest, OpeningWritesAPrivateCopyThatGoesWhenTheGridCloses)
{
    const Visit &visit = fixture.practice.visitsNewestFirst.front();
    auto model = grid(visit);
    model->drop({QUrl::fromLocalFile(fixture.original(QStringLiteral("Receta.pdf"), test::pdfBytes()))});
    fixture.settle();
    ASSERT_EQ(model->count(), 1);

    model->open(0);
    // The fixture collects the paths that would go to the desktop in `launched`, so no viewer is
    // started. The copy is decrypted on the pool, hence the wait.
    ASSERT_TRUE(test::waitUntil([&] { return fixture.launched.size() == 1; }));
    const QFileInfo copy(fixture.launched.front());
    ASSERT_TRUE(copy.exists());
    // 0600: the doctor's viewer may read and save it; nobody else may see it.
    const QFile::Permissions everyone = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
        | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    // Qt also reports flags for the current user beside those for the owner. Masking them out
    // leaves the owner, group and other bits, which can then be compared exactly.
    EXPECT_EQ(copy.permissions() & everyone, QFile::ReadOwner | QFile::WriteOwner);
    // The folder holding the copy must be closed as well: others may neither list nor enter it,
    // and the group may not list it.
    EXPECT_EQ(QFileInfo(copy.absolutePath()).permissions() & (QFile::ReadOther | QFile::ExeOther | QFile::ReadGroup), 0);
    EXPECT_TRUE(copy.absoluteFilePath().startsWith(fixture.folder.filePath(QStringLiteral("run"))));
    QFile opened(copy.absoluteFilePath());
    ASSERT_TRUE(opened.open(QIODevice::ReadOnly));
    EXPECT_TRUE(opened.readAll().startsWith("%PDF"));
    opened.close(); // a viewer that kept it open would keep it
    EXPECT_TRUE(model->errorMessage().isEmpty());

    // The spy is set up before the grid goes, so that the signal cannot be missed. The register of
    // opened files belongs to the screens and outlives the grid.
    QSignalSpy swept(fixture.screens->openedFiles(), &OpenedFiles::swept);
    model.reset(); // the doctor leaves the visit
    // Destroying the grid only lets go of its copies. They are removed after a check for programs
    // still holding them, and `swept` tells that this has ended.
    ASSERT_TRUE(test::waitUntil([&] { return !swept.isEmpty(); }));
    EXPECT_FALSE(QFileInfo::exists(copy.absoluteFilePath()));
    EXPECT_TRUE(fixture.screens->openedFiles()->paths().isEmpty());
}

// Leaving the visit while its photo decrypts: the late copy is dropped, and removed, without
// taking the application down.
TEST_F(VisitAttachmentsTest, AGridClosedWhileACopyDecryptsDropsTheCopy)
{
    const Visit &visit = fixture.practice.visitsNewestFirst.front();
    auto model = grid(visit);
    model->drop({QUrl::fromLocalFile(fixture.original(QStringLiteral("Garganta.pdf"), test::pdfBytes()))});
    // The dropped file is stored and its card shown.
    ASSERT_TRUE(test::waitUntil([&] { return model->count() == 1 && !fixture.editor->isBusy(); }));
    // Lists the files below the run folder, at any depth, where the decrypted copies are written.
    const auto copies = [this] {
        QStringList found;
        QDirIterator files(fixture.folder.filePath(QStringLiteral("run")), QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext())
            found.append(files.next());
        return found;
    };
    const QStringList before = copies();
    // The pair pins the copy in place: `started` tells the test that the copy has begun, and
    // `proceed` keeps it waiting until the grid is gone.
    QSemaphore started;
    QSemaphore proceed;
    // Called by the service on the thread that makes the copy, so blocking here leaves the test's
    // own thread free to close the grid.
    fixture.service->beforeCopy = [&] {
        started.release();
        proceed.acquire();
    };

    model->open(0);
    ASSERT_TRUE(test::waitUntil([&] { return started.available() > 0; }));
    // The order matters. The grid must be destroyed before `proceed` is released; the other way
    // round the copy could finish while its grid still exists and the case would not be tested.
    model.reset(); // the doctor leaves the visit
    proceed.release();
    // Proves that a copy was really made. Without this, an unchanged folder could also mean that
    // the decryption never ran.
    ASSERT_TRUE(test::waitUntil([&] { return fixture.service->copiesMade == 1; }));
    ASSERT_TRUE(test::waitUntil([&] { return copies() == before; })) << copies().join(u' ').toStdString();
    // Delivers what may still be queued for the destroyed grid, so that a late launch would show
    // in the checks below.
    QCoreApplication::processEvents();
    EXPECT_TRUE(fixture.launched.isEmpty());
    EXPECT_TRUE(fixture.screens->openedFiles()->paths().isEmpty());
}

// The card tells the size of the file the doctor added; the store holds it sealed, a little larger.
TEST_F(VisitAttachmentsTest, ACardShowsTheFilesOwnSizeNotTheSealedOne)
{
    const Visit &visit = fixture.practice.visitsNewestFirst.front();
    auto model = grid(visit);
    model->drop({QUrl::fromLocalFile(fixture.original(QStringLiteral("Nota.txt"), QByteArray(287, 'n')))});
    // The dropped file is stored and its card shown.
    ASSERT_TRUE(test::waitUntil([&] { return model->count() == 1 && !fixture.editor->isBusy(); }));
    const VisitFileItem &card = model->items().front();
    // The recorded size counts the stored file with its seal, so it must exceed the 287 bytes that
    // were dropped. The caption below must still tell 287.
    EXPECT_GT(card.attachment()->fileSize, 287) << "stored sealed";
    EXPECT_EQ(card.caption().toStdString(), QLocale().formattedDataSize(287, 0, QLocale::DataSizeSIFormat).toStdString());
}

TEST(OpenedFilesTest, ACopyStillHeldByAProgramStaysUntilQuit)
{
    QTemporaryDir folder;
    QFile plain(folder.filePath(QStringLiteral("copy.pdf")));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.write("%PDF-1.4");
    plain.close();
    bool held = true;
    // The two functions replace the desktop and the system: the first pretends that the file was
    // opened, the second answers whether a program still holds it. It reads `held` by reference,
    // and that stays true throughout.
    auto opened = std::make_unique<OpenedFiles>([](const QString &) { return true; },
                                                [&held](const QString &) { return held; });
    QObject opener;
    // The opener is the key under which the copy is kept: release() with the same object lets go
    // of what was opened for it.
    ASSERT_TRUE(opened->open(FileStorageManager::DecryptedFile(plain.fileName(), true), &opener));
    QSignalSpy swept(opened.get(), &OpenedFiles::swept);
    opened->release(&opener);
    // The signal tells that the check has ended, not that something was removed. Here it comes
    // although the copy stays.
    ASSERT_TRUE(test::waitUntil([&] { return !swept.isEmpty(); }));
    EXPECT_TRUE(plain.exists()) << "a viewer still reads it";
    // On destruction the copy goes even though the holder check would still answer true, so no
    // decrypted file is left after quitting.
    opened.reset(); // quit
    EXPECT_FALSE(plain.exists());

    // The real check sees this process holding a file open.
    QFile mine(folder.filePath(QStringLiteral("held.txt")));
    ASSERT_TRUE(mine.open(QIODevice::WriteOnly));
    EXPECT_TRUE(OpenedFiles::isHeldOpen(mine.fileName()));
    mine.close();
    EXPECT_FALSE(OpenedFiles::isHeldOpen(mine.fileName()));
}

// Quitting while the check for programs holding a released copy waits for a thread: the check
// (which calls the holder check the object was given) ends before the object has gone, and
// nothing is left to run.
TEST(OpenedFilesTest, QuittingDuringACheckEndsCleanly)
{
    QTemporaryDir folder;
    QFile plain(folder.filePath(QStringLiteral("copy.pdf")));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.write("%PDF-1.4");
    plain.close();
    // The pool's one thread is taken: the check waits behind it.
    QThreadPool &pool = *QThreadPool::globalInstance();
    // The global pool is shared with the other tests in this process, so its limit is remembered
    // here and restored at the end.
    const int threads = pool.maxThreadCount();
    pool.setMaxThreadCount(1);
    std::latch blockerStarted(1);
    std::latch releaseBlocker(1);
    pool.start([&] {
        blockerStarted.count_down();
        releaseBlocker.wait();
    });
    // Lowering the limit does not occupy the thread. Only when the blocker is known to run is it
    // certain that the check queues behind it.
    blockerStarted.wait();
    // Kept on the heap so that it can be freed below while the pool is still blocked. Nothing may
    // need it by then.
    auto checkRan = std::make_unique<std::atomic<bool>>(false);
    auto opened = std::make_unique<OpenedFiles>([](const QString &) { return true; },
                                                [ran = checkRan.get()](const QString &) {
                                                    *ran = true;
                                                    return false;
                                                });
    QObject opener;
    ASSERT_TRUE(opened->open(FileStorageManager::DecryptedFile(plain.fileName(), true), &opener));
    opened->release(&opener);
    // The pool's thread is still taken at this point, so the destructor cannot wait for it to
    // become free: that would hang the test. It has to see the queued check through without the
    // pool.
    opened.reset(); // quit
    EXPECT_TRUE(*checkRan) << "the check was left to run after its object was gone";
    EXPECT_FALSE(plain.exists());
    checkRan.reset();
    // The blocker is let go only after the check's flag has been freed, so anything that was left
    // in the queue would run now, with its object gone.
    releaseBlocker.count_down();
    // The blocker uses the latches by reference, so it must have ended before they go out of
    // scope.
    pool.waitForDone();
    pool.setMaxThreadCount(threads);
    QCoreApplication::processEvents();
}

TEST_F(VisitAttachmentsTest, DeletingRemovesTheRowAndTheSealedFileTogether)
{
    const Visit &visit = fixture.practice.visitsNewestFirst.front();
    auto model = grid(visit);
    model->drop({QUrl::fromLocalFile(fixture.original(QStringLiteral("a.png"), test::photoBytes({64, 64}, "PNG"))),
                 QUrl::fromLocalFile(fixture.original(QStringLiteral("b.png"), test::photoBytes({64, 64}, "PNG")))});
    fixture.settle();
    ASSERT_EQ(model->count(), 2);
    // Copied out of the grid, because the cards are rebuilt when rows change and a pointer into
    // them would not last through the deletes below.
    const VisitAttachment first = *model->items().at(0).attachment();
    const QString firstFile = fixture.files->attachmentURL(first.storagePath);
    const VisitAttachment second = *model->items().at(1).attachment();
    const QString secondFile = fixture.files->attachmentURL(second.storagePath);

    // A failed delete keeps both the row and the file.
    fixture.service->failDeletes = true;
    // Asking deletes nothing yet: it remembers the attachment and shows a question with its name,
    // without the extension.
    model->requestDelete(0);
    EXPECT_TRUE(model->confirmingDelete());
    EXPECT_EQ(model->deleteConfirmation(),
              QStringLiteral("Are you sure you want to delete \"%1\"? This cannot be undone.").arg(first.displayName()));
    model->confirmDelete();
    // The question closes as soon as it is confirmed, while the delete itself is still under way.
    // The outcome is checked only after settling.
    EXPECT_FALSE(model->confirmingDelete());
    fixture.settle();
    // Deletes go through the editor model, so their failure is reported as the editor's error and
    // not in the grid's own message.
    EXPECT_TRUE(fixture.editor->error().has_value());
    EXPECT_EQ(model->count(), 2);
    EXPECT_TRUE(QFileInfo::exists(firstFile));
    EXPECT_EQ(fixture.rows->fetchByVisitId(visit.id).size(), 2);

    // Cancel deletes nothing; confirming removes the row and its file.
    fixture.service->failDeletes = false;
    model->requestDelete(0);
    model->cancelDelete();
    fixture.settle();
    EXPECT_EQ(model->count(), 2);
    model->requestDelete(0);
    model->confirmDelete();
    fixture.settle();
    EXPECT_EQ(model->count(), 1);
    EXPECT_FALSE(QFileInfo::exists(firstFile));
    // The other attachment keeps its file and its row, so the delete reached only the one that was
    // asked about.
    EXPECT_TRUE(QFileInfo::exists(secondFile));
    ASSERT_EQ(fixture.rows->fetchByVisitId(visit.id).size(), 1);
    EXPECT_EQ(fixture.rows->fetchByVisitId(visit.id).front().id, second.id);
}

// Another window of the same visit adds and deletes files, and an invoice of the visit is
// authorised elsewhere: the open grid shows each change without being reopened.
TEST_F(VisitAttachmentsTest, ChangesMadeElsewhereReachTheOpenGrid)
{
    const Visit &visit = fixture.firstVisit();
    InsuranceInvoice invoice = fixture.practice.invoice;
    invoice.status = InsuranceInvoiceStatus::needsReview;
    // Saved before the grid opens, so that it starts from an invoice that still needs review and
    // the later change has to arrive by observation.
    fixture.invoices->save(invoice, false, false);
    auto model = grid(visit);
    ASSERT_TRUE(test::waitUntil([&] { return model->count() == 2; }));
    ASSERT_EQ(model->items().at(1).caption(), QStringLiteral("Needs review"));

    // Goes into the repository without the editor being told, just as a change from another window
    // would.
    const VisitAttachment added = row(visit, QStringLiteral("Eco.png"), VisitAttachmentKind::general, false);
    ASSERT_TRUE(test::waitUntil([&] { return model->count() == 3; })) << model->count();
    // The new attachment stands after the photo and before the invoice: attachments come first
    // even when they arrive last.
    EXPECT_EQ(model->items().at(1).attachment()->id, added.id);

    fixture.rows->deleteAttachment(added.id);
    ASSERT_TRUE(test::waitUntil([&] { return model->count() == 2; })) << model->count();

    fixture.invoices->modify(invoice.id, [](InsuranceInvoice &stored) {
        stored.status = InsuranceInvoiceStatus::processed;
        return true;
    });
    // The number of cards stays at 2 through this change, so the wait is for the caption.
    ASSERT_TRUE(test::waitUntil([&] { return model->items().at(1).caption() == QLatin1String("Not yet sent"); }))
        << model->items().at(1).caption().toStdString();
    QSignalSpy claim(model.get(), &VisitAttachmentsModel::claimDetailRequested);
    // The same card now opens its claim. Opening goes by the invoice as it was last read, not by
    // what it was when the grid opened.
    model->open(1);
    EXPECT_EQ(claim.size(), 1);
}

// A confirmation outlives its file's card when another patient is chosen meanwhile (or the file
// goes elsewhere): it closes, and confirming afterwards deletes nothing.
TEST_F(VisitAttachmentsTest, AConfirmationWhoseFileLeftTheGridClosesAndDeletesNothing)
{
    const Visit &visit = fixture.practice.visitsNewestFirst.front();
    auto model = grid(visit);
    model->drop({QUrl::fromLocalFile(fixture.original(QStringLiteral("a.png"), test::photoBytes({64, 64}, "PNG")))});
    fixture.settle();
    ASSERT_EQ(model->count(), 1);
    // The path is taken now because the card it comes from will be gone when the file is checked.
    const QString file = fixture.files->attachmentURL(model->items().front().attachment()->storagePath);
    QSignalSpy deleting(model.get(), &VisitAttachmentsModel::deletingChanged);
    model->requestDelete(0);
    ASSERT_TRUE(model->confirmingDelete());

    // Choosing José makes him the editor's patient, so María's stored rows, still being observed by
    // this grid, no longer pull her file back in.
    fixture.editor->loadPatient(fixture.practice.jose);
    fixture.settle();
    fixture.editor->loadPatientRecordings(fixture.practice.jose.id);
    fixture.settle();
    ASSERT_TRUE(test::waitUntil([&] { return model->count() == 0; })) << model->count();
    EXPECT_FALSE(model->confirmingDelete());
    // One signal for the question appearing and one for it closing by itself when its file left
    // the grid.
    EXPECT_EQ(deleting.size(), 2);
    // With no question open this has nothing to delete. The stored file and the row must both
    // still be there: a card leaving the grid is not a deletion.
    model->confirmDelete();
    fixture.settle();
    EXPECT_TRUE(QFileInfo::exists(file));
    EXPECT_EQ(fixture.rows->fetchByVisitId(visit.id).size(), 1);
}

TEST_F(VisitAttachmentsTest, InvoicesPickedWithoutAnOpenPatientOrFailingToImportSayWhy)
{
    const Visit &visit = fixture.practice.visitsNewestFirst.front();
    auto model = grid(visit);
    const QString invoice = fixture.original(QStringLiteral("factura.pdf"), test::pdfBytes(QStringLiteral("Factura")));

    // Picked while the editor shows nobody.
    fixture.editor->clear();
    // An invoice has to belong to a patient, so with none open the import is refused at once,
    // before any file is read. The message can be checked without waiting.
    model->addFiles({QUrl::fromLocalFile(invoice)}, QStringLiteral("insuranceInvoice"));
    EXPECT_EQ(model->errorMessage(), QStringLiteral("Open a patient before adding an insurance invoice."));
    model->clearError();

    // A file that vanished before the import.
    fixture.editor->loadVisit(visit, fixture.practice.maria);
    fixture.settle();
    QSignalSpy imported(model.get(), &VisitAttachmentsModel::invoiceImportFinished);
    // Nothing was written at this path. The import starts, fails and must still announce its end,
    // or whoever waits for that signal would wait for good.
    model->addFiles({QUrl::fromLocalFile(fixture.folder.filePath(QStringLiteral("desktop/gone.pdf")))},
                    QStringLiteral("insuranceInvoice"));
    ASSERT_TRUE(test::waitUntil([&] { return imported.count() == 1; }));
    EXPECT_FALSE(model->errorMessage().isEmpty());
    model->clearError();

    // A good one is linked to the patient and the visit and shows as a card.
    model->addFiles({QUrl::fromLocalFile(invoice)}, QStringLiteral("insuranceInvoice"));
    // The spy has been counting since the failed import, so the second signal is the one that
    // belongs to this file.
    ASSERT_TRUE(test::waitUntil([&] { return imported.count() == 2; }));
    EXPECT_TRUE(model->errorMessage().isEmpty());
    // The end of the import and the appearance of the card are separate events, so each has its
    // own wait.
    ASSERT_TRUE(test::waitUntil([&] { return model->count() == 1; }));
    const InsuranceInvoice &stored = *model->items().front().invoice();
    EXPECT_EQ(stored.linkedPatientId, fixture.practice.maria.id);
    EXPECT_EQ(stored.patientName, fixture.practice.maria.name);
    // A freshly imported invoice is pending, and its card says so without waiting for it to be
    // read.
    EXPECT_EQ(model->items().front().caption(), QStringLiteral("Queued"));
    EXPECT_TRUE(QFileInfo::exists(invoice));
}

// The picker for invoices stays one for invoices whatever "Add" does while it is open: the kind
// is fixed when it opens, a second start is refused, and a cancel leaves nothing behind.
namespace {
// Counts the rows stored as ordinary attachments, which is how the test below notices a picked
// invoice that was saved as the wrong kind.
qsizetype generalAttachments(const QList<VisitAttachment> &rows)
{
    return std::count_if(rows.begin(), rows.end(),
                         [](const VisitAttachment &row) { return row.kind == VisitAttachmentKind::general; });
}
} // namespace

TEST_F(VisitAttachmentsTest, APickerAddsTheKindItWasOpenedFor)
{
    const Visit &visit = fixture.practice.visitsNewestFirst.front();
    fixture.editor->loadVisit(visit, fixture.practice.maria);
    fixture.settle();
    auto model = grid(visit);
    const QString invoice = fixture.original(QStringLiteral("factura.pdf"), test::pdfBytes(QStringLiteral("Factura")));

    ASSERT_TRUE(model->startPicking(QStringLiteral("insuranceInvoice")));
    EXPECT_EQ(model->pickingKind(), QStringLiteral("insuranceInvoice"));
    // The refusal must leave the first picker's kind alone. Otherwise the files already being
    // picked as an invoice would come in as attachments.
    EXPECT_FALSE(model->startPicking(QStringLiteral("general"))) << "a second picker opened over the first";
    EXPECT_EQ(model->pickingKind(), QStringLiteral("insuranceInvoice"));
    QSignalSpy imported(model.get(), &VisitAttachmentsModel::invoiceImportFinished);
    model->finishPicking({QUrl::fromLocalFile(invoice)});
    // The kind is cleared within the call, while the import goes on, so a new picker can open
    // without waiting for it.
    EXPECT_TRUE(model->pickingKind().isEmpty());
    ASSERT_TRUE(test::waitUntil([&] { return imported.count() == 1; }));
    ASSERT_TRUE(test::waitUntil([&] { return model->count() == 1; }));
    // Invoice and attachment cards can show the same title, so the record behind the card is
    // checked.
    EXPECT_NE(model->items().front().invoice(), nullptr) << "the invoice became a plain attachment";
    EXPECT_EQ(generalAttachments(fixture.rows->fetchByVisitId(visit.id)), 0);

    // Cancelled: the next picker is free to be either kind, and the answer of none adds nothing.
    ASSERT_TRUE(model->startPicking(QStringLiteral("general")));
    model->cancelPicking();
    EXPECT_TRUE(model->pickingKind().isEmpty());
    model->finishPicking({QUrl::fromLocalFile(invoice)}); // refused at once: no picker is open
    EXPECT_EQ(generalAttachments(fixture.rows->fetchByVisitId(visit.id)), 0);
    EXPECT_EQ(model->count(), 1);
}

// -- The storage browser

class AttachmentBrowserTest : public ::testing::Test
{
protected:
    AttachmentsFixture fixture;
    // Declared after the fixture, whose screens make it. It is therefore built second and
    // destroyed first, while what it reads still exists.
    std::unique_ptr<AttachmentBrowserViewModel> browser{fixture.screens->makeBrowser(nullptr)};

    // An attachment of the visit whose stored file holds `bytes` bytes (none: no file).
    VisitAttachment add(const Visit &visit, const QString &name, qint64 recorded, std::optional<qint64> bytes)
    {
        VisitAttachment attachment;
        attachment.id = QUuid::createUuid();
        attachment.visitId = visit.id;
        attachment.patientId = visit.patientId;
        attachment.filename = name;
        // The recorded size is given separately from the bytes on disk, so that a test can tell
        // which of the two the browser uses.
        attachment.fileSize = recorded;
        attachment.contentType = QStringLiteral("public.jpeg");
        attachment.createdAt = fixture.practice.now();
        attachment.storagePath = visit.id.toString(QUuid::WithoutBraces).toUpper() + u'/'
            + attachment.id.toString(QUuid::WithoutBraces).toUpper() + QStringLiteral(".jpg");
        fixture.rows->save(attachment);
        // Without a byte count no file is made, and the browser has only the recorded size to go
        // by.
        if (bytes) {
            const QString path = fixture.files->attachmentURL(attachment.storagePath);
            // QFile does not create missing folders, and each visit has a folder of its own in
            // these paths.
            QDir().mkpath(QFileInfo(path).absolutePath());
            QFile file(path);
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(QByteArray(*bytes, 'x'));
        }
        return attachment;
    }

    // The file names in the order shown, after filter and sort, so one comparison covers both.
    QStringList names() const
    {
        QStringList list;
        for (const AttachmentBrowserItem &item : browser->filteredItems())
            list.append(item.attachment.filename);
        return list;
    }

    // Loads and waits for the end. ASSERT needs a function that returns nothing, and a failure
    // leaves only this helper, not the test that called it.
    void load()
    {
        browser->load();
        ASSERT_TRUE(test::waitUntil([this] { return !browser->isLoading(); }));
    }
};

TEST_F(AttachmentBrowserTest, ANewBrowserIsEmptyAndIdle)
{
    new QAbstractItemModelTester(browser.get(), QAbstractItemModelTester::FailureReportingMode::Fatal, browser.get());
    EXPECT_TRUE(browser->allItems().isEmpty());
    EXPECT_EQ(browser->totalDiskSize(), 0);
    EXPECT_EQ(browser->sortOrder(), AttachmentSortOrder::size);
    EXPECT_FALSE(browser->isLoading());
    EXPECT_FALSE(browser->hasError());
}

TEST_F(AttachmentBrowserTest, FiltersSortsAndTotalsWhatItLists)
{
    new QAbstractItemModelTester(browser.get(), QAbstractItemModelTester::FailureReportingMode::Fatal, browser.get());
    const Visit &today = fixture.practice.visitsNewestFirst.front();
    const Visit &old = fixture.firstVisit();
    add(old, QStringLiteral("ecografía abdominal.jpg"), 500, 3000);
    add(today, QStringLiteral("Ecografia renal.jpg"), 900, 1000);
    add(today, QStringLiteral("receta.jpg"), 800, 1000);
    load();
    // The fixture's photo has no file: its recorded size counts.
    ASSERT_EQ(browser->allItems().size(), 4);
    // Size on disk decides. "ecografía abdominal" is recorded with 500 but holds 3000 bytes, so it
    // comes before the two files of 1000. Those tie on disk and keep their load order, 900
    // recorded before 800.
    EXPECT_EQ(names(), (QStringList{QStringLiteral("Radiografía de tórax.jpg"), QStringLiteral("ecografía abdominal.jpg"),
                                    QStringLiteral("Ecografia renal.jpg"), QStringLiteral("receta.jpg")}));
    EXPECT_EQ(browser->totalDiskSize(), 245760 + 3000 + 1000 + 1000);
    EXPECT_TRUE(browser->countText().startsWith(QStringLiteral("4 file")));

    // Equal dates keep the load order (larger recorded size first).
    browser->setSortOrder(AttachmentSortOrder::date);
    // Both files of today's visit come first. "ecografía abdominal" was added along with them but
    // belongs to the older visit, so the date that counts is the visit's. Within a visit the
    // recorded sizes decide: 900 before 800, and 245760 before 500.
    EXPECT_EQ(names(), (QStringList{QStringLiteral("Ecografia renal.jpg"), QStringLiteral("receta.jpg"),
                                    QStringLiteral("Radiografía de tórax.jpg"), QStringLiteral("ecografía abdominal.jpg")}));

    // Only file names match, whatever their case; the total follows the list.
    browser->setNameFilter(QStringLiteral("ECOGRAF"));
    EXPECT_EQ(names().size(), 2);
    // The two matches hold 3000 and 1000 bytes. The accented and the plain spelling both match,
    // because the filter stops before the letter in which they differ.
    EXPECT_EQ(browser->totalDiskSize(), 4000);
    // The patient's name is no match although the rows belong to her.
    browser->setNameFilter(QStringLiteral("María"));
    EXPECT_TRUE(names().isEmpty());
    EXPECT_EQ(browser->totalDiskSize(), 0);
    // Tells that files were loaded, whatever the filter leaves, so an empty result can be told
    // apart from an empty store.
    EXPECT_TRUE(browser->hasItems());
    // A space is searched for like any other character and not trimmed away: "receta.jpg" has none
    // and drops out.
    browser->setNameFilter(QStringLiteral(" "));
    EXPECT_EQ(names(), (QStringList{QStringLiteral("Ecografia renal.jpg"), QStringLiteral("Radiografía de tórax.jpg"),
                                    QStringLiteral("ecografía abdominal.jpg")}));

    // The same value again filters again without telling the property's observers.
    QSignalSpy filterChanged(browser.get(), &AttachmentBrowserViewModel::nameFilterChanged);
    QSignalSpy itemsChanged(browser.get(), &AttachmentBrowserViewModel::itemsChanged);
    browser->setNameFilter(QStringLiteral(" "));
    EXPECT_TRUE(filterChanged.isEmpty());
    EXPECT_EQ(itemsChanged.size(), 1);
}

TEST(AttachmentBrowserRulesTest, SizeTonesAndFolderSizes)
{
    // The limits belong to the higher tone: 50,000,000 bytes is already orange and 100,000,000
    // already red. They count decimal megabytes.
    EXPECT_EQ(AttachmentBrowserViewModel::sizeTone(49'999'999), QStringLiteral("primary"));
    EXPECT_EQ(AttachmentBrowserViewModel::sizeTone(50'000'000), QStringLiteral("orange"));
    EXPECT_EQ(AttachmentBrowserViewModel::sizeTone(99'999'999), QStringLiteral("orange"));
    EXPECT_EQ(AttachmentBrowserViewModel::sizeTone(100'000'000), QStringLiteral("red"));

    QTemporaryDir folder;
    // A path that does not exist has no size, which is different from the 0 of an empty folder on
    // the next line.
    EXPECT_FALSE(AttachmentBrowserViewModel::sizeOnDisk(folder.filePath(QStringLiteral("missing"))));
    EXPECT_EQ(AttachmentBrowserViewModel::sizeOnDisk(folder.path()), 0);
    QDir(folder.path()).mkpath(QStringLiteral("inner"));
    for (const auto &[name, size] : {std::pair{"a", 10}, std::pair{"inner/b", 20}, std::pair{".hidden", 40}}) {
        QFile file(folder.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(size, 'x'));
    }
    // Subfolders count and hidden files do not: 10 + 20 = 30, without the 40 of ".hidden".
    EXPECT_EQ(AttachmentBrowserViewModel::sizeOnDisk(folder.path()), 30);
    EXPECT_EQ(AttachmentBrowserViewModel::sizeOnDisk(folder.filePath(QStringLiteral("a"))), 10);
}

// Answers the first fetch only when released, with its own list; later fetches at once.
class HeldRepository : public AttachmentRepositorySQLite
{
public:
    using AttachmentRepositorySQLite::AttachmentRepositorySQLite;
    std::promise<void> gate;
    // Made from `gate`, so it has to stay declared after it: members are initialised in the order
    // of their declaration. A shared future can be waited on from the const fetch below.
    std::shared_future<void> held = gate.get_future().share();
    // Counted inside a const method, on pool threads, and read by the test from its own: hence
    // mutable and atomic.
    mutable std::atomic<int> calls{0};
    std::atomic<bool> fail{false};

    QList<AttachmentWithContext> fetchWithContext(const std::optional<VisitAttachmentKind> &kind) const override
    {
        // Checked before the call is counted, so a failing fetch never takes the place of the held
        // first one.
        if (fail)
            throw std::runtime_error("disk I/O error");
        // The increment returns the old value, so exactly one call sees 0, even when two fetches
        // overlap.
        if (calls++ == 0) {
            held.wait();
            // The late answer is an empty list on purpose. Were it taken over, the browser's one
            // row would disappear and the test would see it.
            return {};
        }
        return AttachmentRepositorySQLite::fetchWithContext(kind);
    }
};

TEST_F(AttachmentBrowserTest, TheNewestLoadWinsAndAFailedLoadKeepsTheList)
{
    auto held = std::make_shared<HeldRepository>(fixture.practice.pool());
    AttachmentBrowserViewModel overlapping(held, fixture.files, EventBus::shared());
    overlapping.load(); // waits in the repository
    // The second load may start only when the first is inside the repository. Otherwise it could
    // become the held one itself.
    ASSERT_TRUE(test::waitUntil([&] { return held->calls == 1; }));
    overlapping.load();
    // Loading ends with the newest load, although the older one is still waiting in the
    // repository.
    ASSERT_TRUE(test::waitUntil([&] { return !overlapping.isLoading(); }));
    EXPECT_EQ(overlapping.allItems().size(), 1);
    held->gate.set_value();
    // A dropped answer gives no sign of itself, so the test lets a fixed time pass and then looks
    // whether the list is unchanged.
    test::waitUntil([] { return false; }, std::chrono::milliseconds(200));
    EXPECT_EQ(overlapping.allItems().size(), 1) << "the older answer arrived last and was dropped";

    held->fail = true;
    overlapping.load();
    ASSERT_TRUE(test::waitUntil([&] { return !overlapping.isLoading(); }));
    EXPECT_TRUE(overlapping.hasError());
    EXPECT_TRUE(overlapping.errorDescription().startsWith(QStringLiteral("Database error")));
    EXPECT_EQ(overlapping.allItems().size(), 1);
    // The rows shown are kept too, not only the loaded list behind them: a failed load leaves the
    // screen as it was.
    EXPECT_EQ(overlapping.count(), 1);

    // A good load leaves the error until the screen clears it.
    held->fail = false;
    overlapping.load();
    ASSERT_TRUE(test::waitUntil([&] { return !overlapping.isLoading(); }));
    EXPECT_TRUE(overlapping.hasError());
    overlapping.clearError();
    EXPECT_FALSE(overlapping.hasError());
}

TEST_F(AttachmentBrowserTest, ARowOpensItsVisit)
{
    load();
    ASSERT_EQ(browser->count(), 1);
    std::vector<AppEvent> events;
    // Declared after `events`, so it is destroyed first and ends the connection before the vector
    // goes. The event bus is shared and lives on after the test.
    QObject context;
    QObject::connect(&EventBus::shared(), &EventBus::eventSent, &context,
                     [&](const AppEvent &event) { events.push_back(event); });
    browser->navigate(0);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events.front().kind(), AppEvent::Kind::visitSelected);
    EXPECT_EQ(events.front().visit()->id, fixture.firstVisit().id);
}

// -- Follow-up rows and the rail cards

struct BadgeCase {
    // Days until the target, negative once it has passed.
    qint64 days;
    const char *text;
};

class CountdownBadgeTest : public ::testing::TestWithParam<BadgeCase>
{
};

TEST_P(CountdownBadgeTest, DaysUpToThirteenThenWholeWeeks)
{
    EXPECT_EQ(TimelineRow::countdownBadge(GetParam().days), QString::fromUtf8(GetParam().text));
}

// 13 days is the last count given in days. From 14 on the weeks are rounded down: 20 / 7 gives 2
// and 21 / 7 gives 3.
INSTANTIATE_TEST_SUITE_P(Days, CountdownBadgeTest,
                         ::testing::Values(BadgeCase{-1, "Overdue"}, BadgeCase{0, "Today"}, BadgeCase{1, "1 d"},
                                           BadgeCase{7, "7 d"}, BadgeCase{13, "13 d"}, BadgeCase{14, "2 wk"},
                                           BadgeCase{20, "2 wk"}, BadgeCase{21, "3 wk"}));

class TimelineRowTest : public ::testing::Test
{
protected:
    ClinicalTimelineProviderRegistry providers;
    // A fixed zone and a fixed moment keep the day boundaries in these tests independent of the
    // machine and of the date on which they run.
    const Calendar calendar{QTimeZone("America/Santo_Domingo")};
    const QDateTime now = QDateTime(QDate(2026, 3, 12), QTime(10, 30), QTimeZone("America/Santo_Domingo"));

    // A row gets its texts from the provider registered for its type. Without these, a follow-up
    // would be shown as an unknown kind.
    void SetUp() override { providers.registerDefaultProviders(); }

    ClinicalTimeline reminder(std::optional<QString> note, std::optional<QDateTime> target)
    {
        ClinicalTimeline timeline;
        timeline.id = QUuid::createUuid();
        timeline.type = QStringLiteral("follow_up");
        timeline.referenceDate = now.addDays(-3);
        timeline.note = std::move(note);
        timeline.targetDate = std::move(target);
        return timeline;
    }
};

TEST_F(TimelineRowTest, ReminderWithATargetCountsDownToItsDay)
{
    // Later today is today, whatever the hour; yesterday evening is overdue.
    ClinicalTimeline laterToday = reminder(QStringLiteral("Traer resultados de la biopsia"), now.addSecs(12 * 3600));
    laterToday.reminderCategory = ReminderCategory::results;
    TimelineRow row = TimelineRow::from(laterToday, now, providers, calendar);
    EXPECT_EQ(row.symbol, QStringLiteral("bell"));
    EXPECT_EQ(row.title, QStringLiteral("Traer resultados de la biopsia"));
    EXPECT_EQ(row.categoryPill, QStringLiteral("RESULTS"));
    EXPECT_EQ(row.trailing, TimelineRow::Trailing::countdownBadge);
    EXPECT_EQ(row.trailingText, QStringLiteral("Today"));
    EXPECT_FALSE(row.overdue);
    EXPECT_EQ(row.secondLine, TimelineRow::SecondLine::targetDate);
    EXPECT_FALSE(row.targetDateText.isEmpty());

    // Fourteen hours earlier is 20:30 on the day before. That is less than a full day ago but
    // already overdue, because calendar days are compared and not hours. Without a note the title
    // falls back to "Follow-up".
    row = TimelineRow::from(reminder(std::nullopt, now.addSecs(-14 * 3600)), now, providers, calendar);
    EXPECT_EQ(row.title, QStringLiteral("Follow-up"));
    EXPECT_EQ(row.trailingText, QStringLiteral("Overdue"));
    EXPECT_TRUE(row.overdue);
    EXPECT_FALSE(row.categoryPill);
}

TEST_F(TimelineRowTest, ReminderWithoutATargetShowsItsWholeNote)
{
    const QString longNote(200, u'x');
    const TimelineRow row = TimelineRow::from(reminder(longNote, std::nullopt), now, providers, calendar);
    // The title is cut to 128 characters, while the trailing label keeps all 200.
    EXPECT_EQ(row.title.size(), 128);
    EXPECT_EQ(row.trailing, TimelineRow::Trailing::progressLabel);
    EXPECT_EQ(row.trailingText, longNote);
    EXPECT_EQ(row.secondLine, TimelineRow::SecondLine::none);
}

TEST_F(TimelineRowTest, PregnancyShowsItsSourceAgeAndBarAndAnUnknownKindOnlyItsType)
{
    ClinicalTimeline pregnancy;
    pregnancy.id = QUuid::createUuid();
    pregnancy.type = QStringLiteral("pregnancy_lmp");
    pregnancy.referenceDate = now.addDays(-20 * 7);
    TimelineRow row = TimelineRow::from(pregnancy, now, providers, calendar);
    EXPECT_EQ(row.symbol, QStringLiteral("waveform.path.ecg"));
    EXPECT_EQ(row.title, QStringLiteral("Based on Last Period"));
    EXPECT_EQ(row.trailing, TimelineRow::Trailing::progressLabel);
    EXPECT_EQ(row.secondLine, TimelineRow::SecondLine::progressBar);
    // Twenty weeks are 140 days, half of a pregnancy counted as 280 days.
    EXPECT_DOUBLE_EQ(row.fraction, 0.5);

    // A copy in which only the type differs, so that whatever changes in the row is due to the
    // type alone.
    ClinicalTimeline unknown = pregnancy;
    unknown.type = QStringLiteral("vaccination");
    row = TimelineRow::from(unknown, now, providers, calendar);
    EXPECT_EQ(row.symbol, QStringLiteral("questionmark.circle"));
    EXPECT_EQ(row.title, QStringLiteral("vaccination"));
    // With no provider for the type there is no progress to work out, so the row shows neither a
    // label nor a bar, even though it has a reference date.
    EXPECT_EQ(row.trailing, TimelineRow::Trailing::none);
    EXPECT_EQ(row.secondLine, TimelineRow::SecondLine::none);
}

TEST(PatientRailModelTest, SummariesCountRecordingsAndClaims)
{
    AttachmentsFixture fixture;
    auto rail = std::unique_ptr<PatientRailModel>(fixture.screens->makePatientRail(nullptr));
    new QAbstractItemModelTester(rail.get(), QAbstractItemModelTester::FailureReportingMode::Fatal, rail.get());
    EXPECT_EQ(rail->rowCount(), 0);
    EXPECT_TRUE(rail->recordingsSummary().startsWith(QStringLiteral("0 note")));
    EXPECT_FALSE(rail->recordingsSummary().contains(QStringLiteral("with transcript")));
    QSignalSpy claims(rail.get(), &PatientRailModel::claimCountChanged);
    rail->setClaimCount(1);
    rail->setClaimCount(1);
    // Setting the same count again must not signal, so two calls give one change.
    EXPECT_EQ(claims.size(), 1);
    EXPECT_TRUE(rail->claimsSummary().startsWith(QStringLiteral("1 claim")));
    rail->setClaimCount(-1); // the claims could not be read: no count is made up
    EXPECT_EQ(rail->claimsSummary(), QStringLiteral("Claims unavailable"));
}

} // namespace
} // namespace mivra
