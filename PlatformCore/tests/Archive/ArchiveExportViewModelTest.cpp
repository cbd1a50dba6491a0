/*
 * Drives the view model of the archive export through stub services: fixed code words, key,
 * inventory and clock, and an export that writes no file but notes its path and returns the
 * fixture's `result`. A test takes services(), replaces what it needs, builds a model, calls
 * load() and then acts as the user would. The inventory load and the export run off the test's
 * thread, so tests wait for the model to report them finished before they read what depends on
 * them. Numbers and lists follow the default locale, which tests that change it put back at the
 * end.
 */
#include "Archive/ArchiveExportViewModel.h"

#include "ArchiveTestSupport.h"
#include "Waiting.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLocale>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>

using namespace mivra;

namespace {

const QStringList code = QString(QStringLiteral("one two three four five six seven eight nine ten eleven twelve")).split(QLatin1Char(' '));

class ArchiveExportViewModelTest : public ::testing::Test
{
protected:
    // What the stub export returns. Tests fill it in before exportTo(), because the export reads
    // it on another thread; without a value it stands for a run that has no summary to show.
    std::optional<ArchiveExportSummary> result = ArchiveExportSummary{};
    // Atomic because the stub export counts from another thread than the one that checks it.
    std::atomic<int> exports = 0;
    // A plain string, written by the export's thread, so it is read after the model has reported
    // the export finished.
    QString writtenTo;

