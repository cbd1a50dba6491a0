/*
 * Tests how the automatic reader chooses between two accounts, Codex and Claude, and when it
 * passes from one to the other. Most tests install fake tools that print fixed answers, read one
 * image, and then look at three things: whose answer came back, which tool was run, and what
 * failure is remembered for each account. Consent and remembered failures are shared state that
 * steers the next reading, so the order of the steps inside a test matters.
 */
#include "FakeAITools.h"

#include "InvoiceReading/AutomaticConnectedInvoiceExtractionService.h"
#include "InvoiceReading/InvoiceAccountState.h"

#include <QSettings>
#include <QThread>

#include <functional>
#include <signal.h>
#include <thread>

#include <gtest/gtest.h>

using namespace mivra;

namespace {

using Case = InsuranceExtractionError::Case;
using Engine = ConnectedInvoiceEngine;

// The insurer in each answer is the engine's own name, so a result shows which tool produced it.
const QByteArray codexAnswer =
    R"({"type":"item.completed","item":{"type":"agent_message","text":"{\"source_filename\":\"@NAME@\",\"insurer\":\"codex\"}"}})" "\n";
const QByteArray claudeAnswer =
    R"({"type":"result","subtype":"success","is_error":false,"result":"{\"source_filename\":\"@NAME@\",\"insurer\":\"claude\"}"})" "\n";
// The message itself contains a parenthesis followed by a quote, which would end a plain raw
// string early; the j delimiter prevents that.
const QByteArray codexRateLimited =
    R"({"type":"turn.started"})" "\n"
    R"j({"type":"turn.failed","error":{"message":"You've hit your usage limit (rate_limit_exceeded)"}})j" "\n";

class AutomaticEngineChoiceTest : public ::testing::Test
{
protected:
    // Cleared before as well as after, so settings left by an aborted run cannot change which
    // account is tried.
    void SetUp() override { QSettings().clear(); }
    void TearDown() override { QSettings().clear(); }

    // Gives an engine what a reading needs: an installed, signed-in tool and consent. Calling it
    // again for the same engine replaces what its tool prints.
    void connect(Engine engine, const QByteArray &readingOutput)
    {
        FakeToolBehaviour behaviour = FakeToolBehaviour::signedIn(engine);
        behaviour.readingOutput = readingOutput;
        tools.install(engine, behaviour);
        InvoiceAccountConsent::setGranted(true, engine);
    }

    AutomaticConnectedInvoiceExtractionService service()
    {
        // Both services share the fake tools' runner and temporary folder and differ in the engine
        // alone. Codex is handed over first, and it is the one tried first while neither account
        // has a remembered failure.
        const auto make = [this](Engine engine) {
            return std::make_shared<ConnectedCLIInvoiceExtractionService>(
                engine, tools.runner(), [] { return QSet<QString>{}; }, tools.temporaryRoot());
        };
        return AutomaticConnectedInvoiceExtractionService(make(Engine::codex), make(Engine::claude));
    }

    // Returns nothing when the reading succeeds. An exception of another type is not caught here
    // and fails the test.
    std::optional<Case> failureOf(const std::function<void()> &reading)
    {
        try {
            reading();
        } catch (const InsuranceExtractionError &error) {
            return error.errorCase();
        }
        return std::nullopt;
    }

    FakeAITools tools;
};

TEST_F(AutomaticEngineChoiceTest, NoConsentRunsNothing)
{
    connect(Engine::codex, codexAnswer);
    // Withdrawn after connect, so the tool is installed and signed in and the missing consent is
    // the one thing that can stop the reading.
    InvoiceAccountConsent::setGranted(false, Engine::codex);
    AutomaticConnectedInvoiceExtractionService reader = service();
    EXPECT_EQ(failureOf([&] { reader.extract(tools.writeImage(QStringLiteral("a.jpg"))); }), Case::connectionNotReady);
    EXPECT_FALSE(tools.hasRead(Engine::codex));
    EXPECT_FALSE(reader.isConnectionAvailable({}));
}

TEST_F(AutomaticEngineChoiceTest, AMissingCodexFallsOverToClaude)
{
    InvoiceAccountConsent::setGranted(true, Engine::codex);
    connect(Engine::claude, claudeAnswer);
    // Codex has consent but no tool, so it fails and that is remembered. Claude is then tried in
    // spite of its stored offline state, and its success erases that state.
    InvoiceAccountConnectionState::save(Case::offline, Engine::claude);
    AutomaticConnectedInvoiceExtractionService reader = service();

    EXPECT_EQ(reader.extract(tools.writeImage(QStringLiteral("a.jpg"))).insurer, QStringLiteral("claude"));
    EXPECT_EQ(InvoiceAccountConnectionState::load(Engine::codex), Case::engineNotInstalled);
    EXPECT_EQ(InvoiceAccountConnectionState::load(Engine::claude), std::nullopt);
}

