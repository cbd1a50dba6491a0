/*
 * Checks how the text printed by a command-line reading tool becomes either a named account
 * failure or an invoice reading. Sample output goes to CLIFailureClassification, which maps it to
 * a failure case or to none, and to CLIAnswerSearch, which looks for the JSON object that holds
 * the answer. A decoded answer goes on to the extraction service, where validate throws when it
 * does not fit the invoice and makeResult turns it into the final result. The helpers answer and
 * jsonQuoted build the samples, the second one so that a JSON text can travel inside a string of
 * another.
 */
#include "Domain/Calendar.h"
#include "InvoiceReading/CLIFailureClassification.h"
#include "InvoiceReading/ConnectedCLIInvoiceExtractionService.h"


#include <gtest/gtest.h>

using namespace mivra;

namespace {

using Case = InsuranceExtractionError::Case;
using Failure = std::optional<Case>;

struct ClassificationCase {
    // Becomes part of the test's name in GoogleTest, so it must be unique in the list and made of
    // letters, digits and underscores.
    const char *name;
    const char *output;
    // std::nullopt means that the output must not be taken for a failure at all.
    Failure expected;
};

class ClassifyOutputTest : public ::testing::TestWithParam<ClassificationCase> {};

TEST_P(ClassifyOutputTest, NamesTheAccountFailure)
{
    EXPECT_EQ(CLIFailureClassification::classifyOutput(QString::fromUtf8(GetParam().output)), GetParam().expected);
}

// Several samples carry the words of two cases at once and so pin which one wins: "not logged in
// because of network issues" must give notSignedIn, although a network error by itself gives
// offline. For rate limit events the status decides, not the event's type: "rejected" is a
// failure, "allowed" and "allowed_warning" are not.
INSTANTIATE_TEST_SUITE_P(
    Outputs, ClassifyOutputTest,
    ::testing::Values(
        ClassificationCase{"ClaudeRateLimitRejected",
                           R"({"type":"rate_limit_event","rate_limit_info":{"status":"rejected","rateLimitType":"five_hour"}})",
                           Case::rateLimited},
        // A warning is not a limit.
        ClassificationCase{"ClaudeRateLimitWarning",
                           R"({"type":"rate_limit_event","rate_limit_info":{"status":"allowed_warning","rateLimitType":"five_hour"}})",
                           std::nullopt},
        ClassificationCase{"ClaudeRateLimitAllowed",
                           R"({"type":"rate_limit_event","rate_limit_info":{"status":"allowed"}})", std::nullopt},
        ClassificationCase{"ClaudeSignedOutAssistant",
                           R"({"type":"assistant","message":{"content":[{"type":"text","text":"Not logged in"}]},"error":"authentication_failed"})",
                           Case::loginExpired},
        ClassificationCase{"ClaudeResultNotLoggedIn",
                           R"({"type":"result","subtype":"success","is_error":true,"result":"Not logged in · Please run /login"})",
                           std::optional<Case>(Case::notSignedIn)},
        ClassificationCase{"NestedAuthenticationError",
                           R"({"type":"assistant","message":{"error":{"type":"authentication_error","message":"x"}}})",
                           Case::loginExpired},
        ClassificationCase{"ErrorEventNetwork", R"({"type":"error","message":"Network error"})", Case::offline},
        ClassificationCase{"CodexTurnFailedQuota",
                           "{\"type\":\"turn.started\"}\n{\"type\":\"turn.failed\",\"error\":{\"message\":\"insufficient_quota\"}}",
                           Case::subscriptionLapsed},
        ClassificationCase{"EnvToolMissing", "\n/usr/bin/env: 'claude': No such file or directory\n", Case::engineNotInstalled},
        ClassificationCase{"PlainRateLimitText", "Error: 429 rate limit exceeded", Case::rateLimited},
        ClassificationCase{"FiveHourLimit", "5-hour limit reached", Case::rateLimited},
        // Outside the events an underscore identifier is not a limit report.
        ClassificationCase{"UnderscoreOutsideEvents", "saw rate_limit_event here", std::nullopt},
        ClassificationCase{"MarkerOrderSignedOutBeforeNetwork", "not logged in because of network issues", Case::notSignedIn},
        ClassificationCase{"MarkerOrderSignInBeforeBilling", "sign in to continue billing", Case::notSignedIn},
        ClassificationCase{"CodexReconnectingIsNoFailure", R"({"type":"error","message":"Reconnecting... 1/5"})", std::nullopt},
        // The closing verdict names the failure, not a reconnection notice before it.
        ClassificationCase{"CodexVerdictBeforeNotices",
                           "{\"type\":\"error\",\"message\":\"Reconnecting... 1/5 (stream disconnected before completion)\"}\n"
                           "{\"type\":\"turn.failed\",\"error\":{\"message\":\"insufficient_quota\"}}",
                           Case::subscriptionLapsed},
        ClassificationCase{"NothingToSay", "", std::nullopt}),
    [](const ::testing::TestParamInfo<ClassificationCase> &info) { return std::string(info.param.name); });

TEST(ClassifyOutputTest, SplitsAtEveryKindOfLineBreak)
{
    // U+2028 ends "noise" and the pair \r\n ends the event, which leaves three lines. Without the
    // first break the event would share its line with "noise" and could not be parsed as JSON by
    // itself.
    const QString output = QStringLiteral("noise\u2028{\"type\":\"error\",\"message\":\"connection_error\"}\r\nmore");
    EXPECT_EQ(CLIFailureClassification::outputLines(output).size(), 3);
    EXPECT_EQ(CLIFailureClassification::classifyOutput(output), Case::offline);
}

// A run that exited 0 without an answer: only what the tool reports of itself names a failure.
TEST(ClassifyErrorReportsTest, OnlyTheToolsOwnReportsCount)
{
    // The first argument is the tool's normal output and the second its error text. They are
    // judged by different rules, so most samples leave the second one empty.
    const auto classify = [](const char *output, const char *error = "") {
        return CLIFailureClassification::classifyErrorReports(QString::fromUtf8(output), QString::fromUtf8(error));
    };
    // "Please sign in" here is the agent's answer about an invoice, not a report on the account,
    // so the wording inside an agent_message must not count.
    EXPECT_EQ(classify(R"({"type":"item.completed","item":{"type":"agent_message","text":"billing; in-network; please sign in"}})" "\n"
                       R"({"type":"turn.completed"})"),
              std::nullopt);
    // Plain text in the normal output is ignored, whereas the plain rate limit line passed as
    // error text below does count.
    EXPECT_EQ(classify("Please sign in to see the billing statement"), std::nullopt);
    // The same item.completed wrapper as in the first sample, but the inner item's type is
    // "error": the inner type decides whether the text is a report.
    EXPECT_EQ(classify(R"({"type":"item.completed","item":{"type":"error","message":"stream disconnected before completion"}})"),
              Case::offline);
    EXPECT_EQ(classify(R"({"type":"result","is_error":true,"result":"Not logged in · Please run /login"})"), Case::notSignedIn);
    EXPECT_EQ(classify("", "Error: 429 rate limit exceeded"), Case::rateLimited);
}

TEST(ReportsFailedRunTest, TrustsIsErrorNotTheSubtype)
{
    // Both result events say "success" in their subtype, so is_error alone accounts for the two
    // different verdicts.
    EXPECT_TRUE(CLIFailureClassification::reportsFailedRun(
        QStringLiteral(R"({"type":"result","subtype":"success","is_error":true,"result":"x"})")));
    EXPECT_FALSE(CLIFailureClassification::reportsFailedRun(
        QStringLiteral(R"({"type":"result","subtype":"success","is_error":false,"result":"x"})")));
    // A failed turn counts even when its error object is empty and gives no message to classify.
    EXPECT_TRUE(CLIFailureClassification::reportsFailedRun(QStringLiteral(R"({"type":"turn.failed","error":{}})")));
    EXPECT_FALSE(CLIFailureClassification::reportsFailedRun(QStringLiteral(R"({"type":"turn.completed"})")));
}

// Builds a complete answer whose components, 1000 and 500, add up to the claimed 1500. The extra
// text lands right after the last field, so it must be empty or begin with a comma, as in
// ,"raw_text":"FACTURA 77". Neither argument is escaped, so a quote in the name would break the
// JSON.
QString answer(const QString &name, const QString &extra = {})
{
    return QStringLiteral(R"({"source_filename":"%1","insurer":"ARS Humano","patient_name":"Ana Pérez","amount_claimed":1500,)"
                          R"("amount_components":[1000,500],"service_date":"2025-03-04","extraction_confidence":{"insurer":0.9}%2})")
        .arg(name, extra);
}

QString jsonQuoted(const QString &text)
{
    QString quoted = text;
    // Backslashes must be doubled first: done later, the step would also double those just added
    // before the quotes, and a quote would end the string early. For example, a"b becomes a\"b.
    quoted.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('"'), QLatin1String("\\\""));
    // A raw line break is not allowed in a JSON string, and it would also cut the event in two,
    // since the output is read line by line.
    quoted.replace(QLatin1Char('\n'), QLatin1String("\\n"));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

TEST(AnswerSearchTest, FindsTheAnswerInsideAClaudeResultCodeFence)
{
    const QString fenced = QStringLiteral("Here it is:\n```json\n") + answer(QStringLiteral("A.jpg")) + QStringLiteral("\n```");
    // The answer sits several layers down: an escaped string in the result field of the second
    // event, which holds a sentence, then a code fence, then the object. Each layer has to be
    // undone before the fields can be read.
    const QString output = QStringLiteral(R"({"type":"system","subtype":"init","tools":["Read"]})") + QLatin1Char('\n')
        + QStringLiteral(R"({"type":"result","subtype":"success","is_error":false,"result":%1})").arg(jsonQuoted(fenced));
    const std::optional<CLIExtractionResponse> response = CLIAnswerSearch::decodeResponse(output);
    ASSERT_TRUE(response);
    EXPECT_EQ(response->sourceFilename, QStringLiteral("A.jpg"));
    EXPECT_EQ(response->patientName, QStringLiteral("Ana Pérez"));
}

TEST(AnswerSearchTest, FindsTheCodexAgentMessageAndTheLaterAnswerWins)
{
    // Two answers in two forms: the first is escaped inside an agent message, the second stands
    // bare on its own line. The closing turn.completed event carries no answer and must not
    // displace the second one.
    const QString output =
        QStringLiteral(R"({"type":"item.completed","item":{"id":"item_1","type":"agent_message","text":%1}})")
            .arg(jsonQuoted(answer(QStringLiteral("first.jpg"))))
        + QLatin1Char('\n') + answer(QStringLiteral("second.jpg")) + QLatin1Char('\n')
        + QStringLiteral(R"({"type":"turn.completed","usage":{"input_tokens":1}})");
    const std::optional<CLIExtractionResponse> response = CLIAnswerSearch::decodeResponse(output);
    ASSERT_TRUE(response);
    EXPECT_EQ(response->sourceFilename, QStringLiteral("second.jpg"));

    // Without a bare answer to fall back on, this shows that the agent message is really searched;
    // the check above would pass even if it were skipped.
    const QString codexOnly = QStringLiteral(R"({"type":"item.completed","item":{"type":"agent_message","text":%1}})")
                                  .arg(jsonQuoted(answer(QStringLiteral("x.jpg"))));
    ASSERT_TRUE(CLIAnswerSearch::decodeResponse(codexOnly));
}

TEST(AnswerSearchTest, AWrongTypeRejectsTheWholeObject)
{
    // The amount is a string instead of a number, which rejects the object even though its file
    // name is fine.
    EXPECT_FALSE(CLIAnswerSearch::responseFromText(QStringLiteral(R"({"source_filename":"a","amount_claimed":"1500"})")));
    // An object without source_filename is not an answer, so other JSON in the output is not
    // mistaken for one.
    EXPECT_FALSE(CLIAnswerSearch::responseFromText(QStringLiteral(R"({"insurer":"x"})")));
    // An explicit null counts as a missing value, not as a wrong type. The number in raw_text is
    // let through as well, unlike the quoted amount above.
    const std::optional<CLIExtractionResponse> nulls =
        CLIAnswerSearch::responseFromText(QStringLiteral(R"({"source_filename":"a","amount_claimed":null,"raw_text":5})"));
    ASSERT_TRUE(nulls);
    EXPECT_EQ(nulls->amountClaimed, std::nullopt);
}

// The tool's output is refused before parsing when it nests deeper or holds more values than any
// event of the tool does: 16 MiB of nested arrays once took the parser gigabytes and minutes.
TEST(AnswerSearchTest, OutputBeyondTheParseBoundsIsRefusedUnparsed)
{
    // Gives depth opening brackets followed by as many closing ones: nested(3) is [[[]]].
    const auto nested = [](int depth) { return QString(depth, QLatin1Char('[')) + QString(depth, QLatin1Char(']')); };
    // The limit itself is still accepted; one level more is refused.
    EXPECT_TRUE(CLIFailureClassification::jsonEvent(nested(CLIFailureClassification::maxJsonDepth)));
    EXPECT_FALSE(CLIFailureClassification::jsonEvent(nested(CLIFailureClassification::maxJsonDepth + 1)));
    EXPECT_FALSE(CLIFailureClassification::jsonEvent(nested(1000)));
    // Brackets and escaped quotes inside strings are text, not nesting.
    const QString brackets = QStringLiteral(R"({"text":"%1 \"%1"})").arg(nested(200));
    // Both %1 places receive 200 opening and 200 closing brackets, one run on each side of the
    // escaped quote. If that quote were taken for the end of the string, the second run would
    // count as nesting.
    ASSERT_TRUE(CLIFailureClassification::jsonEvent(brackets));