    // The stub export captures the fixture, so the services must not be used beyond the test. With
    // `exportMode` false no inventory loader is set, and that absence is what makes the model a
    // download instead of an export.
    ArchiveExportViewModel::Services services(bool exportMode = true)
    {
        ArchiveExportViewModel::Services s;
        s.currentCode = [] { return code; };
        // Gives back the same words, so a test that must see a replacement supplies a function
        // with different ones.
        s.regenerateCode = [] { return code; };
        s.keyForCode = [](const QStringList &) { return QByteArray(32, 'k'); };
        if (exportMode)
            s.loadInventory = [] {
                ArchiveExportInventory inventory;
                inventory.patientCount = 3;
                inventory.visitAttachments = {2, 2048};
                return inventory;
            };
        s.performExport = [this](const QString &path, const ArchiveExportScope &, const QByteArray &,
                                 const ArchiveExportViewModel::Progress &progress) {
            writtenTo = path;
            progress(0.5);
            ++exports;
            return result;
        };
        // 09:05 on 7 March 2025 in Santo Domingo (UTC-4).
        s.clock = [] { return QDateTime(QDate(2025, 3, 7), QTime(13, 5), QTimeZone::utc()); };
        return s;
    }
};

TEST_F(ArchiveExportViewModelTest, CodeIsHiddenUntilRevealedAndLeavesTheClipboard)
{
    ArchiveExportViewModel model(services());
    // A short delay in milliseconds keeps the wait for the clearing brief.
    model.setClipboardClearDelay(50);
    model.load();
    EXPECT_TRUE(model.codeReady());
    EXPECT_TRUE(model.visibleWords().isEmpty());
    model.revealCode();
    // Loading makes the code ready but shows no words; revealing and hiding change what is visible
    // without loading again.
    EXPECT_EQ(model.visibleWords(), code);
    model.hideCode();
    EXPECT_TRUE(model.visibleWords().isEmpty());

    QClipboard *clipboard = QGuiApplication::clipboard();
    model.copyCode();
    EXPECT_EQ(clipboard->text(), code.join(QLatin1Char(' ')));
    ASSERT_TRUE(test::waitUntil([&] { return clipboard->text().isEmpty(); }));

    // Something the doctor copied since stays.
    model.copyCode();
    // The clearing may remove the code alone, so it has to compare the clipboard with what was
    // copied before it empties it.
    clipboard->setText(QStringLiteral("other"));
    // The condition never holds, so this is a plain wait of 120 ms, well past the 50 ms after
    // which the code would have been cleared. Its result does not matter.
    test::waitUntil([] { return false; }, std::chrono::milliseconds(120));
    EXPECT_EQ(clipboard->text(), QStringLiteral("other"));
}

TEST_F(ArchiveExportViewModelTest, FileNameIsGregorianWhateverTheLocale)
{
    const QLocale previous;
    // This locale writes numbers with its own digits, so a date formatted through the default
    // locale would not give the expected name.
    QLocale::setDefault(QLocale(QLocale::Arabic, QLocale::Egypt));
    ArchiveExportViewModel model(services());
    model.load();
    EXPECT_EQ(model.defaultFileName(), QStringLiteral("mivra-encrypted-2025-03-07-0905.mivra"));
    model.setCustomScope(true);
    model.setIncludeVisitAttachments(false);
    // Read without waiting for the inventory: the "-partial" ending follows from the choice
    // whether or not the counts have arrived.
    EXPECT_EQ(model.defaultFileName(), QStringLiteral("mivra-encrypted-2025-03-07-0905-partial.mivra"));
    QLocale::setDefault(previous);
}

TEST_F(ArchiveExportViewModelTest, OutcomeCountsWhatWasWrittenAndWhatWasNot)
{
    result->patientsExported = 3;
    result->visitsExported = 1200;
    result->attachmentsExported = 7;
    result->insuranceInvoicesExported = 2;
    // A file name and a patient name are given on purpose, so that the check of the skipped files
    // below shows that neither reaches the text.
    result->attachmentsSkipped = {{QStringLiteral("scan.pdf"), QStringLiteral("Ana"), SkippedExportFile::Reason::missingOnDisk}};
    result->insuranceInvoicesSkipped = {{QStringLiteral("inv.jpg"), std::nullopt, SkippedExportFile::Reason::unreadable}};
    const test::ShownLanguage language(test::english);
    ASSERT_TRUE(language.installed);
    ArchiveExportViewModel model(services());
    model.load();
    EXPECT_TRUE(model.outcomeTitle().isEmpty());
    model.exportTo(QStringLiteral("file:///tmp/x.mivra"));
    EXPECT_TRUE(model.busy());
    model.exportTo(QStringLiteral("/tmp/y.mivra")); // one at a time
    ASSERT_TRUE(test::waitUntil([&] { return model.finished(); }));
    // The second call came while the first export was busy and is dropped, not queued: one run,
    // with the first path.
    EXPECT_EQ(exports, 1);
    EXPECT_EQ(writtenTo, QStringLiteral("/tmp/x.mivra"));
    EXPECT_EQ(model.outcomeTitle(), QStringLiteral("Export complete"));
    EXPECT_EQ(model.outcomeCounts(), QStringLiteral("Exported 3 patients, 1,200 visits, 7 attachments and 2 invoices."));
    // A full export leaves nothing out by choice and read every row.
    EXPECT_TRUE(model.outcomeLeftOut().isEmpty());
    EXPECT_TRUE(model.outcomeUnreadable().isEmpty());
    // Files that could not be read are counted; their names and patients stay off the sheet.
    EXPECT_EQ(model.outcomeSkippedFiles(), (QStringList{QStringLiteral("1 attachment could not be included."),
                                                        QStringLiteral("1 insurance invoice could not be included.")}));
}

// Each count of the outcome and the size in the summary as the doctor reads them in either
// language: one of a kind in the singular, sizes in one spelling wherever they show.
TEST_F(ArchiveExportViewModelTest, OutcomeAndSizeWordsInEachLanguage)
{
    // The four counts go into the result, and the three texts are what the model must make of
    // them. The size comes from the stub inventory, 2048 bytes, shown as 2.0 kB.
    const struct {
        const char *name;
        QLocale locale;
        qint64 patients, visits, attachments, invoices;
        QString counts;
        QString subtitleSize;
        QString detail;
    } cases[] = {
        {"English, one of each", test::english, 1, 1, 1, 1,
         QStringLiteral("Exported 1 patient, 1 visit, 1 attachment and 1 invoice."), QStringLiteral("About 2.0 kB."),
         QStringLiteral("everything on this computer · about 2.0 kB")},
        {"English, many and none", test::english, 2, 1200, 0, 3,
         QStringLiteral("Exported 2 patients, 1,200 visits, 0 attachments and 3 invoices."), QStringLiteral("About 2.0 kB."),
         QStringLiteral("everything on this computer · about 2.0 kB")},
        {"Spanish, one of each", test::spanish, 1, 1, 1, 1,
         QStringLiteral("Se exportaron 1 paciente, 1 consulta, 1 adjunto y 1 factura."), QStringLiteral("Aproximadamente 2.0 kB."),
         QStringLiteral("todo lo que hay en esta computadora · aproximadamente 2.0 kB")},
        {"Spanish, many and none", test::spanish, 2, 1200, 0, 3,
         QStringLiteral("Se exportaron 2 pacientes, 1,200 consultas, 0 adjuntos y 3 facturas."),
         QStringLiteral("Aproximadamente 2.0 kB."), QStringLiteral("todo lo que hay en esta computadora · aproximadamente 2.0 kB")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const test::ShownLanguage language(c.locale);
        ASSERT_TRUE(language.installed);
        result->patientsExported = c.patients;
        result->visitsExported = c.visits;
        result->attachmentsExported = c.attachments;
        result->insuranceInvoicesExported = c.invoices;
        ArchiveExportViewModel model(services());
        model.load();
        // The size is part of the inventory, so the texts below would lack it if they were read
        // earlier.
        ASSERT_TRUE(test::waitUntil([&] { return model.inventoryLoadFinished(); }));
        // Only the end is compared, because the subtitle starts with the names of the groups.
        EXPECT_TRUE(model.fullScopeSubtitle().endsWith(c.subtitleSize)) << model.fullScopeSubtitle().toStdString();
        EXPECT_EQ(model.summaryDetail(), c.detail);
        model.exportTo(QStringLiteral("/tmp/x.mivra"));
        ASSERT_TRUE(test::waitUntil([&] { return model.finished(); }));
        EXPECT_EQ(model.outcomeCounts(), c.counts);
    }
}

// One outcome to be worded: the stored counts of attachments and recordings, whether the
// recordings were included, the number of rows that could not be read, and the two expected texts,
// empty where nothing is to be said.
struct LeftOutCase {
    qint64 attachments;
    qint64 recordings;
    bool includeRecordings;
    qint64 recordsSkipped;
    const char *leftOut;
    const char *unreadable;
};

class ArchiveExportOutcomeTest : public ArchiveExportViewModelTest, public ::testing::WithParamInterface<LeftOutCase>
{
};

TEST_P(ArchiveExportOutcomeTest, NamesTheGroupsLeftOutAndTheUnreadableRows)
{
    const LeftOutCase c = GetParam();
    // The list follows the user's locale; the tests' default locale is C.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    ArchiveExportInventory inventory;
    inventory.patientCount = 1;
    inventory.visitAttachments = {c.attachments, std::nullopt};
    inventory.insuranceReports = {0, std::nullopt}; // empty: never "left out"
    inventory.recordingAudio = {c.recordings, std::nullopt};
    ArchiveExportScope scope = ArchiveExportScope::full();
    scope.includeVisitAttachments = false;
    scope.includeInsuranceReports = false;
    scope.includeRecordingAudio = c.includeRecordings;
    // The summary is built from this inventory and scope and travels in the export's result. The
    // model itself stays in full mode with the stub inventory, so the groups named must come from
    // the result and not from the model's own choices.
    result->contentGroups = ArchiveContentSummary(inventory, scope);
    result->recordsSkipped = c.recordsSkipped;
    ArchiveExportViewModel model(services());
    model.load();
    model.exportTo(QStringLiteral("/tmp/x.mivra"));
    ASSERT_TRUE(test::waitUntil([&] { return model.finished(); }));
    // Converted to std::string so that the contents are compared with the C string and a mismatch
    // prints readable text.
    EXPECT_EQ(model.outcomeLeftOut().toStdString(), c.leftOut);
    EXPECT_EQ(model.outcomeUnreadable().toStdString(), c.unreadable);
    QLocale::setDefault(previous);
}

// The first case leaves out two groups, which are joined by "and", and has no unreadable rows. In
// the second the recordings are included, so the attachments stand alone, and one unreadable row
// brings the second message.
INSTANTIATE_TEST_SUITE_P(
    Cases, ArchiveExportOutcomeTest,
    ::testing::Values(
        LeftOutCase{12, 3, false, 0, "Left out by your choice: Visit Attachments (12) and Recording Audio (3).", ""},
        LeftOutCase{1234, 3, true, 1, "Left out by your choice: Visit Attachments (1234).",
                    "1 record(s) couldn't be read and aren't in this export. Details are in the diagnostic logs."}));

TEST_F(ArchiveExportViewModelTest, DownloadHasNoScopeAndSaysComplete)
{
    // A download yields no summary, so the model has neither counts nor skipped files to report
    // and shows its own title.
    result.reset();
    ArchiveExportViewModel model(services(false));
    model.load();
    EXPECT_FALSE(model.exportMode());
    EXPECT_TRUE(model.summaryTitle().isEmpty());
    // Without an inventory loader there is no load that could finish; waiting for this flag in a
    // download would run into the timeout.
    EXPECT_FALSE(model.inventoryLoadFinished());
    model.exportTo(QStringLiteral("/tmp/z.mivra"));
    ASSERT_TRUE(test::waitUntil([&] { return model.finished(); }));
    EXPECT_EQ(model.outcomeTitle(), QStringLiteral("Download complete."));
    EXPECT_TRUE(model.outcomeCounts().isEmpty());
    EXPECT_TRUE(model.outcomeSkippedFiles().isEmpty());
}

// Replacing the code asks first; cancelling keeps it, a failure hides the code section, and no
// replacement happens while an export runs or after it finished.
TEST_F(ArchiveExportViewModelTest, ReplacingTheCodeAsksFirst)
{
    // Differs from the first code, so visible words and clipboard show which of the two the model
    // holds.
    const QStringList fresh = QString(QStringLiteral("a b c d e f g h i j k l")).split(QLatin1Char(' '));
    // Plain variables are enough here, because the code is replaced within confirmRegenerateCode()
    // itself, as the checks right after it rely on. The export runs on another thread, so its flag
    // is atomic.
    int regenerations = 0;
    bool regenerationFails = false;
    std::atomic<bool> exportMayEnd = false;
    ArchiveExportViewModel::Services s = services();
    s.regenerateCode = [&] {
        ++regenerations;
        if (regenerationFails)
            throw std::runtime_error("keychain");
        return fresh;
    };
    // Holds the export open until the test lets it end, so that the busy state can be examined
    // without a race.
    s.performExport = [&](const QString &, const ArchiveExportScope &, const QByteArray &, const ArchiveExportViewModel::Progress &) {
        while (!exportMayEnd)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        return std::optional<ArchiveExportSummary>(ArchiveExportSummary{});
    };
    ArchiveExportViewModel model(s);
    model.confirmRegenerateCode(); // not asked yet
    EXPECT_EQ(regenerations, 0);
    model.load();
    model.revealCode();

    model.requestRegenerateCode();
    EXPECT_TRUE(model.showRegenerateConfirm());
    model.cancelRegenerateCode();
    EXPECT_FALSE(model.showRegenerateConfirm());
    // Cancelling withdraws the request, so a confirmation that arrives afterwards has nothing to
    // act on.
    model.confirmRegenerateCode();
    EXPECT_EQ(regenerations, 0);
    EXPECT_EQ(model.visibleWords(), code);

    model.requestRegenerateCode();
    model.confirmRegenerateCode();
    EXPECT_EQ(regenerations, 1);
    EXPECT_FALSE(model.showRegenerateConfirm());
    // The words were revealed before the replacement and stay revealed, now showing the new code.
    EXPECT_EQ(model.visibleWords(), fresh);
    model.copyCode();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), fresh.join(QLatin1Char(' ')));

