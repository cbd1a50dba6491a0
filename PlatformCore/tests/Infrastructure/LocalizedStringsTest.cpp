/*
 * Covers texts that carry numbers or names: PrintfFormat::fill, which puts arguments into
 * printf-style placeholders, and the LocalizedStrings functions that build finished sentences.
 * Some counts get their singular or plural with no catalogue installed, while other texts need the
 * forms of a catalogue, so those tests install English or Spanish first. The catalogue is shared
 * by the whole process, and each test that installs one removes it before it ends.
 */
#include "Infrastructure/LocalizedStrings.h"
#include "Infrastructure/PrintfFormat.h"
#include "Infrastructure/TranslationCatalogue.h"

#include <QCoreApplication>

#include "QtPrinters.h"

#include <gtest/gtest.h>

using namespace mivra;

namespace {

// Describes one call of fill: the format, its arguments in order and the result. The rows below
// pass QString for %@ and qint64 for %lld.
struct FillCase {
    const char *format;
    std::vector<PrintfFormat::Argument> arguments;
    const char *expected;
};

void PrintTo(const FillCase &c, std::ostream *os)
{
    *os << c.expected;
}

class PrintfFormatTest : public ::testing::TestWithParam<FillCase>
{
};

TEST_P(PrintfFormatTest, FillsPlaceholders)
{
    const FillCase &c = GetParam();
    // Both texts are decoded as UTF-8, since some rows hold characters beyond ASCII, such as the
    // bullet.
    EXPECT_EQ(PrintfFormat::fill(QString::fromUtf8(c.format), c.arguments), QString::fromUtf8(c.expected));
}

// In "%2$lld de %1$@" the number picks the argument, so X and 7 give "7 de X". With no arguments
// at all, %d and a lone percent sign stay in the text, while %@ turns into nothing.
INSTANTIATE_TEST_SUITE_P(
    Formats, PrintfFormatTest,
    ::testing::Values(
        FillCase{"Open visit for %@", {QStringLiteral("Ana")}, "Open visit for Ana"},
        FillCase{"%lld visits", {qint64(-3)}, "-3 visits"},
        FillCase{"%lld", {qint64(1234567)}, "1234567"},  // no grouping: printf without a locale
        FillCase{"Last visit: %@ • %lld previous visits", {QStringLiteral("Today"), qint64(4)},
                 "Last visit: Today • 4 previous visits"},
        // Positional arguments may be reordered by a translation.
        FillCase{"%2$lld de %1$@", {QStringLiteral("X"), qint64(7)}, "7 de X"},
        FillCase{"100%% %@", {QStringLiteral("listo")}, "100% listo"},
        // A placeholder text is inserted as is: it is never read as a format itself.
        FillCase{"Seen %@", {QStringLiteral("%lld %@")}, "Seen %lld %@"},
        FillCase{"%d and %", {}, "%d and %"},
        FillCase{"missing %@.", {}, "missing ."}));

// No catalogue is installed here. The count is compared with one, sign included, so 0 and -1 both
// take the plural.
TEST(LocalizedStringsTest, SingularOnlyForACountOfExactlyOne)
{
    EXPECT_EQ(LocalizedStrings::visitCount(1), QStringLiteral("1 visit"));
    EXPECT_EQ(LocalizedStrings::visitCount(0), QStringLiteral("0 visits"));
    EXPECT_EQ(LocalizedStrings::visitCount(2), QStringLiteral("2 visits"));
    EXPECT_EQ(LocalizedStrings::visitCount(-1), QStringLiteral("-1 visits"));
    EXPECT_EQ(LocalizedStrings::claimsNeedReview(1), QStringLiteral("1 claim needs review"));
    EXPECT_EQ(LocalizedStrings::claimsNeedReview(5), QStringLiteral("5 claims need review"));
    EXPECT_EQ(LocalizedStrings::dueInDays(1), QStringLiteral("In 1 day"));
    EXPECT_EQ(LocalizedStrings::dueInDays(3), QStringLiteral("In 3 days"));
    EXPECT_EQ(LocalizedStrings::daysOverdue(1), QStringLiteral("1 day overdue"));
    EXPECT_EQ(LocalizedStrings::daysOverdue(12), QStringLiteral("12 days overdue"));
    // No singular form: the count is always filled in.
    EXPECT_EQ(LocalizedStrings::attachmentsHeader(1), QStringLiteral("Attachments (1)"));
}

TEST(LocalizedStringsTest, FormatTextsFillTheirArguments)
{
    // Counted texts take their English forms from the English catalogue.
    ASSERT_TRUE(TranslationCatalogue::install(QLocale(QLocale::English, QLocale::UnitedStates)));
    EXPECT_EQ(LocalizedStrings::deleteAttachmentConfirmation(QStringLiteral("scan.pdf")),
              QStringLiteral("Are you sure you want to delete \"scan.pdf\"? This cannot be undone."));
    EXPECT_EQ(LocalizedStrings::lastVisitSummary(QStringLiteral("Yesterday"), 2),
              QString::fromUtf8("Last visit: Yesterday • 2 previous visits"));
    // The same text with a count of one: only the last word changes, which shows that the plural
    // form follows the number.
    EXPECT_EQ(LocalizedStrings::lastVisitSummary(QStringLiteral("Yesterday"), 1),
              QString::fromUtf8("Last visit: Yesterday • 1 previous visit"));
    TranslationCatalogue::uninstall();
}

// Holds the three counts of a run and the sentences they should give. The two size texts are not
// part of a row, because the test passes the same ones each time.
struct OptimizationCase {
    qint64 files;
    qint64 snapshots;
    qint64 recordings;
    const char *expected;
};

// A failing row is named by its counts, such as 3-0-2, in place of the long sentence.
void PrintTo(const OptimizationCase &c, std::ostream *os)
{
    *os << c.files << "-" << c.snapshots << "-" << c.recordings;
}

class StorageOptimizationResultTest : public ::testing::TestWithParam<OptimizationCase>
{
};

TEST_P(StorageOptimizationResultTest, BuildsTheSentences)
{
    ASSERT_TRUE(TranslationCatalogue::install(QLocale(QLocale::English, QLocale::UnitedStates)));
    const OptimizationCase &c = GetParam();
    // Both sizes are passed even when the counts are zero, so the row 0-4-0 proves that the counts
    // decide whether a size is mentioned. EXPECT lets the test go on after a mismatch, so the
    // uninstall below is still reached.
    EXPECT_EQ(LocalizedStrings::storageOptimizationResult(c.files, QStringLiteral("12 MB"), c.snapshots, c.recordings,
                                                          QStringLiteral("3 MB")),
              QString::fromUtf8(c.expected));
    TranslationCatalogue::uninstall();
}

// Files and snapshots share one sentence when both are above zero, and recordings add a second
// one. In the row 1-4-1 the file and the recording are singular and the snapshots plural, so each
// count must pick its own form. With three zeros a fixed text remains.
INSTANTIATE_TEST_SUITE_P(
    Runs, StorageOptimizationResultTest,
    ::testing::Values(
        OptimizationCase{3, 0, 2,
                         "We freed about 12 MB by removing 3 unlinked files. "
                         "Compressed 2 audio recordings, saving about 3 MB."},
        OptimizationCase{1, 4, 1,
                         "We freed about 12 MB by removing 1 unlinked file and 4 older visit history snapshots. "
                         "Compressed 1 audio recording, saving about 3 MB."},
        // Snapshots alone report no space.
        OptimizationCase{0, 4, 0, "We simplified visit history by removing 4 older snapshots."},
        OptimizationCase{0, 1, 0, "We simplified visit history by removing 1 older snapshot."},
        OptimizationCase{0, 0, 0, "You're all set—storage is already lean."}));

TEST(LocalizedStringsTest, SpanishFormatTextsAndEnglishForUnknownKeys)
{
    ASSERT_TRUE(TranslationCatalogue::install(QLocale(QLocale::Spanish, QLocale::DominicanRepublic)));
    EXPECT_EQ(LocalizedStrings::visitCount(1), QStringLiteral("1 consulta"));
    EXPECT_EQ(LocalizedStrings::visitCount(3), QStringLiteral("3 consultas"));
    // The sizes may be empty because no count is above zero and neither of them is shown.
    EXPECT_EQ(LocalizedStrings::storageOptimizationResult(0, {}, 0, 0, {}),
              QString::fromUtf8("Todo listo: el almacenamiento ya está optimizado."));
    // Counts take the Spanish plural forms, singular included.
    EXPECT_EQ(LocalizedStrings::lastVisitSummary(QStringLiteral("Ayer"), 1),
              QString::fromUtf8("Última consulta: Ayer • 1 consulta anterior"));
    EXPECT_EQ(LocalizedStrings::lastVisitSummary(QStringLiteral("Ayer"), 3),
              QString::fromUtf8("Última consulta: Ayer • 3 consultas anteriores"));
    // One file and no recordings give the first sentence alone; the empty second size must leave
    // no trace.
    EXPECT_EQ(LocalizedStrings::storageOptimizationResult(1, QStringLiteral("2 MB"), 0, 0, {}),
              QString::fromUtf8("Liberamos alrededor de 2 MB al eliminar 1 archivo sin vincular."));
    // A key the catalogue lacks shows its English text (built at run time so the catalogue
    // tools never pick it up).
    const QByteArray unknownKey = QByteArray("Text that no catalogue ") + "translates";
    EXPECT_EQ(QCoreApplication::translate("Mivra", unknownKey.constData()), QString::fromUtf8(unknownKey));
    TranslationCatalogue::uninstall();
    // The same call gave Spanish above, so the text must be looked up at each call and not kept
    // from the first one.
    EXPECT_EQ(LocalizedStrings::visitCount(3), QStringLiteral("3 visits"));
}

} // namespace
