/*
 * Names the reason for a tool's failure from what it printed, and supplies the line splitting and
 * bounded JSON parsing this rests on. Each line that parses to an object or array becomes an
 * event, and the events are searched for known marker texts. classifyOutput looks at every event
 * and then the whole output, while classifyErrorReports keeps to the tool's own error events and
 * standard error. Both ask the run's verdict first, then the other events, then plain text. An
 * empty result means that no marker was found, not that the run succeeded.
 */
#include "InvoiceReading/CLIFailureClassification.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <utility>

namespace mivra::CLIFailureClassification {

namespace {

using Case = InsuranceExtractionError::Case;

// Earlier markers win over later ones in mixed texts.
const std::pair<QLatin1String, Case> failureMarkers[] = {
    {QLatin1String("command not found"), Case::engineNotInstalled},
    {QLatin1String("no such file"), Case::engineNotInstalled},
    // Claude signed out: "authentication_failed" with the API error "no_credential".
    {QLatin1String("no_credential"), Case::notSignedIn},
    {QLatin1String("authentication_failed"), Case::loginExpired},
    {QLatin1String("authentication_error"), Case::loginExpired},
    {QLatin1String("login_expired"), Case::loginExpired},
    {QLatin1String("login expired"), Case::loginExpired},
    {QLatin1String("not_authenticated"), Case::notSignedIn},
    {QLatin1String("not logged"), Case::notSignedIn},
    {QLatin1String("sign in"), Case::notSignedIn},
    {QLatin1String("rate_limit"), Case::rateLimited},
    {QLatin1String("rate_limited"), Case::rateLimited},
    {QLatin1String("rate limit"), Case::rateLimited},
    {QLatin1String("5-hour"), Case::rateLimited},
    {QLatin1String("subscription_lapsed"), Case::subscriptionLapsed},
    {QLatin1String("subscription"), Case::subscriptionLapsed},
    {QLatin1String("billing"), Case::subscriptionLapsed},
    {QLatin1String("insufficient_quota"), Case::subscriptionLapsed},
    {QLatin1String("insufficient quota"), Case::subscriptionLapsed},
    {QLatin1String("payment_required"), Case::subscriptionLapsed},
    {QLatin1String("payment required"), Case::subscriptionLapsed},
    {QLatin1String("requires a paid plan"), Case::subscriptionLapsed},
    {QLatin1String("plan required"), Case::subscriptionLapsed},
    {QLatin1String("network_error"), Case::offline},
    {QLatin1String("connection_error"), Case::offline},
    // Codex giving up on an unreachable service.
    {QLatin1String("stream disconnected"), Case::offline},
    {QLatin1String("error sending request"), Case::offline},
    {QLatin1String("network"), Case::offline},
    {QLatin1String("offline"), Case::offline},
    {QLatin1String("connection"), Case::offline},
};

// A missing or non-text type gives an empty string, so callers can compare without checking first.
QString lowerType(const QJsonObject &object)
{
    const QJsonValue type = object.value(QLatin1String("type"));
    return type.isString() ? type.toString().toLower() : QString();
}

// Claude's closing "result", Codex's "turn.failed".
bool isRunVerdict(const QJsonValue &event)
{
    // toObject gives an empty object for an array, so an array event is never a verdict.
    const QString type = lowerType(event.toObject());
    return type == QLatin1String("result") || type == QLatin1String("turn.failed");
}

// Claude's closing "result" of a failed run: its text is the tool's own error message.
bool isFailedResult(const QJsonObject &event)
{
    // Only a JSON true counts; a missing is_error or the text "true" reads as false.
    return lowerType(event) == QLatin1String("result") && event.value(QLatin1String("is_error")).toBool(false);
}

// An event in which the tool reports a problem of its own, as opposed to the model's messages
// (whose text may quote the invoice).
bool isErrorReport(const QJsonValue &value)
{
    if (!value.isObject())
        return false;
    const QJsonObject event = value.toObject();
    const QString type = lowerType(event);
    // An "error" member counts by its presence, whatever its value. The last test looks one level
    // down, for events like {"type":"item.completed","item":{"type":"error"}}. Passing here only
    // makes the event worth searching; a marker must still be found in it.
    return type.contains(QLatin1String("error")) || type == QLatin1String("rate_limit_event")
        || type == QLatin1String("turn.failed") || isFailedResult(event) || event.contains(QLatin1String("error"))
        || lowerType(event.value(QLatin1String("item")).toObject()).contains(QLatin1String("error"));
}

// The whole-text markers; outside the events an underscore spelling is some identifier, not a
// limit report.
Failure classifyText(const QString &text)
{
    QString lowered = text.toLower();
    // Turns "rate_limit_event" into "rate-limit_event", which no rate marker matches, while "Rate
    // limit reached" still does. It must follow the lower-casing, or capitals would slip past it.
    lowered.replace(QLatin1String("rate_limit"), QLatin1String("rate-limit"));
    return classifyFailure(lowered);
}

// A failed result's own text, after what its members say.
Failure failureInReport(const QJsonValue &event)
{
    if (const Failure failure = failureInStreamEvent(event))
        return failure;
    const QJsonObject object = event.toObject();
    // failureInStreamEvent does not read the text under "result", so it is classified here.
    if (isFailedResult(object))
        return classifyText(object.value(QLatin1String("result")).toString());
    return std::nullopt;
}

// Keeps the order of the lines and drops those that are not a JSON object or array.
QList<QJsonValue> jsonEvents(const QString &output)
{
    QList<QJsonValue> events;
    for (const QString &line : outputLines(output)) {
        if (const std::optional<QJsonValue> event = jsonEvent(line))
            events.append(*event);
    }
    return events;
}

} // namespace

// Bounds nesting and value count in one pass over the bytes, without building anything. The count
// starts at 1 for the root, and each opening bracket or comma adds one: {"a":[1,2]} reaches 4
// values and depth 2. For well-formed JSON it is never below the real number of values. It does
// not check validity, which is left to the parser.
bool withinParseBounds(const QByteArray &json)
{
    int depth = 0;
    qint64 values = 1;
    bool inString = false;
    for (qsizetype i = 0; i < json.size(); ++i) {
        const char c = json[i];
        if (inString) {
            // Skips the escaped byte, so that \" does not end the string. Otherwise brackets and
            // commas in quoted text would be counted as structure.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
            continue;
        }
        switch (c) {
        case '"':
            inString = true;
            break;
        case '[':
        case '{':
            // The limits themselves are allowed; only going past one refuses the text.
            if (++depth > maxJsonDepth || ++values > maxJsonValues)
                return false;
            break;
        case ']':
        case '}':
            --depth;
            break;
        case ',':
            if (++values > maxJsonValues)
                return false;
            break;
        default:
            break;
        }
    }
    return true;
}

// A refused line and one that fails to parse give the same empty result, so callers cannot tell
// them apart.
std::optional<QJsonValue> jsonEvent(const QString &line)
{
    const QByteArray json = line.toUtf8();
    // The tool's output is outside input: a line that would cost the parser far more than any
    // event of the tool's is refused before it is parsed.
    if (!withinParseBounds(json))
        return std::nullopt;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError)
        return std::nullopt;
    if (document.isObject())
        return QJsonValue(document.object());
    if (document.isArray())
        return QJsonValue(document.array());
    return std::nullopt;
}

