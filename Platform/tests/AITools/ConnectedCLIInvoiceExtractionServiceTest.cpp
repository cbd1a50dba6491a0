/*
 * Tests the reading of one invoice image through a command line tool, from the checks before it to
 * the cleaning up after it. A fake tool is installed with fixed or recorded output, the service
 * runs it as it would the real one, and the test compares the result or failure with what the tool
 * recorded about its own run. The fake must be installed before the service is asked to read,
 * since the tool's version and sign-in are checked first. Many tests end by looking for leftover
 * working folders, because these hold a copy of the invoice.
 */
#include "Domain/Calendar.h"
#include "FakeAITools.h"

#include "InvoiceReading/ConnectedCLIInvoiceExtractionService.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>

using namespace mivra;

namespace {

using Case = InsuranceExtractionError::Case;
using Engine = ConnectedInvoiceEngine;

// The components add up to the claimed amount, 1000 + 500 = 1500, so the answer passes the amount
// check. Extra fields are inserted just before the closing brace and must therefore start with a
// comma. In these raw strings \n is two characters, a JSON escape, so the answer stays on one
// line.
QByteArray answerJson(const QByteArray &extra = {})
{
    return R"({"source_filename":"@NAME@","document_number":"F-1","insurer":"ARS Humano","patient_name":"Ana Perez",)"
           R"("amount_claimed":1500,"amount_components":[1000,500],"service_date":"2025-03-04",)"
           R"("extraction_notes":{"insurer":"billing address smudged; network stamp"},"raw_text":"FACTURA F-1\nARS Humano")"
        + extra + "}";
}

// Makes a JSON string out of a JSON text, as the tools do when they put an answer inside an event.
QByteArray quoted(QByteArray json)
{
    // Backslashes go first: done later, the ones added for quotes and line breaks would be doubled
    // as well. An escape already in the text, such as the \n in raw_text, correctly becomes \\n.
    json.replace("\\", "\\\\").replace("\"", "\\\"").replace("\n", "\\n");
    return "\"" + json + "\"";
}

// Streams shaped as the tools print them.
QByteArray claudeStream(const QByteArray &answer, const QByteArray &rateLimitStatus = "allowed", bool isError = false)
{
    // The answer sits in the last event, as a string wrapped in a code fence, so a reader has to
    // undo both. The rate limit event comes before it whatever its status, and its presence alone
    // therefore says nothing about failure.
    return R"({"type":"system","subtype":"init","cwd":"/tmp","tools":["Read"],"permissionMode":"dontAsk"})" "\n"
           R"({"type":"assistant","message":{"role":"assistant","content":[{"type":"text","text":"Reading the invoice."}]}})" "\n"
           R"({"type":"rate_limit_event","rate_limit_info":{"status":")" + rateLimitStatus + R"(","rateLimitType":"five_hour"}})" "\n"
           R"({"type":"result","subtype":"success","is_error":)" + QByteArray(isError ? "true" : "false")
        + R"(,"result":)" + quoted("```json\n" + answer + "\n```") + "}\n";
}

QByteArray codexStream(const QByteArray &answer)
{
    // The reconnection error and the reasoning item come before the answer on purpose: a reading
    // that recovers must not be failed for the first, nor take the second for its answer.
    return R"({"type":"thread.started","thread_id":"t-1"})" "\n"
           R"({"type":"turn.started"})" "\n"
           R"({"type":"error","message":"Reconnecting... 1/5"})" "\n"
           R"({"type":"item.completed","item":{"id":"item_0","type":"reasoning","text":"**Reading**"}})" "\n"
           R"({"type":"item.completed","item":{"id":"item_1","type":"agent_message","text":)" + quoted(answer) + "}}\n"
           R"({"type":"turn.completed","usage":{"input_tokens":10,"output_tokens":5}})" "\n";
}

QByteArray streamFor(Engine engine, const QByteArray &answer)
{
    return engine == Engine::claude ? claudeStream(answer) : codexStream(answer);
}

// Not a GoogleTest fixture itself, so that it can be combined both with plain tests and with tests
// that take a parameter.
class ExtractionFixture
{
public:
    ConnectedCLIInvoiceExtractionService service(Engine engine, std::shared_ptr<InvoiceCLIProcessRunning> runner = {})
    {
        // Without a runner of its own a test gets the one that starts the fake tools.
        if (!runner)
            runner = tools.runner();
        return ConnectedCLIInvoiceExtractionService(engine, std::move(runner), [] { return QSet<QString>{}; },
                                                    tools.temporaryRoot());
    }

