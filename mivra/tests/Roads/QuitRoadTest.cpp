// Quitting in the middle of the doctor's work, each way the application can be ended: the window's
// close button, the Quit command and SIGTERM (logout, shutdown). The words typed into a visit's
// notes an instant before are stored, with the rest of the notes, once the application has ended;
// so is a claim form saved an instant before, whole, with its PDF, a signature drawn an instant
// before in the settings, and a reminder created an instant before. An archive import running at
// the quit is stopped and undone before the application ends, and the next start says so. The Quit
// key quits over an open sheet too.
#include "MariaVisit.h"
#include "NewReminder.h"
#include "PracticeProfile.h"
#include "RoadHarness.h"

#include "Archive/ArchiveExportScope.h"
#include "Archive/ArchiveExportService.h"
#include "Archive/ArchiveImportError.h"
#include "Archive/ArchiveImportService.h"
#include "Container/MivraContainer.h"
#include "Crypto/ExportCodeService.h"
#include "Crypto/KeychainExportCodeStorage.h"
#include "Crypto/MasterKey.h"
#include "Repositories/PatientBatchWriterSQLite.h"
#include "Repositories/PatientRepository.h"
#include "RoadScheme.h"
#include "Domain/RichText.h"
#include "Files/FileStorageManager.h"
#include "Repositories/ClinicalTimelineRepository.h"
#include "Repositories/InsuranceInvoiceRepository.h"
#include "Repositories/ProviderProfileRepository.h"
#include "Repositories/VisitRepository.h"
#include "Shell/AppWindows.h"
#include "Shell/QuitController.h"
#include "Shell/SystemQuitRequests.h"
#include "TestSupport/FixturePractice.h"

#include <QDir>
#include <QDirIterator>
#include <QGuiApplication>
#include <QScopeGuard>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

#include <condition_variable>
#include <csignal>
#include <mutex>
#include <stop_token>