    // The output cap's worth of shallow arrays, one line, after the answer: the answer is found and
    // the flood refused.
    const QString block = nested(10) + QLatin1Char(',');
    QString flood = QStringLiteral("[");
    flood.reserve(16 << 20);
    // A block is 21 characters: ten brackets each way and a comma. The loop stops after 798,914
    // blocks, at 16,777,195 characters, so the finished line of 16,777,198 stays just under 16 MiB
    // while holding nearly eight million arrays.
    while (flood.size() < (16 << 20) - block.size())
        flood += block;
    // The last block ends in a comma, so one more empty array is needed before the outer bracket
    // closes. Otherwise the line would be malformed and its refusal would say nothing about the
    // bounds.
    flood += QStringLiteral("[]]");
    EXPECT_FALSE(CLIFailureClassification::jsonEvent(flood));
    const std::optional<CLIExtractionResponse> response =
        CLIAnswerSearch::decodeResponse(answer(QStringLiteral("A.jpg")) + QLatin1Char('\n') + flood);
    ASSERT_TRUE(response);
    EXPECT_EQ(response->sourceFilename, QStringLiteral("A.jpg"));
}

struct ValidationCase {
    const char *name;
    // Further JSON fields placed after the amount; empty, or starting with a comma.
    const char *extra;
    // The file name the answer claims to have read, which validate compares with INVOICE.jpg.
    const char *sourceName;
    Failure expected;
};