TEST_F(AutomaticEngineChoiceTest, ARateLimitedCodexFallsOverAndBothLimitedThrowsClaudes)
{
    connect(Engine::codex, codexRateLimited);
    connect(Engine::claude, claudeAnswer);
    AutomaticConnectedInvoiceExtractionService reader = service();
    EXPECT_EQ(reader.extract(tools.writeImage(QStringLiteral("a.jpg"))).insurer, QStringLiteral("claude"));
    EXPECT_EQ(InvoiceAccountConnectionState::load(Engine::codex), Case::rateLimited);

    // Claude's tool now reports a limit too, while Codex still has its own, so no account is left
    // to answer and the failure reaches the caller.
    connect(Engine::claude, R"({"type":"error","error":{"type":"rate_limit_error","message":"x"}})" "\n"
                            R"({"type":"result","subtype":"success","is_error":true})" "\n");
    EXPECT_EQ(failureOf([&] { reader.extract(tools.writeImage(QStringLiteral("b.jpg"))); }), Case::rateLimited);
    EXPECT_EQ(InvoiceAccountConnectionState::load(Engine::claude), Case::rateLimited);
}

TEST_F(AutomaticEngineChoiceTest, AnInvoiceFailureStopsAtOnceAndClearsTheAccountState)
{
    // The answer names x.jpg, which is not the image handed over, so a reading by Codex ends as a
    // mismatch: a fault of the invoice, not of the account.
    connect(Engine::codex, R"({"type":"item.completed","item":{"type":"agent_message","text":"{\"source_filename\":\"x.jpg\"}"}})" "\n");
    connect(Engine::claude, claudeAnswer);
    InvoiceAccountConnectionState::save(Case::offline, Engine::codex);
    AutomaticConnectedInvoiceExtractionService reader = service();
    EXPECT_EQ(failureOf([&] { reader.extract(tools.writeImage(QStringLiteral("a.jpg"))); }), std::nullopt)
        << "Claude, without a remembered failure, is tried first";
    EXPECT_TRUE(tools.hasRead(Engine::claude));
    EXPECT_FALSE(tools.hasRead(Engine::codex));

    // Without Claude's consent Codex is tried despite its remembered failure. The mismatch shows
    // that the account itself works, so the stored offline state goes.
    InvoiceAccountConsent::setGranted(false, Engine::claude);
    EXPECT_EQ(failureOf([&] { reader.extract(tools.writeImage(QStringLiteral("b.jpg"))); }), Case::sourceMismatch);
    EXPECT_EQ(InvoiceAccountConnectionState::load(Engine::codex), std::nullopt);
}

TEST_F(AutomaticEngineChoiceTest, BackgroundReadingsSkipRememberedFailures)
{
    connect(Engine::codex, codexAnswer);
    connect(Engine::claude, claudeAnswer);
    // Codex would answer if asked; the remembered failure alone makes the background reading pass
    // it over.
    InvoiceAccountConnectionState::save(Case::loginExpired, Engine::codex);
    AutomaticConnectedInvoiceExtractionService reader = service();
    EXPECT_EQ(reader.extractSkippingStoredFailures(tools.writeImage(QStringLiteral("a.jpg")), {}).insurer,
              QStringLiteral("claude"));
    EXPECT_TRUE(reader.isConnectionAvailable({}));

    // Now both accounts have a remembered failure, so nothing is run and the connection counts as
    // unavailable, although both tools would work.
    InvoiceAccountConnectionState::save(Case::offline, Engine::claude);
    EXPECT_EQ(failureOf([&] { reader.extractSkippingStoredFailures(tools.writeImage(QStringLiteral("b.jpg")), {}); }),
              Case::connectionNotReady);
    EXPECT_FALSE(tools.hasRead(Engine::codex));
    EXPECT_FALSE(reader.isConnectionAvailable({}));
}

// A tool that answers every check as signed in and calls `duringStatusCheck` while the sign-in
// status is asked; counts the readings it was handed.
class ScriptedRunner : public InvoiceCLIProcessRunning
{
public:
    explicit ScriptedRunner(Engine engine)
        : m_tool(FakeToolBehaviour::signedIn(engine))
    {
    }