    model.exportTo(QStringLiteral("/tmp/r.mivra"));
    ASSERT_TRUE(model.busy());
    // Refused while busy: the running export already has its key from the present words, and a new
    // code would not open that archive.
    EXPECT_FALSE(model.canRegenerateCode());
    model.requestRegenerateCode();
    EXPECT_FALSE(model.showRegenerateConfirm());
    exportMayEnd = true;
    ASSERT_TRUE(test::waitUntil([&] { return model.finished(); }));
    // Still refused once finished, so the words on the sheet remain those of the file just
    // written.
    EXPECT_FALSE(model.canRegenerateCode());
    model.requestRegenerateCode();
    EXPECT_FALSE(model.showRegenerateConfirm());

    // A second model on the same services, so the counter carries on from the first one.
    ArchiveExportViewModel failing(s);
    failing.load();
    regenerationFails = true;
    failing.requestRegenerateCode();
    failing.confirmRegenerateCode();
    EXPECT_EQ(failing.codeLoadError(), QStringLiteral("Couldn't generate a new code. Try again."));
    EXPECT_FALSE(failing.codeReady());
    EXPECT_FALSE(failing.canRegenerateCode());
    failing.requestRegenerateCode();
    EXPECT_FALSE(failing.showRegenerateConfirm());
    // One successful replacement by the first model and one failed attempt here, counted before it
    // throws. The request after the failure is turned down and adds nothing.
    EXPECT_EQ(regenerations, 2);
}