    // Lists files as well as folders, so an image left directly in the temporary folder would show
    // up too.
    QStringList workingFolders() const
    {
        return QDir(tools.temporaryRoot()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    }

    // Returns nothing when the reading succeeds. It catches the extraction's own error type; a
    // cancellation is thrown as another type, which is why the cancellation test has its own
    // handler.
    std::optional<Case> failureOf(ConnectedCLIInvoiceExtractionService &reader, const QString &image)
    {
        try {
            reader.extract(image);
        } catch (const InsuranceExtractionError &error) {
            return error.errorCase();
        }
        return std::nullopt;
    }

    FakeAITools tools;
};

class EngineReadingTest : public ::testing::TestWithParam<Engine>, protected ExtractionFixture {};

TEST_P(EngineReadingTest, RunsTheHardenedLineOnTheImageAloneInAPrivateFolder)
{
    const Engine engine = GetParam();
    FakeToolBehaviour behaviour = FakeToolBehaviour::signedIn(engine);
    behaviour.readingOutput = streamFor(engine, answerJson());
    tools.install(engine, behaviour);
    ConnectedCLIInvoiceExtractionService reader = service(engine);

    // The file name carries a patient's name, spaces and a capital extension, none of which may
    // reach the tool.
    const InsuranceExtractionResult result = reader.extract(tools.writeImage(QStringLiteral("Ana Perez factura.JPG")));

    // The image goes in under a random name, never the patient's file name.
    const QString name = tools.recorded(engine, QStringLiteral("listing"));
    // 36 capital hex digits and hyphens, the length of a UUID in text form; the extension is kept
    // but in small letters, .JPG becoming .jpg.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9A-F-]{36}\\.jpg$")).match(name).hasMatch()) << name.toStdString();
    // The prompt contains the random name, so the expected one can be built only after the tool
    // has recorded what it saw.
    const QString prompt = ConnectedCLIInvoiceExtractionService::prompt(name);
    // The whole list is compared, so an option added, dropped or moved in the service fails here
    // until this list is changed with it. Claude learns of the image through the prompt and may
    // use its Read tool, while Codex gets it with --image. The -- before the Codex prompt ends the
    // options, so the prompt cannot be taken for another one.
    const QStringList expected = engine == Engine::claude
        ? QStringList{QStringLiteral("-p"), prompt, QStringLiteral("--output-format"), QStringLiteral("stream-json"),
                      QStringLiteral("--verbose"), QStringLiteral("--tools"), QStringLiteral("Read"),
                      QStringLiteral("--allowedTools"), QStringLiteral("Read"), QStringLiteral("--permission-mode"),
                      QStringLiteral("dontAsk"), QStringLiteral("--permission-prompts"), QStringLiteral("none"),
                      QStringLiteral("--restricted"), QStringLiteral("--safe-mode"), QStringLiteral("--strict-mcp-config"),
                      QStringLiteral("--disable-slash-commands"), QStringLiteral("--no-session-persistence")}
        : QStringList{QStringLiteral("exec"), QStringLiteral("--json"), QStringLiteral("--sandbox"), QStringLiteral("read-only"),
                      QStringLiteral("--skip-git-repo-check"), QStringLiteral("--ephemeral"),
                      QStringLiteral("--ignore-user-config"), QStringLiteral("--ignore-rules"), QStringLiteral("-c"),
                      QStringLiteral("approval_policy=never"), QStringLiteral("-c"), QStringLiteral("web_search=disabled"),
                      QStringLiteral("--disable"), QStringLiteral("shell_tool"), QStringLiteral("--disable"), QStringLiteral("apps"),
                      QStringLiteral("--disable"), QStringLiteral("plugins"), QStringLiteral("--disable"),
                      QStringLiteral("browser_use"), QStringLiteral("--disable"), QStringLiteral("computer_use"),
                      QStringLiteral("--disable"), QStringLiteral("image_generation"), QStringLiteral("--disable"),
                      QStringLiteral("hooks"), QStringLiteral("--color"), QStringLiteral("never"), QStringLiteral("--image"),
                      name, QStringLiteral("--"), prompt};
    EXPECT_EQ(tools.recordedArguments(engine), expected);

    const QString folder = tools.recorded(engine, QStringLiteral("cwd"));
    EXPECT_TRUE(QFileInfo(folder).fileName().startsWith(QStringLiteral("mivra-invoice-")));
    // The tool reports its folder with symbolic links resolved, so the temporary root has to be
    // resolved as well before the two can be compared.
    EXPECT_EQ(QFileInfo(folder).absolutePath(), QFileInfo(tools.temporaryRoot()).canonicalFilePath());
    // Mode 700 gives access to the owner alone, which matters because the folder holds the
    // invoice's image.
    EXPECT_EQ(tools.recorded(engine, QStringLiteral("mode")), QStringLiteral("700"));
    // With the null device as its input a tool that asks a question reads an end of file instead
    // of waiting.
    EXPECT_EQ(tools.recorded(engine, QStringLiteral("stdin")), QStringLiteral("/dev/null"));
    // Checked after the reading has returned: the folder and the image in it are already gone.
    EXPECT_TRUE(workingFolders().isEmpty());

    // A good answer that happens to mention billing or a network is still a good answer.
    EXPECT_EQ(result.insurer, QStringLiteral("ARS Humano"));
    EXPECT_EQ(result.amountClaimed, 1500.0);
    EXPECT_EQ(result.serviceDate, Calendar::current().startOfDay(QDate(2025, 3, 4))); // the invoice\'s day where the practice is
    // The invoice's transcription alone is kept, not the tool's stream around it.
    EXPECT_EQ(result.rawText, QStringLiteral("FACTURA F-1\nARS Humano"));
}

TEST_P(EngineReadingTest, TheLaterOfTwoAnswersWins)
{
    const Engine engine = GetParam();
    FakeToolBehaviour behaviour = FakeToolBehaviour::signedIn(engine);
    // The first answer is inside the engine's usual events and the second follows as a bare JSON
    // line. This shows both that such a line is accepted and that the last answer counts.
    behaviour.readingOutput = streamFor(engine, answerJson(R"(,"member_id":"early")"))
        + answerJson(R"(,"member_id":"late")").replace("\n", " ") + "\n";
    tools.install(engine, behaviour);
    ConnectedCLIInvoiceExtractionService reader = service(engine);
    EXPECT_EQ(reader.extract(tools.writeImage(QStringLiteral("a.jpg"))).memberId, QStringLiteral("late"));
}

// The engine's text names each instance, so a failure tells which tool it concerns.
INSTANTIATE_TEST_SUITE_P(Engines, EngineReadingTest, ::testing::Values(Engine::claude, Engine::codex),
                         [](const ::testing::TestParamInfo<Engine> &info) { return toText(info.param).toStdString(); });

// One recorded run of a real tool: release is the folder of recordings and stream the file in it
// that holds the reading's output.
struct RecordedReading {
    // Becomes part of the test's name, where GoogleTest takes letters, digits and underscores, so
    // 2.1.346 is written as 2_1_346.
    const char *name;
    Engine engine;
    const char *release;
    const char *stream;
};

class RecordedReadingTest : public ::testing::TestWithParam<RecordedReading>, protected ExtractionFixture {};

// The streams the real tools print around an answer.
TEST_P(RecordedReadingTest, FindsTheAnswer)
{
    const RecordedReading c = GetParam();
    const QString release = QString::fromLatin1(c.release);
    FakeToolBehaviour behaviour = FakeToolBehaviour::signedIn(c.engine);
    // The version comes from the same release as the stream, so the version check is exercised
    // with the text that release prints.
    behaviour.versionOutput = recording(release + QStringLiteral("/version.out"));
    behaviour.readingOutput = recording(release + QLatin1Char('/') + QString::fromLatin1(c.stream));
    tools.install(c.engine, behaviour);
    ConnectedCLIInvoiceExtractionService reader = service(c.engine);

    const InsuranceExtractionResult result = reader.extract(tools.writeImage(QStringLiteral("a.jpg")));

    // Every recording holds an answer with the same values, so one set of expectations serves all
    // of them.
    EXPECT_EQ(result.insurer, QStringLiteral("ARS Ejemplo"));
    EXPECT_EQ(result.memberId, QStringLiteral("000000000"));
    EXPECT_EQ(result.amountClaimed, 1500.0);
    EXPECT_EQ(result.serviceDate, Calendar::current().startOfDay(QDate(2026, 1, 1))); // the invoice\'s day where the practice is
}

INSTANTIATE_TEST_SUITE_P(
    Releases, RecordedReadingTest,
    ::testing::Values(RecordedReading{"Claude2_1_346", Engine::claude, "claude-2.1.346", "reading-answer.out"},
                      // The model asked to run a command first; the tool refused and the answer followed.
                      RecordedReading{"Claude2_1_346CommandRefused", Engine::claude, "claude-2.1.346",
                                      "reading-command-refused.out"},
                      RecordedReading{"Codex0_171_0", Engine::codex, "codex-0.171.0", "reading-answer.out"},
                      RecordedReading{"Codex0_145_0", Engine::codex, "codex-0.145.0", "reading-answer.out"}),
    [](const ::testing::TestParamInfo<RecordedReading> &info) { return std::string(info.param.name); });

// One way a run can go. An empty expected means that the reading succeeds; readingRuns tells
// whether the image was handed to the tool at all or the checks stopped it earlier.
struct FailureCase {
    const char *name;
    Engine engine;
    FakeToolBehaviour behaviour;
    std::optional<Case> expected;
    bool readingRuns;
};

// Version and sign-in stay good, so whatever goes wrong comes from the reading itself.
FakeToolBehaviour withReading(Engine engine, QByteArray output, int exit = 0, QByteArray error = {})
{
    FakeToolBehaviour behaviour = FakeToolBehaviour::signedIn(engine);
    behaviour.readingOutput = std::move(output);
    behaviour.readingExit = exit;
    behaviour.readingError = std::move(error);
    return behaviour;
}

// The counterpart for the sign-in check: its output, exit code and standard error are replaced,
// while the version remains good.
FakeToolBehaviour withStatus(Engine engine, QByteArray output, int exit, QByteArray error = {})
{
    FakeToolBehaviour behaviour = FakeToolBehaviour::signedIn(engine);
    behaviour.statusOutput = std::move(output);
    behaviour.statusExit = exit;
    behaviour.statusError = std::move(error);
    return behaviour;
}

// A recorded Codex release: its version, and the reading it printed when the reading failed.
FakeToolBehaviour codexRelease(const QString &release, int readingExit = 1)
{
    // Both streams of the recorded failure are replayed, since either may carry the words by which
    // it is classified. The exit code is a parameter because a tool that is stopped for taking too
    // long has none of its own to replay.
    FakeToolBehaviour behaviour = withReading(Engine::codex, recording(release + QStringLiteral("/reading-offline.out")),
                                              readingExit, recording(release + QStringLiteral("/reading-offline.err")));
    behaviour.versionOutput = recording(release + QStringLiteral("/version.out"));
    return behaviour;
}

FakeToolBehaviour codexSignedOut(const QString &release)
{
    // These releases report being signed out on standard error with exit code 1, so standard
    // output is left empty.
    FakeToolBehaviour behaviour =
        withStatus(Engine::codex, {}, 1, recording(release + QStringLiteral("/login-status-signed-out.err")));
    behaviour.versionOutput = recording(release + QStringLiteral("/version.out"));
    return behaviour;
}

class ExtractionTest : public ::testing::Test, protected ExtractionFixture {};

class ReadingFailureTest : public ::testing::TestWithParam<FailureCase>, protected ExtractionFixture {};

TEST_P(ReadingFailureTest, ClassifiesOnlyWhatFailed)
{
    const FailureCase c = GetParam();
    tools.install(c.engine, c.behaviour);
    ConnectedCLIInvoiceExtractionService reader = service(c.engine);
    // The three checks belong together: the right failure, reached at the right stage, with no
    // working folder left behind whichever way the run ended.
    EXPECT_EQ(failureOf(reader, tools.writeImage(QStringLiteral("a.jpg"))), c.expected);
    EXPECT_EQ(tools.hasRead(c.engine), c.readingRuns);
    EXPECT_TRUE(workingFolders().isEmpty());
}

// The cases separate evidence about the account from evidence about the invoice. A rate limit
// event with the status rejected is a failure, one with allowed_warning is not. The text Not
// logged in contains the words logged in and comes with exit code 0, so neither a plain search nor
// the exit code is enough. In the case of suspicious amounts the parts give 1000 + 499 = 1499, one
// less than the 1500 claimed.
INSTANTIATE_TEST_SUITE_P(
    Runs, ReadingFailureTest,
    ::testing::Values(
        FailureCase{"ClaudeSignedOut", Engine::claude,
                    withStatus(Engine::claude, recording(QStringLiteral("claude-2.1.346/auth-status-signed-out.out")), 1),
                    Case::notSignedIn, false},
        FailureCase{"Codex0171SignedOut", Engine::codex, codexSignedOut(QStringLiteral("codex-0.171.0")), Case::notSignedIn, false},
        FailureCase{"Codex0145SignedOut", Engine::codex, codexSignedOut(QStringLiteral("codex-0.145.0")), Case::notSignedIn, false},
        // Signed out between the status check and the reading: the reading says so itself.
        FailureCase{"ClaudeReadingSignedOut", Engine::claude,
                    withReading(Engine::claude, recording(QStringLiteral("claude-2.1.346/reading-signed-out.out")), 1),
                    Case::notSignedIn, true},
        // Reconnection notices on the way, then the service stays out of reach.
        FailureCase{"Codex0145Unreachable", Engine::codex, codexRelease(QStringLiteral("codex-0.145.0")), Case::offline, true},
        FailureCase{"CodexNotLoggedInDespiteExitZero", Engine::codex, withStatus(Engine::codex, "Not logged in\n", 0),
                    Case::notSignedIn, false},
        FailureCase{"ClaudeRateLimitRejected", Engine::claude,
                    withReading(Engine::claude, claudeStream("You have hit your limit", "rejected", true)), Case::rateLimited, true},
        FailureCase{"ClaudeRateLimitWarningStillReads", Engine::claude,
                    withReading(Engine::claude, claudeStream(answerJson(), "allowed_warning")), std::nullopt, true},
        FailureCase{"ClaudeResultIsError", Engine::claude,
                    withReading(Engine::claude, R"({"type":"assistant","message":{"content":[]},"error":"authentication_failed"})" "\n"
                                                R"({"type":"result","subtype":"success","is_error":true,"result":"Invalid API key"})" "\n"),
                    Case::loginExpired, true},
        FailureCase{"CodexTurnFailed", Engine::codex,
                    withReading(Engine::codex, R"({"type":"turn.started"})" "\n"
                                               R"({"type":"turn.failed","error":{"message":"stream error: network_error"}})" "\n", 1),
                    Case::offline, true},
        FailureCase{"NonZeroExitWithoutOutput", Engine::codex, withReading(Engine::codex, "", 1), Case::invalidVendorResponse, true},
        FailureCase{"NonZeroExitRateLimitText", Engine::claude, withReading(Engine::claude, "", 1, "Error: 429 rate limit exceeded\n"),
                    Case::rateLimited, true},
        FailureCase{"NoAnswer", Engine::codex, withReading(Engine::codex, codexStream("I could not read it.")),
                    Case::invalidVendorResponse, true},
        // A clean exit without an answer is this invoice's trouble: the model's prose and the
        // invoice's own words are no account failure.
        FailureCase{"ProseQuotingABillingStatement", Engine::codex,
                    withReading(Engine::codex, codexStream("Billing statement; the billing code is illegible.")),
                    Case::invalidVendorResponse, true},
        FailureCase{"ProseAskingToSignIn", Engine::claude,
                    withReading(Engine::claude, claudeStream("The form says: Please sign in to continue.")),
                    Case::invalidVendorResponse, true},
        FailureCase{"ProseAboutAnInNetworkProvider", Engine::codex,
                    withReading(Engine::codex, codexStream("An in-network provider; no connection to any patient.")),
                    Case::invalidVendorResponse, true},
        // What the tool writes of itself on standard error still counts.
        FailureCase{"CleanExitLimitOnStandardError", Engine::codex,
                    withReading(Engine::codex, codexStream("No answer."), 0, "Error: 429 rate limit exceeded\n"),
                    Case::rateLimited, true},
        FailureCase{"SuspiciousAmounts", Engine::codex,
                    withReading(Engine::codex, codexStream(R"({"source_filename":"@NAME@","amount_claimed":1500,"amount_components":[1000,499]})")),
                    Case::suspiciousAmount, true},
        FailureCase{"SourceMismatch", Engine::claude,
                    withReading(Engine::claude, claudeStream(R"({"source_filename":"other.jpg","amount_claimed":10})")),
                    Case::sourceMismatch, true}),
    [](const ::testing::TestParamInfo<FailureCase> &info) { return std::string(info.param.name); });

// 200 MB once took the application from 21 to 908 MiB: past the limit the tool is stopped.
TEST_F(ExtractionTest, AnOversizedOutputFailsThisInvoiceWithItsOwnReason)
{
    // Just 1024 bytes over the limit, with a line break at every thousandth byte, so it is the
    // total that goes over and not the length of a single line.
    QByteArray flood(InvoiceCLIProcessRunning::outputLimit + 1024, 'x');
    for (qsizetype i = 1000; i < flood.size(); i += 1000)
        flood[i] = '\n';
    tools.install(Engine::codex, withReading(Engine::codex, flood));
    ConnectedCLIInvoiceExtractionService reader = service(Engine::codex);
    EXPECT_EQ(failureOf(reader, tools.writeImage(QStringLiteral("a.jpg"))), Case::responseTooLarge);
    // An account-level failure would count against the account; this one must leave it usable for
    // the next invoice.
    EXPECT_FALSE(InsuranceExtractionError::isAccountLevel(Case::responseTooLarge));
    EXPECT_TRUE(workingFolders().isEmpty());
}

// A killed application leaves decrypted invoices in its working folders; the next start sweeps them.
TEST_F(ExtractionTest, LeftoverWorkingFoldersAreSweptAndNothingElse)
{
    const QDir root(tools.temporaryRoot());
    // The nested folder with a file in it shows that removal goes all the way down, and
    // other-folder shows that the name's prefix decides what is removed.
    ASSERT_TRUE(root.mkpath(QStringLiteral("mivra-invoice-0A1B/inner")));
    ASSERT_TRUE(root.mkpath(QStringLiteral("mivra-invoice-FFFF")));
    ASSERT_TRUE(root.mkpath(QStringLiteral("other-folder")));
    QFile image(root.filePath(QStringLiteral("mivra-invoice-0A1B/inner/x.jpg")));
    ASSERT_TRUE(image.open(QIODevice::WriteOnly));
    image.close();

    // Two folders are counted, those directly under the root; the inner folder and the image do
    // not add to the number.
    EXPECT_EQ(ConnectedCLIInvoiceExtractionService::removeLeftoverWorkingDirectories(tools.temporaryRoot()), 2);
    EXPECT_EQ(workingFolders(), QStringList{QStringLiteral("other-folder")});
}

namespace StatusLog {
// Qt takes a plain function as its message handler, so the count cannot live in the test. It is
// atomic because messages may come from any thread.
std::atomic<int> lines{0};
QtMessageHandler previous = nullptr;
void count(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    // Messages of the counted category stop here and are not printed; others go on to the handler
    // that was installed before.
    if (context.category && QByteArray(context.category) == "com.mivra.invoice-queue")
        ++lines;
    else if (previous)
        previous(type, context, message);
}
} // namespace StatusLog

// The monitor asks every few seconds: a missing tool is logged when it goes missing, not each time.
TEST_F(ExtractionTest, AStatusIsLoggedWhenItChangesOnly)
{
    ConnectedCLIInvoiceExtractionService reader = service(Engine::codex);
    StatusLog::lines = 0;
    // The new handler is active before the old one has been stored, so count has to cope with
    // previous still being null.
    StatusLog::previous = qInstallMessageHandler(&StatusLog::count);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(reader.connectionStatus(), ConnectedInvoiceEngineStatus::notInstalled);
    // Kept aside because the same counter goes on running for the connected part of the test.
    const int whileMissing = StatusLog::lines;
    tools.install(Engine::codex, FakeToolBehaviour::signedIn(Engine::codex));
    EXPECT_EQ(reader.connectionStatus(), ConnectedInvoiceEngineStatus::connected);
    EXPECT_EQ(reader.connectionStatus(), ConnectedInvoiceEngineStatus::connected);
    qInstallMessageHandler(StatusLog::previous);
    EXPECT_EQ(whileMissing, 1);
    // Three questions about the missing tool give one line and two about the connected tool give
    // one more, so five questions end at 2.
    EXPECT_EQ(StatusLog::lines, 2);
}

// Nothing of the tools' own help is recorded here (it cannot be had without fetching and running
// them), but each Claude recording opens with the session the reading's command line set up.
TEST(ReadingCommandLineTest, ClaudeRunsTheSessionTheRecordingsShow)
{
    const QStringList arguments = ConnectedCLIInvoiceExtractionService::commandArguments(Engine::claude, QStringLiteral("a.jpg"));
    // Returns the argument after the flag, or an empty string when the flag is absent or comes
    // last.
    const auto valueOf = [&](const QString &flag) {
        const qsizetype at = arguments.indexOf(flag);
        return at >= 0 && at + 1 < arguments.size() ? arguments.at(at + 1) : QString();
    };
    for (const char *stream : {"reading-answer.out", "reading-command-refused.out", "reading-signed-out.out"}) {
        QJsonObject init;
        for (const QByteArray &line : recording(QStringLiteral("claude-2.1.346/") + QLatin1String(stream)).split('\n')) {
            // A line that is not a JSON object parses to an empty one, has no subtype and is
            // passed over.
            const QJsonObject event = QJsonDocument::fromJson(line).object();
            if (event.value(QLatin1String("subtype")) == QLatin1String("init"))
                init = event;
        }
        // Has to stop the test here: with no opening event the checks for an empty list of servers
        // and of slash commands would pass without showing anything.
        ASSERT_FALSE(init.isEmpty()) << stream;
        QStringList tools;
        for (const QJsonValue &tool : init.value(QLatin1String("tools")).toArray())
            tools.append(tool.toString());
        // The option holds a comma-separated list, so it is split before being compared with the
        // recorded session's array; here both are the single entry Read.
        EXPECT_EQ(tools, valueOf(QStringLiteral("--tools")).split(QLatin1Char(','))) << stream;
        EXPECT_EQ(init.value(QLatin1String("permissionMode")).toString(), valueOf(QStringLiteral("--permission-mode"))) << stream;
        EXPECT_TRUE(arguments.contains(QStringLiteral("--strict-mcp-config")));
        EXPECT_TRUE(init.value(QLatin1String("mcp_servers")).toArray().isEmpty()) << stream;
        EXPECT_TRUE(arguments.contains(QStringLiteral("--disable-slash-commands")));
        EXPECT_TRUE(init.value(QLatin1String("slash_commands")).toArray().isEmpty()) << stream;
        EXPECT_EQ(init.value(QLatin1String("claude_code_version")).toString(), QStringLiteral("2.1.346"));
    }
}

TEST_F(ExtractionTest, AMissingToolOrImageRunsNoReading)
{
    ConnectedCLIInvoiceExtractionService reader = service(Engine::claude);
    // No tool is installed in either call. A readable image gets as far as the missing tool, while
    // an unreadable one is reported as such, so the image is looked at first.
    EXPECT_EQ(failureOf(reader, tools.writeImage(QStringLiteral("a.jpg"))), Case::engineNotInstalled);
    EXPECT_EQ(failureOf(reader, QStringLiteral("/no/such/invoice.jpg")), Case::imageUnreadable);
    EXPECT_TRUE(workingFolders().isEmpty());
}

// An empty status keeps the signed-in answer, so that a case can vary the version alone.
struct StatusCase {
    const char *name;
    Engine engine;
    QByteArray version;
    QByteArray status;
    ConnectedInvoiceEngineStatus expected;
};

class ConnectionStatusTest : public ::testing::TestWithParam<StatusCase>, protected ExtractionFixture {};

TEST_P(ConnectionStatusTest, ReadsVersionThenSignIn)
{
    const StatusCase c = GetParam();
    FakeToolBehaviour behaviour = FakeToolBehaviour::signedIn(c.engine);
    behaviour.versionOutput = c.version;
    if (!c.status.isEmpty()) {
        behaviour.statusOutput = c.status;
        // The signed-in answer may have text on standard error too; left there, it could speak for
        // a sign-in that the case's own status denies.
        behaviour.statusError.clear();
    }
    tools.install(c.engine, behaviour);
    EXPECT_EQ(service(c.engine).connectionStatus(), c.expected);
}

// Codex has a lowest accepted version: 0.144.0 asks for an upgrade and 0.145.0 connects. Claude
// has none, so even 0.1.0 will do. Output without a version number counts as no tool at all. For
// Codex the words are matched whatever their case, while Claude has to answer in JSON, so a plain
// Logged in from it is not a sign-in.
INSTANTIATE_TEST_SUITE_P(
    Tools, ConnectionStatusTest,
    ::testing::Values(StatusCase{"CodexOld", Engine::codex, "codex-cli 0.144.0", {}, ConnectedInvoiceEngineStatus::upgradeAvailable},
                      StatusCase{"CodexMinimum", Engine::codex, "codex-cli 0.145.0", {}, ConnectedInvoiceEngineStatus::connected},
                      StatusCase{"ClaudeAnyVersion", Engine::claude, "0.1.0", {}, ConnectedInvoiceEngineStatus::connected},
                      StatusCase{"NoVersion", Engine::codex, "codex-cli dev", {}, ConnectedInvoiceEngineStatus::notInstalled},
                      StatusCase{"CodexLoggedInCaps", Engine::codex, "codex-cli 0.171.0", "LOGGED IN", ConnectedInvoiceEngineStatus::connected},
                      StatusCase{"ClaudeNoLoggedInKey", Engine::claude, "2.1.346", R"({"authMethod":"none"})",
                                 ConnectedInvoiceEngineStatus::notSignedIn},
                      StatusCase{"ClaudeNotJson", Engine::claude, "2.1.346", "Logged in", ConnectedInvoiceEngineStatus::notSignedIn}),
    [](const ::testing::TestParamInfo<StatusCase> &info) { return std::string(info.param.name); });

// Forwards to the real runner, noting the time-out each command asked for and cutting the
// reading's five minutes to one second.
class ShortTimeoutRunner : public InvoiceCLIProcessRunning
{
public:
    explicit ShortTimeoutRunner(std::shared_ptr<InvoiceCLIProcessRunning> inner) : m_inner(std::move(inner)) {}