    CLIRunOutput runCapturingStreams(const CLIRunRequest &request) override
    {
        // Three commands are told apart here: the version check by its argument, the status check
        // by having no working folder, and whatever remains is a reading.
        if (request.arguments.contains(QStringLiteral("--version")))
            return {QString::fromUtf8(m_tool.versionOutput), {}};
        if (!request.currentDirectory) {
            // Called before the answer is returned, so consent is already gone when the service
            // learns that the tool is signed in.
            if (duringStatusCheck)
                duringStatusCheck();
            return {QString::fromUtf8(m_tool.statusOutput), QString::fromUtf8(m_tool.statusError)};
        }
        ++readings;
        return {QString::fromUtf8(codexAnswer), {}};
    }

    std::function<void()> duringStatusCheck;
    int readings = 0;

private:
    FakeToolBehaviour m_tool;
};

// The consent sheet promises that nothing leaves once the doctor disconnects: an account
// disconnected while its tool is being checked never receives the invoice.
TEST_F(AutomaticEngineChoiceTest, ADisconnectDuringTheChecksSendsNothing)
{
    InvoiceAccountConsent::setGranted(true, Engine::codex);
    const auto runner = std::make_shared<ScriptedRunner>(Engine::codex);
    // Consent is there when the reading starts and is withdrawn in the middle of the checks, so a
    // single test of consent at the start would not be enough.
    runner->duringStatusCheck = [] { InvoiceAccountConsent::setGranted(false, Engine::codex); };
    const auto make = [&](Engine engine) {
        return std::make_shared<ConnectedCLIInvoiceExtractionService>(
            engine, runner, [] { return QSet<QString>{}; }, tools.temporaryRoot());
    };
    // Both engines share one runner, so its count would show a reading by either of them.
    AutomaticConnectedInvoiceExtractionService reader(make(Engine::codex), make(Engine::claude));

    EXPECT_EQ(failureOf([&] { reader.extract(tools.writeImage(QStringLiteral("a.jpg"))); }), Case::connectionNotReady);
    EXPECT_EQ(runner->readings, 0);
    EXPECT_EQ(InvoiceAccountConnectionState::load(Engine::codex), std::nullopt) << "a disconnect is no account failure";
}

// A reading under way when the doctor disconnects is stopped: its tool is killed, nothing it read
// is kept, and a consented account that remains may read instead.
TEST_F(AutomaticEngineChoiceTest, ADisconnectStopsTheReadingUnderWay)
{
    FakeToolBehaviour slow = FakeToolBehaviour::signedIn(Engine::codex);
    slow.readingOutput = codexAnswer;
    // Long enough that the disconnect, and not the tool's own end, is what finishes the reading.
    slow.readingSleepSeconds = 30;
    tools.install(Engine::codex, slow);
    InvoiceAccountConsent::setGranted(true, Engine::codex);
    AutomaticConnectedInvoiceExtractionService reader = service();

    // The doctor presses Disconnect once the tool has the file.
    const auto disconnectOnceReading = [this](const QString &earlierPid) {
        // Waits until the recorded process id differs from the earlier one, for at most 2000 × 10
        // ms, or 20 seconds. Consent is withdrawn even if that time runs out, so the thread ends
        // either way.
        return std::thread([this, earlierPid] {
            for (int i = 0; i < 2000 && tools.recorded(Engine::codex, QStringLiteral("pid")) == earlierPid; ++i)
                QThread::msleep(10);
            InvoiceAccountConsent::setGranted(false, Engine::codex); // what Disconnect does
        });
    };
    std::thread doctor = disconnectOnceReading(QString());
    EXPECT_EQ(failureOf([&] { reader.extract(tools.writeImage(QStringLiteral("a.jpg"))); }), Case::connectionNotReady);
    doctor.join();
    const qint64 pid = tools.recorded(Engine::codex, QStringLiteral("pid")).toLongLong();
    ASSERT_GT(pid, 0);
    // Signal 0 delivers nothing and merely asks whether the process exists; a result other than 0
    // means it is gone.
    EXPECT_NE(::kill(static_cast<pid_t>(pid), 0), 0) << "the tool still runs";

    tools.install(Engine::codex, slow);
    connect(Engine::claude, claudeAnswer);
    InvoiceAccountConsent::setGranted(true, Engine::codex);
    // The first run's id is passed so that a record still holding it is not taken for the new
    // reading.
    std::thread again = disconnectOnceReading(QString::number(pid));
    EXPECT_EQ(reader.extract(tools.writeImage(QStringLiteral("b.jpg"))).insurer, QStringLiteral("claude"));
    // The thread uses the fixture's tools, so it has to end before the fixture does.
    again.join();
}

} // namespace
