#include "Claims/ClaimPrintProcess.h"

#include "Claims/ClaimPrintChild.h"

#include "Waiting.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

namespace mivra {
namespace {

using Outcome = ClaimPrintProcess::Outcome;
using test::waitUntil;

const QByteArray claimPdf = "%PDF-1.4 a claim";
const QString claimFileName = QStringLiteral("Humano - María Peña.pdf");

// A print process standing in for the application's: it checks that it got the claim through its
// standard input, the arguments of the protocol and the claim's file name in its environment (the
// patient's name never among the arguments), then ends as `ending` says.
class ClaimPrintProcessTest : public ::testing::Test
{
protected:
    QTemporaryDir folder;

    QString standIn(const QString &ending, const QString &name = QStringLiteral("print"))
    {
        const QString path = folder.filePath(name);
        QFile script(path);
        EXPECT_TRUE(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\n"
                     "[ \"$(cat)\" = '" + claimPdf + "' ] || exit 42\n"
                     "[ \"$*\" = '--print-claim --language es_DO' ] || exit 42\n"
                     "[ \"$MIVRA_CLAIM_FILE_NAME\" = '" + claimFileName.toUtf8() + "' ] || exit 42\n"
                     + ending.toUtf8() + "\n");
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    }

    // Prints the claim and waits for the outcome.
    static Outcome print(ClaimPrintProcess &process)
    {
        std::optional<Outcome> outcome;
        process.print(claimPdf, claimFileName, QStringLiteral("es_DO"), std::nullopt, [&](Outcome ended) { outcome = ended; });
        EXPECT_TRUE(waitUntil([&] { return outcome.has_value(); }));
        EXPECT_FALSE(process.isPrinting());
        return outcome.value_or(Outcome::busy);
    }
};

struct Ending {
    const char *script;
    Outcome outcome;
};

void PrintTo(const Ending &ending, std::ostream *os)
{
    *os << ending.script;
}

class ClaimPrintEndings : public ClaimPrintProcessTest, public ::testing::WithParamInterface<Ending>
{
};

// Only the statuses of the protocol are a print or a cancel: a program that ends well for another
// reason, or dies, has printed nothing.
TEST_P(ClaimPrintEndings, TheExitStatusIsTheOutcome)
{
    ClaimPrintProcess process(standIn(QString::fromLatin1(GetParam().script)));
    EXPECT_EQ(print(process), GetParam().outcome);
}

INSTANTIATE_TEST_SUITE_P(Statuses, ClaimPrintEndings,
                         ::testing::Values(Ending{"exit 40", Outcome::printed}, Ending{"exit 41", Outcome::cancelled},
                                           Ending{"exit 42", Outcome::failed}, Ending{"exit 0", Outcome::failed},
                                           Ending{"exit 1", Outcome::failed}, Ending{"kill -KILL $$", Outcome::failed},
                                           Ending{"kill -TERM $$", Outcome::failed}));

TEST_F(ClaimPrintProcessTest, AMissingProgramHasNotPrinted)
{
    ClaimPrintProcess process(folder.filePath(QStringLiteral("none")));
    EXPECT_EQ(print(process), Outcome::failed);
    // And the next print starts.
    EXPECT_EQ(print(process), Outcome::failed);
}

// While the doctor has the dialog of one claim open, another print starts nothing; the open one
// still ends with its own outcome, and then the next can start.
TEST_F(ClaimPrintProcessTest, OnePrintAtATime)
{
    const QString answered = folder.filePath(QStringLiteral("answered"));
    ClaimPrintProcess process(standIn(QStringLiteral("while [ ! -e '%1' ]; do sleep 0.05; done\nexit 40").arg(answered)));
    std::optional<Outcome> first;
    process.print(claimPdf, claimFileName, QStringLiteral("es_DO"), std::nullopt, [&](Outcome ended) { first = ended; });
    ASSERT_TRUE(process.isPrinting());

    std::optional<Outcome> second;
    process.print(claimPdf, claimFileName, QStringLiteral("es_DO"), std::nullopt, [&](Outcome ended) { second = ended; });
    EXPECT_EQ(second, Outcome::busy);
    EXPECT_FALSE(first.has_value());

    QFile(answered).open(QIODevice::WriteOnly);
    ASSERT_TRUE(waitUntil([&] { return first.has_value(); }));
    EXPECT_EQ(first, Outcome::printed);
    EXPECT_EQ(print(process), Outcome::printed);
}

// The application quits with a print dialog still open: the process goes with it, and nobody
// is told about a screen that is gone.
TEST_F(ClaimPrintProcessTest, AnOpenPrintEndsWithTheApplication)
{
    auto process = std::make_unique<ClaimPrintProcess>(standIn(QStringLiteral("exec sleep 600")));
    bool told = false;
    process->print(claimPdf, claimFileName, QStringLiteral("es_DO"), std::nullopt, [&](Outcome) { told = true; });
    process.reset();
    EXPECT_FALSE(told);
}

struct OutputCase {
    const char *fileName;
    bool hasDocuments;
    const char *expected; // relative to the temporary folder; "" for none
};

void PrintTo(const OutputCase &output, std::ostream *os)
{
    *os << '"' << output.fileName << '"' << (output.hasDocuments ? " with Documents" : " without Documents");
}

class PrintOutputFiles : public ::testing::TestWithParam<OutputCase>
{
};

// Accepting the dialog's PDF printer as it stands writes the claim's own PDF into the documents
// folder (the home folder when there is none), never into a folder the name would lead out to.
TEST_P(PrintOutputFiles, ThePdfPrinterOffersTheClaimsOwnFile)
{
    QTemporaryDir home;
    const QString documents = home.filePath(QStringLiteral("Documents"));
    if (GetParam().hasDocuments) {
        ASSERT_TRUE(QDir().mkpath(documents));
    }
    const QString expected = QString::fromUtf8(GetParam().expected);
    EXPECT_EQ(ClaimPrintChild::outputFile(QString::fromUtf8(GetParam().fileName), documents, home.path()),
              expected.isEmpty() ? QString() : home.filePath(expected));
}

INSTANTIATE_TEST_SUITE_P(
    Names, PrintOutputFiles,
    ::testing::Values(OutputCase{"Humano - María Peña.pdf", true, "Documents/Humano - María Peña.pdf"},
                      OutputCase{"Humano - María Peña.pdf", false, "Humano - María Peña.pdf"},
                      OutputCase{"../../etc/Humano - María Peña.pdf", true, "Documents/Humano - María Peña.pdf"},
                      OutputCase{"", true, ""}, OutputCase{"claims/", true, ""}));

} // namespace
} // namespace mivra
