#include "Archive/ArchiveExportViewModel.h"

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
    std::optional<ArchiveExportSummary> result = ArchiveExportSummary{};
    std::atomic<int> exports = 0;
    QString writtenTo;

    ArchiveExportViewModel::Services services(bool exportMode = true)
    {
        ArchiveExportViewModel::Services s;
        s.currentCode = [] { return code; };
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
    model.setClipboardClearDelay(50);
    model.load();
    EXPECT_TRUE(model.codeReady());
    EXPECT_TRUE(model.visibleWords().isEmpty());
    model.revealCode();
    EXPECT_EQ(model.visibleWords(), code);
    model.hideCode();
    EXPECT_TRUE(model.visibleWords().isEmpty());

    QClipboard *clipboard = QGuiApplication::clipboard();
    model.copyCode();
    EXPECT_EQ(clipboard->text(), code.join(QLatin1Char(' ')));
    ASSERT_TRUE(test::waitUntil([&] { return clipboard->text().isEmpty(); }));

    // Something the doctor copied since stays.
    model.copyCode();
    clipboard->setText(QStringLiteral("other"));
    test::waitUntil([] { return false; }, std::chrono::milliseconds(120));
    EXPECT_EQ(clipboard->text(), QStringLiteral("other"));
}

TEST_F(ArchiveExportViewModelTest, FileNameIsGregorianWhateverTheLocale)
{
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::Arabic, QLocale::Egypt));
    ArchiveExportViewModel model(services());
    model.load();
    EXPECT_EQ(model.defaultFileName(), QStringLiteral("mivra-encrypted-2025-03-07-0905.mivra"));
    model.setCustomScope(true);
    model.setIncludeRecordingAudio(false);
    EXPECT_EQ(model.defaultFileName(), QStringLiteral("mivra-encrypted-2025-03-07-0905-partial.mivra"));
    QLocale::setDefault(previous);
}

TEST_F(ArchiveExportViewModelTest, OutcomeSaysWhatWasLeftOut)
{
    result->patientsExported = 3;
    result->attachmentsSkipped = {{QStringLiteral("scan.pdf"), QStringLiteral("Ana"), SkippedExportFile::Reason::missingOnDisk}};
    result->insuranceInvoicesSkipped = {{QStringLiteral("inv.jpg"), std::nullopt, SkippedExportFile::Reason::unreadable}};
    ArchiveExportViewModel model(services());
    model.load();
    model.exportTo(QStringLiteral("file:///tmp/x.mivra"));
    EXPECT_TRUE(model.busy());
    model.exportTo(QStringLiteral("/tmp/y.mivra")); // one at a time
    ASSERT_TRUE(test::waitUntil([&] { return model.finished(); }));
    EXPECT_EQ(exports, 1);
    EXPECT_EQ(writtenTo, QStringLiteral("/tmp/x.mivra"));
    const QStringList lines = model.outcomeLines();
    EXPECT_TRUE(lines.contains(QStringLiteral("1 attachment(s) could not be included."))) << lines.join(u'|').toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("1 insurance invoice(s) could not be included.")));
    EXPECT_TRUE(lines.contains(QStringLiteral("Ana: scan.pdf")));
}

TEST_F(ArchiveExportViewModelTest, DownloadHasNoScopeAndSaysComplete)
{
    result.reset();
    ArchiveExportViewModel model(services(false));
    model.load();
    EXPECT_FALSE(model.exportMode());
    EXPECT_TRUE(model.scopeSummary().isEmpty());
    model.exportTo(QStringLiteral("/tmp/z.mivra"));
    ASSERT_TRUE(test::waitUntil([&] { return model.finished(); }));
    EXPECT_EQ(model.outcomeLines(), QStringList{QStringLiteral("Download complete.")});
}

// Replacing the code asks first; cancelling keeps it, a failure hides the code section, and no
// replacement happens while an export runs or after it finished.
TEST_F(ArchiveExportViewModelTest, ReplacingTheCodeAsksFirst)
{
    const QStringList fresh = QString(QStringLiteral("a b c d e f g h i j k l")).split(QLatin1Char(' '));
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
    model.confirmRegenerateCode();
    EXPECT_EQ(regenerations, 0);
    EXPECT_EQ(model.visibleWords(), code);

    model.requestRegenerateCode();
    model.confirmRegenerateCode();
    EXPECT_EQ(regenerations, 1);
    EXPECT_FALSE(model.showRegenerateConfirm());
    EXPECT_EQ(model.visibleWords(), fresh);
    model.copyCode();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), fresh.join(QLatin1Char(' ')));

    model.exportTo(QStringLiteral("/tmp/r.mivra"));
    ASSERT_TRUE(model.busy());
    EXPECT_FALSE(model.canRegenerateCode());
    model.requestRegenerateCode();
    EXPECT_FALSE(model.showRegenerateConfirm());
    exportMayEnd = true;
    ASSERT_TRUE(test::waitUntil([&] { return model.finished(); }));
    EXPECT_FALSE(model.canRegenerateCode());
    model.requestRegenerateCode();
    EXPECT_FALSE(model.showRegenerateConfirm());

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
    EXPECT_EQ(regenerations, 2);
}

} // namespace
