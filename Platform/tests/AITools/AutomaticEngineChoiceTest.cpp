#include "FakeAITools.h"

#include "InvoiceReading/AutomaticConnectedInvoiceExtractionService.h"
#include "InvoiceReading/InvoiceAccountState.h"

#include <QSettings>

#include <gtest/gtest.h>

using namespace mivra;

namespace {

using Case = InsuranceExtractionError::Case;
using Engine = ConnectedInvoiceEngine;

const QByteArray codexAnswer =
    R"({"type":"item.completed","item":{"type":"agent_message","text":"{\"source_filename\":\"@NAME@\",\"insurer\":\"codex\"}"}})" "\n";
const QByteArray claudeAnswer =
    R"({"type":"result","subtype":"success","is_error":false,"result":"{\"source_filename\":\"@NAME@\",\"insurer\":\"claude\"}"})" "\n";
const QByteArray codexRateLimited =
    R"({"type":"turn.started"})" "\n"
    R"j({"type":"turn.failed","error":{"message":"You've hit your usage limit (rate_limit_exceeded)"}})j" "\n";

class AutomaticEngineChoiceTest : public ::testing::Test
{
protected:
    void SetUp() override { QSettings().clear(); }
    void TearDown() override { QSettings().clear(); }

    void connect(Engine engine, const QByteArray &readingOutput)
    {
        FakeToolBehaviour behaviour = FakeToolBehaviour::signedIn(engine);
        behaviour.readingOutput = readingOutput;
        tools.install(engine, behaviour);
        InvoiceAccountConsent::setGranted(true, engine);
    }

    AutomaticConnectedInvoiceExtractionService service()
    {
        const auto make = [this](Engine engine) {
            return std::make_shared<ConnectedCLIInvoiceExtractionService>(
                engine, tools.runner(), [] { return QSet<QString>{}; }, tools.temporaryRoot());
        };
        return AutomaticConnectedInvoiceExtractionService(make(Engine::codex), make(Engine::claude));
    }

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

    connect(Engine::claude, R"({"type":"error","error":{"type":"rate_limit_error","message":"x"}})" "\n"
                            R"({"type":"result","subtype":"success","is_error":true})" "\n");
    EXPECT_EQ(failureOf([&] { reader.extract(tools.writeImage(QStringLiteral("b.jpg"))); }), Case::rateLimited);
    EXPECT_EQ(InvoiceAccountConnectionState::load(Engine::claude), Case::rateLimited);
}

TEST_F(AutomaticEngineChoiceTest, AnInvoiceFailureStopsAtOnceAndClearsTheAccountState)
{
    connect(Engine::codex, R"({"type":"item.completed","item":{"type":"agent_message","text":"{\"source_filename\":\"x.jpg\"}"}})" "\n");
    connect(Engine::claude, claudeAnswer);
    InvoiceAccountConnectionState::save(Case::offline, Engine::codex);
    AutomaticConnectedInvoiceExtractionService reader = service();
    EXPECT_EQ(failureOf([&] { reader.extract(tools.writeImage(QStringLiteral("a.jpg"))); }), std::nullopt)
        << "Claude, without a remembered failure, is tried first";
    EXPECT_TRUE(tools.hasRead(Engine::claude));
    EXPECT_FALSE(tools.hasRead(Engine::codex));

    InvoiceAccountConsent::setGranted(false, Engine::claude);
    EXPECT_EQ(failureOf([&] { reader.extract(tools.writeImage(QStringLiteral("b.jpg"))); }), Case::sourceMismatch);
    EXPECT_EQ(InvoiceAccountConnectionState::load(Engine::codex), std::nullopt);
}

TEST_F(AutomaticEngineChoiceTest, BackgroundReadingsSkipRememberedFailures)
{
    connect(Engine::codex, codexAnswer);
    connect(Engine::claude, claudeAnswer);
    InvoiceAccountConnectionState::save(Case::loginExpired, Engine::codex);
    AutomaticConnectedInvoiceExtractionService reader = service();
    EXPECT_EQ(reader.extractSkippingStoredFailures(tools.writeImage(QStringLiteral("a.jpg")), {}).insurer,
              QStringLiteral("claude"));
    EXPECT_TRUE(reader.isConnectionAvailable({}));

    InvoiceAccountConnectionState::save(Case::offline, Engine::claude);
    EXPECT_EQ(failureOf([&] { reader.extractSkippingStoredFailures(tools.writeImage(QStringLiteral("b.jpg")), {}); }),
              Case::connectionNotReady);
    EXPECT_FALSE(tools.hasRead(Engine::codex));
    EXPECT_FALSE(reader.isConnectionAvailable({}));
}

} // namespace