    CLIRunOutput runCapturingStreams(const CLIRunRequest &request) override
    {
        // The request is constant, so the shorter time-out goes into a copy.
        CLIRunRequest shortened = request;
        {
            const std::lock_guard lock(m_mutex);
            // A command without a time-out is noted as -1, which keeps it apart from any real
            // duration.
            requested.append(request.timeout.value_or(std::chrono::seconds(-1)));
        }
        // The reading is recognised by its time-out alone; the checks ask for 30 seconds and pass
        // through unchanged.
        if (request.timeout == ConnectedCLIInvoiceExtractionService::readingTimeout)
            shortened.timeout = std::chrono::seconds(1);
        return m_inner->runCapturingStreams(shortened);
    }

    // Filled under the lock but read without it, so look at it only after the reading has
    // returned.
    QList<std::chrono::seconds> requested;

private:
    std::shared_ptr<InvoiceCLIProcessRunning> m_inner;
    std::mutex m_mutex;
};

// Codex 0.171.0 waits for the network as long as it is left running.
TEST_F(ExtractionTest, AToolThatNeverAnswersIsOfflineAndIsStopped)
{
    // Exit code 0 leaves the time-out as the reason for failure: the tool sleeps 30 seconds and is
    // stopped after one.
    FakeToolBehaviour behaviour = codexRelease(QStringLiteral("codex-0.171.0"), 0);
    behaviour.readingSleepSeconds = 30;
    tools.install(Engine::codex, behaviour);
    auto runner = std::make_shared<ShortTimeoutRunner>(tools.runner());
    ConnectedCLIInvoiceExtractionService reader = service(Engine::codex, runner);

    EXPECT_EQ(failureOf(reader, tools.writeImage(QStringLiteral("a.jpg"))), Case::offline);
    // The version check and the status check ask for 30 seconds each, then the reading for 300.
    // The list holds what the service asked for, not the second it was given.
    EXPECT_EQ(runner->requested, (QList<std::chrono::seconds>{std::chrono::seconds(30), std::chrono::seconds(30),
                                                               std::chrono::seconds(300)}));
    const qint64 pid = tools.recorded(Engine::codex, QStringLiteral("pid")).toLongLong();
    ASSERT_GT(pid, 0);
    // Signal 0 merely tests for the process; a non-zero result shows that it was stopped and did
    // not outlive the reading.
    EXPECT_NE(::kill(static_cast<pid_t>(pid), 0), 0);
    EXPECT_TRUE(workingFolders().isEmpty());
}

TEST_F(ExtractionTest, ACancelledReadingLeavesNothingAndIsNoInvoiceFailure)
{
    FakeToolBehaviour behaviour = withReading(Engine::codex, codexStream(answerJson()));
    behaviour.readingSleepSeconds = 30;
    tools.install(Engine::codex, behaviour);
    ConnectedCLIInvoiceExtractionService reader = service(Engine::codex);
    const CLIRunCancellation cancellation;
    // The thread cancels its own copy, and that reaches the reading because copies share one
    // state. It has to be a second thread, as extract blocks this one.
    std::thread canceller([this, cancellation] {
        // Waits up to 200 × 25 ms, or 5 seconds, for the tool to have the image, so the
        // cancellation lands in the middle of the reading; after that it cancels anyway.
        for (int i = 0; i < 200 && !tools.hasRead(Engine::codex); ++i)
            QThread::msleep(25);
        cancellation.cancel();
    });
    try {
        reader.extract(tools.writeImage(QStringLiteral("a.jpg")), cancellation);
        ADD_FAILURE() << "expected a cancellation";
    } catch (const CLIProcessError &error) {
        // A cancellation comes out as a process error and not as an extraction error, so a caller
        // can tell it from an invoice that could not be read.
        EXPECT_EQ(error.kind(), CLIProcessError::Kind::cancelled);
    }
    canceller.join();
    // The working folder is removed on this path as well, although the reading ended by an
    // exception.
    EXPECT_TRUE(workingFolders().isEmpty());
}

} // namespace