QStringList outputLines(const QString &output)
{
    // Compiled once for all calls. \r\n comes first in the pattern, so that the pair is taken as
    // one break. Empty lines are dropped, but a line of spaces stays.
    static const QRegularExpression lineBreak(QStringLiteral("\\r\\n|[\\x{000A}-\\x{000D}\\x{0085}\\x{2028}\\x{2029}]"));
    return output.split(lineBreak, Qt::SkipEmptyParts);
}

// The text must already be in lower case, since the markers are and the search is case-sensitive.
// The table's order decides, not the position in the text: "network error, please sign in" gives
// notSignedIn.
Failure classifyFailure(const QString &lowerCasedText)
{
    for (const auto &[marker, failure] : failureMarkers) {
        if (lowerCasedText.contains(marker))
            return failure;
    }
    return std::nullopt;
}

// Searches an event depth first: the object's own type and texts before its members, and the first
// failure found wins. Of the strings, only "type" and the four keys listed below are read, so a
// message's "text" member is not searched for markers.
Failure failureInStreamEvent(const QJsonValue &event)
{
    if (event.isArray()) {
        for (const QJsonValue &element : event.toArray()) {
            if (const Failure failure = failureInStreamEvent(element))
                return failure;
        }
        return std::nullopt;
    }
    if (!event.isObject())
        return std::nullopt;

    const QJsonObject object = event.toObject();
    const QString type = lowerType(object);
    // This event's name alone is no failure, as it may also report that all is well. "rejected" is
    // a limit, any other status ends the search of this event, and without a status the general
    // search below decides.
    if (type == QLatin1String("rate_limit_event")) {
        const QString status =
            object.value(QLatin1String("rate_limit_info")).toObject().value(QLatin1String("status")).toString().toLower();
        if (status == QLatin1String("rejected"))
            return Case::rateLimited;
        if (!status.isEmpty())
            return std::nullopt;
    }

    QStringList texts;
    for (const QLatin1String key :
         {QLatin1String("error"), QLatin1String("api_error"), QLatin1String("code"), QLatin1String("message")}) {
        // Only text is collected here; an object under "error" is reached by the walk over the
        // members.
        const QJsonValue value = object.value(key);
        if (value.isString())
            texts.append(value.toString());
    }
    // The type joins the search only if it speaks of an error or one of the texts is present.
    // {"type":"error","message":"Connection lost"} is searched as "error connection lost" and
    // gives offline.
    if (type.contains(QLatin1String("error")) || !texts.isEmpty()) {
        if (const Failure failure = classifyFailure((type + QLatin1Char(' ') + texts.join(QLatin1Char(' '))).toLower()))
            return failure;
    }
    for (const QJsonValue &member : object) {
        if (const Failure failure = failureInStreamEvent(member))
            return failure;
    }
    return std::nullopt;
}