namespace mivra::test {
namespace {

enum class QuitWay { closeWindow, quitCommand, sigterm };

class QuitRoadTest : public ::testing::TestWithParam<QuitWay>
{
};

TEST_P(QuitRoadTest, NotesTypedAnInstantBeforeAreStored)
{
    Road road;
    // As the application's quit does before its event loop ends.
    road.onQuit([] {
        for (QWindow *window : QGuiApplication::topLevelWindows()) {
            if (window->handle())
                window->close();
        }
    });
    const SystemQuitRequests systemQuit(road.quitController());

    ASSERT_TRUE(road.openRecordOf(road.practice().maria.name));
    const QString headache = QStringLiteral("cefalea de tres días");
    std::optional<Visit> found;
    for (const Visit &visit : road.practice().visitsNewestFirst) {
        if (visit.richNotes.plainText().contains(headache))
            found = visit;
    }
    ASSERT_TRUE(found);
    const Visit visit = *found;
    QQuickItem *card = nullptr;
    ASSERT_TRUE(road.waitUntil([&] {
        return (card = road.itemWhere([&](const QQuickItem *item) {
                    return item->property("notesPreview").toString().contains(headache);
                })) != nullptr;
    }));
    road.click(card);
    QQuickItem *notes = road.waitForItem(QStringLiteral("notesEditor"));
    ASSERT_NE(notes, nullptr);
    road.click(notes);
    road.key(Qt::Key_End, Qt::ControlModifier);
    road.type(QStringLiteral(" Ultima palabra"));

    switch (GetParam()) {
    case QuitWay::closeWindow:
        road.window().close();
        // What the platform reports from its event loop, which a road does not run.
        Q_EMIT qGuiApp->lastWindowClosed();
        break;
    case QuitWay::quitCommand:
        road.windows().quit();
        break;
    case QuitWay::sigterm:
        ::raise(SIGTERM);
        break;
    }
    ASSERT_TRUE(road.waitUntil([&] { return road.quitController().isQuitting(); })) << "the application never quit";
    road.endLikeTheApplication();

    const std::optional<Visit> stored = road.container().visitRepository().resolve()->fetch(visit.id);
    ASSERT_TRUE(stored);
    const QString text = stored->richNotes.plainText();
    EXPECT_TRUE(text.startsWith(visit.richNotes.plainText())) << text.toStdString();
    EXPECT_TRUE(text.endsWith(u" Ultima palabra")) << "the last words were lost: " << text.toStdString();
}

// The Quit key quits over the record, and over a sheet open on it, whose modal layer holds back
// the window's own shortcuts.
class QuitKeyRoadTest : public ::testing::TestWithParam<bool>
{
};

TEST_P(QuitKeyRoadTest, TheQuitKeyQuits)
{
    const bool overASheet = GetParam();
    Road road;
    ASSERT_TRUE(road.openRecordOf(road.practice().maria.name));
    if (overASheet) {
        ASSERT_TRUE(road.clickText(Road::text("PatientHeader", "Reminder")));
        ASSERT_NE(road.waitForItem(QStringLiteral("reminderReason")), nullptr) << "the new reminder sheet never opened";
    }
    road.key(Qt::Key_Q, Qt::ControlModifier);
    EXPECT_TRUE(road.waitUntil([&] { return road.quitController().isQuitting(); }))
        << "Ctrl+Q did not quit" << (overASheet ? " over the reminder sheet" : "");
    road.endLikeTheApplication();
}

INSTANTIATE_TEST_SUITE_P(Over, QuitKeyRoadTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool> &info) {
                             return std::string(info.param ? "ASheet" : "TheRecord");
                         });

// "Save claim" pressed, then Quit at once, while the claim's PDF is still being drawn.
TEST(QuitRoadTest, AClaimFormSavedAnInstantBeforeIsStoredWhole)
{
    Road road;
    addProviderProfile(road);
    ASSERT_NE(openMariasHeadacheVisit(road), nullptr);
    ASSERT_TRUE(road.clickText(Road::text("VisitEditorScreen", "Generate claim")));
    ASSERT_NE(road.waitForItem(QStringLiteral("claimEditor")), nullptr);
    ASSERT_TRUE(road.clickText(Road::text("GenerateClaimView", "Save claim")));
    road.windows().quit();
    road.endLikeTheApplication();

    QList<InsuranceInvoice> claims;
    for (const InsuranceInvoice &invoice : road.container().insuranceInvoiceRepository().resolve()->fetchAll()) {
        if (invoice.formDataJSON)
            claims.append(invoice);
    }
    ASSERT_EQ(claims.size(), 1) << "the claim saved before the quit was dropped";
    const std::shared_ptr<FileStorageManager> files = road.container().fileStorageManager().resolve();
    EXPECT_TRUE(files->decryptedInsuranceInvoiceData(claims.first().storagePath).startsWith("%PDF"));
}

// A signature drawn and taken, then Quit at once, before the profile's save has waited its pause.
TEST(QuitRoadTest, ASignatureDrawnAnInstantBeforeIsStored)
{
    Road road;
    addProviderProfile(road);
    ASSERT_TRUE(road.clickText(Road::text("SidebarView", "Settings")));
    road.click(road.waitForItem(QStringLiteral("railRow:signature")));
    road.click(road.waitForItem(QStringLiteral("drawSignature")));
    QQuickItem *pad = road.waitForItem(QStringLiteral("signaturePad"));
    ASSERT_NE(pad, nullptr) << "the drawing sheet never opened";
    const auto at = [&](qreal x, qreal y) { return pad->mapToScene(QPointF(pad->width() * x, pad->height() * y)).toPoint(); };
    QTest::mousePress(&road.window(), Qt::LeftButton, Qt::NoModifier, at(0.2, 0.5));
    QTest::mouseMove(&road.window(), at(0.5, 0.3));
    QTest::mouseRelease(&road.window(), Qt::LeftButton, Qt::NoModifier, at(0.8, 0.6));
    ASSERT_TRUE(road.waitUntil([&] { return !pad->property("isEmpty").toBool(); }));
    road.key(Qt::Key_Return);
    ASSERT_TRUE(road.waitUntil([&] { return road.item(QStringLiteral("removeSignature")) != nullptr; }))
        << "the drawn signature never showed";
    road.windows().quit();
    road.endLikeTheApplication();

    const std::optional<ProviderProfile> stored = road.container().providerProfileRepository().resolve()->fetch();
    ASSERT_TRUE(stored);
    EXPECT_FALSE(stored->signatureImageData.value_or(QByteArray()).isEmpty()) << "the signature drawn before the quit was lost";
    EXPECT_EQ(stored->doctorName, QStringLiteral("Dra. Carmen Almonte"));
}

// "Create" pressed in the new reminder sheet, then Quit at once.
TEST(QuitRoadTest, AReminderCreatedAnInstantBeforeIsStored)
{
    Road road;
    const Patient &maria = road.practice().maria;
    ASSERT_TRUE(createReminder(road, maria, QStringLiteral("Llamar con resultados")));
    road.windows().quit();
    road.endLikeTheApplication();

    const QList<ClinicalTimeline> stored = road.container().clinicalTimelineRepository().resolve()->fetchByPatientId(maria.id);
    ASSERT_EQ(stored.size(), 1) << "the reminder created before the quit was lost";
}

// Holds the import's first patient write until the test lets it go on.
class ImportGate
{
public:
    void arrive()
    {
        std::unique_lock lock(m_mutex);
        m_arrived = true;
        m_changed.wait(lock, [this] { return m_open; });
    }
    bool hasArrived()
    {
        const std::lock_guard lock(m_mutex);
        return m_arrived;
    }
    void open()
    {
        const std::lock_guard lock(m_mutex);
        m_open = true;
        m_changed.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_arrived = false;
    bool m_open = false;
};

// The application's batch writer, whose import transactions wait at the gate before each patient.
class GatedBatchWriter : public PatientBatchWriter
{
public:
    GatedBatchWriter(std::shared_ptr<PatientBatchWriter> writer, std::shared_ptr<ImportGate> gate)
        : m_writer(std::move(writer))
        , m_gate(std::move(gate))
    {
    }
    void write(const PatientImportBatch &batch) override { m_writer->write(batch); }
    void writePractice(const PracticeImportBatch &batch) override { m_writer->writePractice(batch); }
    void inOneTransaction(const std::function<void(Transaction &)> &body) override
    {
        m_writer->inOneTransaction([&](Transaction &transaction) {
            struct Gated : Transaction {
                Transaction &inner;
                ImportGate &gate;
                Gated(Transaction &t, ImportGate &g)
                    : inner(t)
                    , gate(g)
                {
                }
                void write(const PatientImportBatch &batch) override
                {
                    gate.arrive();
                    inner.write(batch);
                }
                void writePractice(const PracticeImportBatch &batch) override { inner.writePractice(batch); }
            } gated(transaction, *m_gate);
            body(gated);
        });
    }

private:
    std::shared_ptr<PatientBatchWriter> m_writer;
    std::shared_ptr<ImportGate> m_gate;
};

// The practice exported under this device's export code: the archive and the code's words.
std::pair<QString, QStringList> exportThePractice(MivraContainer &container, const QString &folder)
{
    KeychainExportCodeStorage codes;
    const QStringList words = ExportCodeService::currentCode(codes);
    const QString archive = QDir(folder).filePath(QStringLiteral("practice.mivra"));
    container.archiveExportService().resolve()->exportArchive(archive, ArchiveExportScope::full(), MasterKey::derive(words));
    return {archive, words};
}

// Every file the store keeps for attachments, recordings and invoices.
QStringList storedFiles(MivraContainer &container)
{
    const std::shared_ptr<FileStorageManager> store = container.fileStorageManager().resolve();
    QStringList files;
    for (const QString &root : {store->attachmentsDirectory(), store->insuranceInvoicesDirectory()}) {
        QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            files.append(it.next());
    }
    files.sort();
    return files;
}

// The shown item with this text inside the item named `container`.
QQuickItem *textIn(Road &road, const QString &container, const QString &text)
{
    return road.itemWhere([&](const QQuickItem *item) {
        if (item->property("text").toString() != text)
            return false;
        for (const QQuickItem *up = item->parentItem(); up; up = up->parentItem()) {
            if (up->objectName() == container)
                return true;
        }
        return false;
    });
}

// Quit pressed while an archive is being imported: the application waits for the import to stop,
// ends with the practice as it was before the import (no patient and no file of the archive),
// and its next start will tell the doctor that the import did not finish.
TEST(QuitRoadTest, AnArchiveImportIsStoppedAndUndoneBeforeTheQuit)
{
    const auto gate = std::make_shared<ImportGate>();
    Road road({QStringLiteral("en"), Theme::Light, Road::WindowSize::standard, [gate](MivraContainer &container) {
                   container.patientBatchWriter().replace([&container, gate] {
                       return std::make_shared<GatedBatchWriter>(
                           std::make_shared<PatientBatchWriterSQLite>(container.database().resolve()), gate);
                   });
               }});
    // Whatever the test's end, the import is let go before the road's end waits for it.
    const auto openAtTheEnd = qScopeGuard([gate] { gate->open(); });
    bool ended = false;
    road.onQuit([&ended] {
        ended = true;
        for (QWindow *window : QGuiApplication::topLevelWindows()) {
            if (window->handle())
                window->close();
        }
    });
    const auto [archive, words] = exportThePractice(road.container(), road.home());
    const qsizetype patients = road.container().patientRepository().resolve()->fetchAll().size();
    const QStringList files = storedFiles(road.container());

    ASSERT_TRUE(road.clickText(Road::text("SidebarView", "Settings")));
    QQuickItem *section = road.waitForItem(QStringLiteral("railRow:backupRecovery"));
    ASSERT_NE(section, nullptr);
    road.click(section);
    road.click(textIn(road, QStringLiteral("archiveRow"), Road::text("AppSettingsView", "Import…")));
    QObject *openDialog = road.waitForFileDialog();
    ASSERT_NE(openDialog, nullptr) << "the open dialog never opened";
    openDialog->setProperty("currentFolder", QUrl::fromLocalFile(road.home()));
    ASSERT_TRUE(road.clickText(QFileInfo(archive).fileName()));
    road.key(Qt::Key_Return);
    QQuickItem *confirm = road.waitForItem(QStringLiteral("confirmImportButton"));
    ASSERT_NE(confirm, nullptr) << "the import was never confirmed";
    road.click(confirm);
    QQuickItem *codeField = road.waitForItem(QStringLiteral("importCodeField"));
    ASSERT_NE(codeField, nullptr) << "no export code was asked";
    ASSERT_TRUE(road.waitUntil([&] { return codeField->hasActiveFocus(); }));
    road.type(words.join(u' '));
    road.key(Qt::Key_Return);
    ASSERT_TRUE(road.waitUntil([&] { return gate->hasArrived(); })) << "the import never began writing";

    road.windows().quit();
    EXPECT_TRUE(road.quitController().isQuitting());
    EXPECT_FALSE(ended) << "the application quit with the import still running";
    gate->open();
    ASSERT_TRUE(road.waitUntil([&] { return ended; })) << "the quit never came";
    road.endLikeTheApplication();

    EXPECT_EQ(road.container().patientRepository().resolve()->fetchAll().size(), patients)
        << "the archive's patients were kept after the quit";
    EXPECT_EQ(storedFiles(road.container()).join(u'\n').toStdString(), files.join(u'\n').toStdString())
        << "the archive's files were kept after the quit";
    EXPECT_TRUE(ArchiveImportService::purgeLeftovers(*road.container().fileStorageManager().resolve()))
        << "the next start would not know that the import did not finish";
}

class UnfinishedImportRoadTest : public ::testing::TestWithParam<Scheme>
{
};

// The last run quit in the middle of an import: the main window says so once, and the doctor
// dismisses it.
TEST_P(UnfinishedImportRoadTest, TheNextStartTellsTheDoctor)
{
    const Scheme scheme = GetParam();
    Road road({QString::fromLatin1(scheme.language), scheme.appearance, scheme.size, [](MivraContainer &container) {
                   const auto [archive, words] = exportThePractice(container, QDir::homePath());
                   std::stop_source quitting;
                   quitting.request_stop();
                   EXPECT_THROW(container.archiveImportService().resolve()->importArchive(
                                    archive, MasterKey::derive(words), {}, quitting.get_token()),
                                ArchiveImportError);
               }});
    QObject *alert = road.waitForSurface(QStringLiteral("unfinishedImportAlert"));
    ASSERT_NE(alert, nullptr) << "the doctor was not told";
    EXPECT_NE(road.itemWithText(Road::text("Mivra", "The archive import did not finish because Mivra closed while it ran. Nothing from the archive was kept: import it again.")), nullptr);
    road.shoot(QStringLiteral("unfinished-import-alert"));
    ASSERT_TRUE(road.clickText(Road::text("MainWindow", "OK")));
    EXPECT_TRUE(road.waitUntil([&] { return road.item(QStringLiteral("unfinishedImportAlert")) == nullptr; }));
    EXPECT_TRUE(road.windows().unfinishedImportNotice().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Schemes, UnfinishedImportRoadTest, ::testing::ValuesIn(everyScheme()), schemeName);

INSTANTIATE_TEST_SUITE_P(Ways, QuitRoadTest,
                         ::testing::Values(QuitWay::closeWindow, QuitWay::quitCommand, QuitWay::sigterm),
                         [](const ::testing::TestParamInfo<QuitWay> &info) {
                             switch (info.param) {
                             case QuitWay::closeWindow:
                                 return "CloseWindow";
                             case QuitWay::quitCommand:
                                 return "QuitCommand";
                             case QuitWay::sigterm:
                                 return "Sigterm";
                             }
                             return "";
                         });

} // namespace
} // namespace mivra::test