// The counts beside each group: a placeholder while the inventory loads, "Count unavailable" once
// it failed (the code still shows and every group stays choosable), then the counts themselves.
TEST_F(ArchiveExportViewModelTest, GroupCountsFollowTheInventoryLoad)
{
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // Both flags are read by the loader on another thread. `mayAnswer` holds it back so that the
    // state before the answer can be checked.
    std::atomic<bool> mayAnswer = false;
    std::atomic<bool> fails = false;
    ArchiveExportViewModel::Services s = services();
    s.loadInventory = [&] {
        while (!mayAnswer)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        if (fails)
            throw std::runtime_error("database is locked");
        ArchiveExportInventory inventory;
        inventory.patientCount = 1234;
        inventory.visitCount = 5;
        inventory.visitAttachments = {1500, 2'500'000};
        inventory.insuranceReports = {4, std::nullopt};
        return inventory;
    };
    // Collects the text of the required group first, then those of the optional groups in their
    // order: visit attachments, insurance invoices, insurance reports, recording audio.
    const auto countTexts = [](const ArchiveExportViewModel &model) {
        QStringList texts{model.requiredCountText()};
        for (const QVariant &row : model.optionalGroups())
            texts.append(row.toMap().value(QStringLiteral("countText")).toString());
        return texts;
    };

    ArchiveExportViewModel model(s);
    model.load();
    // Five texts: one for the required group and one for each of the four optional ones.
    EXPECT_EQ(countTexts(model), QStringList(5, QStringLiteral("Calculating…")));
    mayAnswer = true;
    ASSERT_TRUE(test::waitUntil([&] { return model.inventoryLoadFinished(); }));
    // 2,500,000 bytes read as 2.5 MB, since units are powers of 1000. Reports have a count but no
    // size, so the number stands alone. Invoices and audio were left at their defaults and read as
    // none.
    EXPECT_EQ(countTexts(model), (QStringList{QStringLiteral("1,234 patients · 5 visits"), QStringLiteral("1,500 · 2.5 MB"),
                                             QStringLiteral("None on this computer"), QStringLiteral("4"),
                                             QStringLiteral("None on this computer")}));
    // Index 1 is the insurance invoices, an empty group here: its row can be neither chosen nor
    // shown as chosen.
    const QVariantMap invoices = model.optionalGroups().at(1).toMap();
    EXPECT_FALSE(invoices.value(QStringLiteral("enabled")).toBool());
    EXPECT_FALSE(invoices.value(QStringLiteral("checked")).toBool());
    // The subtitle of the full scope names all the groups, the empty ones included.
    EXPECT_EQ(model.fullScopeSubtitle(),
              QStringLiteral("Patients, Visits & Agenda; Visit Attachments; Insurance Invoices; Insurance Reports; and Recording Audio. About 2.5 MB."));

    // Both flags are set before load(), so the second load cannot answer early with the old
    // inventory. The model must drop its finished state at once and not keep it from the first
    // load.
    fails = true;
    mayAnswer = false;
    model.load();
    EXPECT_FALSE(model.inventoryLoadFinished());
    mayAnswer = true;
    ASSERT_TRUE(test::waitUntil([&] { return model.inventoryLoadFinished(); }));
    EXPECT_TRUE(model.codeReady());
    EXPECT_EQ(countTexts(model), QStringList(5, QStringLiteral("Count unavailable")));
    // An unknown count is not a zero: after a failed load no group may be treated as empty and
    // locked.
    for (const QVariant &row : model.optionalGroups())
        EXPECT_TRUE(row.toMap().value(QStringLiteral("enabled")).toBool());
    // The size is simply left out when it is not known.
    EXPECT_EQ(model.summaryDetail(), QStringLiteral("everything on this computer"));
    QLocale::setDefault(previous);
}