Failure classifyOutput(const QString &output)
{
    const QList<QJsonValue> events = jsonEvents(output);
    // The run's own verdict first: Codex reports every reconnection on the way, and a notice
    // about a moment's network trouble must not name a failure that was something else.
    for (const QJsonValue &event : events) {
        if (isRunVerdict(event)) {
            if (const Failure failure = failureInStreamEvent(event))
                return failure;
        }
    }
    // A verdict without a known marker leaves the decision to the remaining events, in the order
    // they were printed.
    for (const QJsonValue &event : events) {
        if (const Failure failure = failureInStreamEvent(event))
            return failure;
    }
    // Last resort, which also reaches lines that are not JSON, such as a shell's "command not
    // found".
    return classifyText(output);
}

Failure classifyErrorReports(const QString &standardOutput, const QString &standardError)
{
    QList<QJsonValue> reports = jsonEvents(standardOutput);
    // Drops the model's messages before any search, since words quoted from an invoice could match
    // a marker.
    reports.removeIf([](const QJsonValue &event) { return !isErrorReport(event); });
    // The run's own verdict first, as for a failed run.
    for (const QJsonValue &event : std::as_const(reports)) {
        if (isRunVerdict(event)) {
            if (const Failure failure = failureInReport(event))
                return failure;
        }
    }
    for (const QJsonValue &event : std::as_const(reports)) {
        if (const Failure failure = failureInReport(event))
            return failure;
    }
    // Of the plain text, only standard error is searched; standard output counts here through its
    // error events alone.
    return classifyText(standardError);
}

// Tells only that a run failed, not why. One failed verdict is enough, even if a successful one
// follows.
bool reportsFailedRun(const QString &output)
{
    for (const QString &line : outputLines(output)) {
        const std::optional<QJsonValue> value = jsonEvent(line);
        // Only objects at the top level of a line can be verdicts; arrays are not looked into.
        if (!value || !value->isObject())
            continue;
        const QJsonObject event = value->toObject();
        const QString type = lowerType(event);
        if (type == QLatin1String("turn.failed"))
            return true;
        if (type == QLatin1String("result") && event.value(QLatin1String("is_error")).toBool(false))
            return true;
    }
    return false;
}

} // namespace mivra::CLIFailureClassification
