/*
 * Finds the answer in a tool's output and decodes it into a CLIExtractionResponse. The search
 * takes the lines from last to first, walks through the JSON in them and treats each string it
 * meets as text that may itself hold an answer. Decoding accepts an object as a whole or not at
 * all. A rejected object is no error to the caller: WrongType is caught in fromJson, which returns
 * nothing, and the search goes on.
 */
#include "InvoiceReading/CLIExtractionResponse.h"

#include "InvoiceReading/CLIFailureClassification.h"

#include <QJsonArray>

namespace mivra {

namespace {

// Thrown inside decoding only: a present value of the wrong type.
struct WrongType {};

// A missing key reads as undefined and an explicit null as null; both mean that the tool gave no
// value.
bool absent(const QJsonValue &value)
{
    return value.isUndefined() || value.isNull();
}

// The check is needed because toString gives an empty string for other types, which would pass for
// a real value.
QString text(const QJsonValue &value)
{
    if (!value.isString())
        throw WrongType{};
    return value.toString();
}

// Only a JSON number passes. An amount written as the text "1250.00" throws, and so rejects the
// whole answer.
double number(const QJsonValue &value)
{
    if (!value.isDouble())
        throw WrongType{};
    return value.toDouble();
}

// A single value that passes `read`, or nothing when absent or null.
template <typename Read>
auto optionalValue(const QJsonObject &object, QLatin1String key, Read read) -> std::optional<decltype(read(QJsonValue()))>
{
    const QJsonValue value = object.value(key);
    if (absent(value))
        return std::nullopt;
    return read(value);
}

QJsonArray requireArray(const QJsonValue &value)
{
    if (!value.isArray())
        throw WrongType{};
    return value.toArray();
}

QJsonObject requireObject(const QJsonValue &value)
{
    if (!value.isObject())
        throw WrongType{};
    return value.toObject();
}

// A JSON array whose elements all pass `read`, or nothing when absent or null.
template <typename List, typename Read>
std::optional<List> optionalList(const QJsonObject &object, QLatin1String key, Read read)
{
    const QJsonValue value = object.value(key);
    if (absent(value))
        return std::nullopt;
    // An empty array gives an empty list, which differs from the nothing of an absent key. One bad
    // element rejects everything: ["Ana", 3] read as text throws at the 3.
    List list;
    for (const QJsonValue &element : requireArray(value))
        list.append(read(element));
    return list;
}

// A JSON object whose member values all pass `read`, or nothing when absent or null.
template <typename Map, typename Read>
std::optional<Map> optionalMap(const QJsonObject &object, QLatin1String key, Read read)
{
    const QJsonValue value = object.value(key);
    if (absent(value))
        return std::nullopt;
    Map map;
    // Held in a variable because begin() and end() must come from the same object.
    const QJsonObject members = requireObject(value);
    for (auto it = members.begin(); it != members.end(); ++it)
        map.insert(it.key(), read(it.value()));
    return map;
}

// jsonEvent also lets arrays through, but only an object can be an answer.
std::optional<CLIExtractionResponse> responseFromJsonText(const QString &text)
{
    const std::optional<QJsonValue> value = CLIFailureClassification::jsonEvent(text);
    if (!value || !value->isObject())
        return std::nullopt;
    return CLIExtractionResponse::fromJson(value->toObject());
}

} // namespace

std::optional<CLIExtractionResponse> CLIExtractionResponse::fromJson(const QJsonObject &object)
{
    // This key tells an answer from the other objects in the output. It must be text, though an
    // empty text passes.
    const QJsonValue source = object.value(QLatin1String("source_filename"));
    if (!source.isString())
        return std::nullopt;
    try {
        CLIExtractionResponse response;
        response.sourceFilename = source.toString();
        response.documentNumber = optionalValue(object, QLatin1String("document_number"), text);
        response.insurer = optionalValue(object, QLatin1String("insurer"), text);
        response.patientName = optionalValue(object, QLatin1String("patient_name"), text);
        response.patientNameCandidates = optionalList<QStringList>(object, QLatin1String("patient_name_candidates"), text);
        response.memberId = optionalValue(object, QLatin1String("member_id"), text);
        response.serviceDate = optionalValue(object, QLatin1String("service_date"), text);
        response.amountClaimed = optionalValue(object, QLatin1String("amount_claimed"), number);
        response.amountComponents = optionalList<QList<double>>(object, QLatin1String("amount_components"), number);
        response.extractionConfidence = optionalMap<QHash<QString, double>>(object, QLatin1String("extraction_confidence"), number);
        response.extractionNotes = optionalMap<QHash<QString, QString>>(object, QLatin1String("extraction_notes"), text);
        // Read without the throwing helpers, so that a wrong type here leaves rawText unset and
        // the rest of the answer stands.
        if (const QJsonValue rawText = object.value(QLatin1String("raw_text")); rawText.isString())
            response.rawText = rawText.toString();
        return response;
    } catch (const WrongType &) {
        return std::nullopt;
    }
}

namespace CLIAnswerSearch {

std::optional<CLIExtractionResponse> decodeResponse(const QString &output)
{
    const QStringList lines = CLIFailureClassification::outputLines(output);
    for (auto line = lines.crbegin(); line != lines.crend(); ++line) {
        if (const std::optional<QJsonValue> event = CLIFailureClassification::jsonEvent(*line)) {
            if (std::optional<CLIExtractionResponse> response = responseFromJSONValue(*event))
                return response;
            // The strings inside this event have already been tried as text, so the raw line is
            // not tried again.
            continue;
        }
        if (std::optional<CLIExtractionResponse> response = responseFromText(*line))
            return response;
    }
    return std::nullopt;
}

// Goes depth first and tests an object before its members, so an outer answer wins over a nested
// one. For {"type":"result","result":"{...}"} the event itself fails for lack of source_filename,
// then its "result" string goes to responseFromText. Numbers, booleans and null end the walk with
// nothing.
std::optional<CLIExtractionResponse> responseFromJSONValue(const QJsonValue &value)
{
    if (value.isObject()) {
        const QJsonObject object = value.toObject();
        if (std::optional<CLIExtractionResponse> response = CLIExtractionResponse::fromJson(object))
            return response;
        for (const QJsonValue &member : object) {
            if (std::optional<CLIExtractionResponse> response = responseFromJSONValue(member))
                return response;
        }
        return std::nullopt;
    }
    if (value.isArray()) {
        for (const QJsonValue &element : value.toArray()) {
            if (std::optional<CLIExtractionResponse> response = responseFromJSONValue(element))
                return response;
        }
        return std::nullopt;
    }
    if (value.isString())
        return responseFromText(value.toString());
    return std::nullopt;
}

// Tries the whole text first, then the part between the outermost braces. Only that object itself
// is decoded; answers nested inside it are not searched for.
std::optional<CLIExtractionResponse> responseFromText(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (std::optional<CLIExtractionResponse> response = responseFromJsonText(trimmed))
        return response;
    const qsizetype open = trimmed.indexOf(QLatin1Char('{'));
    const qsizetype close = trimmed.lastIndexOf(QLatin1Char('}'));
    // Covers a missing brace, which gives -1, and a closing brace that stands before the first
    // opening one.
    if (open < 0 || close < open)
        return std::nullopt;
    // In `ok {"a":1} x` the braces are at 3 and 9, so 7 characters are cut out. Stray braces in
    // the prose widen the cut, which then fails to parse and gives nothing.
    return responseFromJsonText(trimmed.mid(open, close - open + 1));
}

} // namespace CLIAnswerSearch
} // namespace mivra