// What a custom scope writes and how the sheet words it: empty groups are never exported nor named
// as left out, and the invoice/report note appears when only one of the two travels.
TEST_F(ArchiveExportViewModelTest, CustomScopeSummaryAndNote)
{
    // The lists and numbers below are worded for US English, while the tests' default locale is C.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const QString invoiceNote = QStringLiteral(
        "Invoices will keep their sent and paid status, but won't be grouped under their reports in the restored copy.");
    const QString reportNote = QStringLiteral(
        "Reports will keep their totals and payment status, but their invoice lists will be empty in the restored copy.");
    // The toggles are what the user sets; `written` is the scope the export would get after the
    // mode and the empty groups are taken into account. Both list attachments, invoices, reports
    // and audio in that order.
    struct Case {
        const char *name;
        bool noInvoicesStored;
        bool custom;
        ArchiveExportScope toggles;
        ArchiveExportScope written;
        QString title;
        QString detail;
        QString note;
    };
    const ArchiveExportScope all = ArchiveExportScope::full();
    const Case cases[] = {
        {"full mode ignores the toggles", false, false, {false, false, false, false}, all, QStringLiteral("Full backup"),
         QStringLiteral("everything on this computer · about 3.1 kB"), {}},
        {"custom with everything on", false, true, all, all, QStringLiteral("Full backup"),
         QStringLiteral("everything on this computer · about 3.1 kB"), {}},
        {"attachments and audio left out", false, true, {false, true, true, false}, {false, true, true, false},
         QStringLiteral("Partial backup"), QStringLiteral("leaves out Visit Attachments and Recording Audio · about 1.0 kB"), {}},
        {"reports left out", false, true, {true, true, false, true}, {true, true, false, true}, QStringLiteral("Partial backup"),
         QStringLiteral("leaves out Insurance Reports · about 3.1 kB"), invoiceNote},
        {"invoices left out", false, true, {true, false, true, true}, {true, false, true, true}, QStringLiteral("Partial backup"),
         QStringLiteral("leaves out Insurance Invoices · about 2.1 kB"), reportNote},
        {"no invoices stored: not exported, not named, report note", true, true, all, {true, false, true, true},
         QStringLiteral("Full backup"), QStringLiteral("everything on this computer · about 2.1 kB"), reportNote},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ArchiveExportViewModel::Services s = services();
        // The sizes add up to 2048 + 1000 + 100 = 3148 bytes, shown as 3.1 kB. Without attachments
        // and audio 1000 remain, 1.0 kB; without invoices 2148, 2.1 kB. Reports carry no size, so
        // leaving them out keeps 3.1 kB.
        s.loadInventory = [noInvoices = c.noInvoicesStored] {
            ArchiveExportInventory inventory;
            inventory.patientCount = 2;
            inventory.visitAttachments = {2, 2048};
            inventory.insuranceInvoices = {noInvoices ? 0 : 1, noInvoices ? 0 : 1000};
            inventory.insuranceReports = {1, std::nullopt};
            inventory.recordingAudio = {1, 100};
            return inventory;
        };
        ArchiveExportViewModel model(s);
        model.load();
        ASSERT_TRUE(test::waitUntil([&] { return model.inventoryLoadFinished(); }));
        model.setCustomScope(c.custom);
        // The toggles are set in full mode as well, to show that they do not affect the scope
        // there.
        model.setIncludeVisitAttachments(c.toggles.includeVisitAttachments);
        model.setIncludeInsuranceInvoices(c.toggles.includeInsuranceInvoices);
        model.setIncludeInsuranceReports(c.toggles.includeInsuranceReports);
        model.setIncludeRecordingAudio(c.toggles.includeRecordingAudio);
        // An empty group is dropped from the scope even when its toggle is on, yet the title still
        // says full backup, because nothing stored is being left out.
        EXPECT_EQ(model.effectiveScope(), c.written);
        EXPECT_EQ(model.summaryTitle(), c.title);
        EXPECT_EQ(model.summaryDetail(), c.detail);
        EXPECT_EQ(model.consequenceNote(), c.note);
    }

    // An empty group's checkbox cannot be switched; the toggles survive a trip back to full.
    ArchiveExportViewModel::Services s = services();
    ArchiveExportViewModel model(s);
    model.load();
    ASSERT_TRUE(test::waitUntil([&] { return model.inventoryLoadFinished(); }));
    model.setCustomScope(true);
    model.setGroupIncluded(int(ArchiveContentGroup::insuranceInvoices), false);
    // The refused switch leaves the stored toggle on, although the effective scope would not
    // include the empty group.
    EXPECT_TRUE(model.includeInsuranceInvoices());
    model.setGroupIncluded(int(ArchiveContentGroup::visitAttachments), false);
    model.setCustomScope(false);
    model.setCustomScope(true);
    EXPECT_FALSE(model.effectiveScope().includeVisitAttachments);
    QLocale::setDefault(previous);
}

} // namespace

