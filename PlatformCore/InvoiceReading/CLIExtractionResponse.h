#pragma once

#include <QHash>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace mivra {

// The JSON object a tool is asked to print for one invoice. "source_filename" is required; the
// other keys may be absent or null, but a value of the wrong type rejects the whole object.
// "raw_text", the invoice's transcribed text, is kept when it is text and ignored otherwise: it
// serves only as the doctor's reference. Other keys are ignored.
struct CLIExtractionResponse {
    QString sourceFilename;
    std::optional<QString> documentNumber;
    std::optional<QString> insurer;
    std::optional<QString> patientName;
    std::optional<QStringList> patientNameCandidates;
    std::optional<QString> memberId;
    std::optional<QString> serviceDate;
    std::optional<double> amountClaimed;
    std::optional<QList<double>> amountComponents;
    std::optional<QHash<QString, double>> extractionConfidence;
    std::optional<QHash<QString, QString>> extractionNotes;
    std::optional<QString> rawText;

    static std::optional<CLIExtractionResponse> fromJson(const QJsonObject &object);
};

// Finds the answer object in what a tool printed: as a line of its own, or as text inside a
// streamed event (an agent message, the final result), with or without prose or code fences
// around it. The later of two answers wins.
namespace CLIAnswerSearch {

std::optional<CLIExtractionResponse> decodeResponse(const QString &output);
std::optional<CLIExtractionResponse> responseFromJSONValue(const QJsonValue &value);
std::optional<CLIExtractionResponse> responseFromText(const QString &text);

} // namespace CLIAnswerSearch
} // namespace mivra