class ValidateTest : public ::testing::TestWithParam<ValidationCase> {};

TEST_P(ValidateTest, ChecksSourceAmountsAndFingerprints)
{
    const ValidationCase c = GetParam();
    const QString text = QStringLiteral(R"({"source_filename":"%1","amount_claimed":1500%2})")
                             .arg(QString::fromUtf8(c.sourceName), QString::fromUtf8(c.extra));
    const std::optional<CLIExtractionResponse> response = CLIAnswerSearch::responseFromText(text);
    ASSERT_TRUE(response);
    // Stays empty when validate returns normally, so one comparison covers both accepted and
    // refused answers. An exception of another type is not caught here and fails the test.
    Failure thrown;
    try {
        // The last argument holds the document numbers already known, here F-77.
        ConnectedCLIInvoiceExtractionService::validate(*response, QStringLiteral("INVOICE.jpg"), {QStringLiteral("F-77")});
    } catch (const InsuranceExtractionError &error) {
        thrown = error.errorCase();
    }
    EXPECT_EQ(thrown, c.expected);
}

// With the amount fixed at 1500, components of 1000 and 500.005 are half a cent off and pass,
// while 1000 and 499 are a whole unit off and do not. An empty list is not summed, as its zero
// would miss by 1500. Document numbers are compared without surrounding spaces, so " F-77 " is a
// duplicate, and one made of spaces counts as none.
INSTANTIATE_TEST_SUITE_P(
    Answers, ValidateTest,
    ::testing::Values(ValidationCase{"ComponentsWithinACent", R"(,"amount_components":[1000,500.005])", "INVOICE.jpg", std::nullopt},
                      ValidationCase{"ComponentsOff", R"(,"amount_components":[1000,499])", "INVOICE.jpg", Case::suspiciousAmount},
                      ValidationCase{"NoComponents", R"(,"amount_components":[])", "INVOICE.jpg", std::nullopt},
                      ValidationCase{"OtherLetterCase", "", "invoice.jpg", Case::sourceMismatch},
                      ValidationCase{"SeenDocumentNumber", R"(,"document_number":" F-77 ")", "INVOICE.jpg", Case::duplicateFingerprint},
                      ValidationCase{"BlankDocumentNumber", R"(,"document_number":"   ")", "INVOICE.jpg", std::nullopt}),
    [](const ::testing::TestParamInfo<ValidationCase> &info) { return std::string(info.param.name); });