// Whatever fails, the doctor reads one message, never the error's own text; the next press starts afresh.
TEST_F(ArchiveExportViewModelTest, EveryFailureSaysTheSameAndTheNextPressClearsIt)
{
    const QString message = QStringLiteral("Something went wrong creating the export. Try again.");
    // The two stages at which an export can fail: turning the words into a key, and the export run
    // itself.
    for (const bool keyFails : {true, false}) {
        SCOPED_TRACE(keyFails ? "key derivation" : "export run");
        // The counter belongs to the fixture and would otherwise carry the first pass's successful
        // export into the second.
        exports = 0;
        bool fail = true;
        ArchiveExportViewModel::Services s = services();
        // Copied before the service is replaced, and captured by value: a function that went
        // through `s` would end up calling itself.
        const auto derive = s.keyForCode;
        s.keyForCode = [&, derive](const QStringList &words) {
            if (keyFails && fail)
                throw std::runtime_error("words do not decode");
            return derive(words);
        };
        const auto perform = s.performExport;
        s.performExport = [&, perform](const QString &path, const ArchiveExportScope &scope, const QByteArray &key,
                                       const ArchiveExportViewModel::Progress &progress) {
            // The error's text contains a path with a name in it, so the exact comparison below
            // also proves that none of it is shown.
            if (!keyFails && fail)
                throw std::runtime_error("cannot write /home/doctor/María Pérez.mivra");
            return perform(path, scope, key, progress);
        };
        ArchiveExportViewModel model(s);
        model.load();
        model.exportTo(QStringLiteral("/tmp/x.mivra"));
        ASSERT_TRUE(test::waitUntil([&] { return !model.exportError().isEmpty(); }));
        EXPECT_EQ(model.exportError(), message);
        EXPECT_FALSE(model.busy());
        // A failure ends the busy state without counting as finished, which is what leaves the
        // next press possible.
        EXPECT_FALSE(model.finished());
        // In both cases the error is thrown before the stub export is reached.
        EXPECT_EQ(exports, 0);

        fail = false;
        model.exportTo(QStringLiteral("/tmp/x.mivra"));
        // The message goes as soon as the new attempt starts, not when it succeeds.
        EXPECT_TRUE(model.exportError().isEmpty());
        ASSERT_TRUE(test::waitUntil([&] { return model.finished(); }));
        EXPECT_EQ(exports, 1);
    }
}