TEST(MakeResultTest, CarriesFieldsAndReadsOnlyRealDates)
{
    std::optional<CLIExtractionResponse> response =
        CLIAnswerSearch::responseFromText(answer(QStringLiteral("A.jpg"), QStringLiteral(R"(,"raw_text":"FACTURA 77")")));
    ASSERT_TRUE(response);
    InsuranceExtractionResult result = ConnectedCLIInvoiceExtractionService::makeResult(*response);
    EXPECT_EQ(result.serviceDate, Calendar::current().startOfDay(QDate(2025, 3, 4))); // the invoice\'s day where the practice is
    EXPECT_EQ(result.amountClaimed, 1500.0);
    EXPECT_EQ(result.extractionConfidence.value(QStringLiteral("insurer")), 0.9);
    EXPECT_TRUE(result.patientNameCandidates.isEmpty());
    EXPECT_EQ(result.rawText, QStringLiteral("FACTURA 77"));

    // February has no 30th day, so the text has the right shape but names no date. The result then
    // carries no service date instead of one moved into March.
    response->serviceDate = QStringLiteral("2025-02-30");
    result = ConnectedCLIInvoiceExtractionService::makeResult(*response);
    EXPECT_EQ(result.serviceDate, std::nullopt);

    // A transcription of the wrong type costs the reference text, not the reading.
    response = CLIAnswerSearch::responseFromText(answer(QStringLiteral("A.jpg"), QStringLiteral(R"(,"raw_text":["x"])")));
    ASSERT_TRUE(response);
    EXPECT_TRUE(ConnectedCLIInvoiceExtractionService::makeResult(*response).rawText.isEmpty());
}

} // namespace