// The code is also the key the practice's devices sync with: while sync is on it is not replaced,
// and the sheet says why.
TEST_F(ArchiveExportViewModelTest, TheCodeIsNotReplacedWhileSyncUsesIt)
{
    bool syncOn = true;
    int regenerations = 0;
    ArchiveExportViewModel::Services s = services();
    // The plain services leave this question unset, and replacing is then allowed, as the other
    // tests rely on.
    s.codeIsSyncKey = [&] { return syncOn; };
    s.regenerateCode = [&] {
        ++regenerations;
        return code;
    };
    ArchiveExportViewModel model(s);
    model.load();
    EXPECT_FALSE(model.canRegenerateCode());
    EXPECT_FALSE(model.regenerateRefusal().isEmpty());
    model.requestRegenerateCode();
    EXPECT_FALSE(model.showRegenerateConfirm());
    // With the request refused nothing is pending, so a confirmation on its own must not get round
    // the refusal.
    model.confirmRegenerateCode();
    EXPECT_EQ(regenerations, 0);

    // Sync is switched off without another load(), so the model has to ask the service each time
    // instead of keeping the answer it got when loading.
    syncOn = false;
    EXPECT_TRUE(model.canRegenerateCode());
    EXPECT_TRUE(model.regenerateRefusal().isEmpty());
    model.requestRegenerateCode();
    model.confirmRegenerateCode();
    EXPECT_EQ(regenerations, 1);
}
