/*
 * Keeps formatted text as a list of runs and converts it to and from its JSON form. Both
 * constructors and the decoder add runs through append(), which alone upholds the normalised state
 * that equality and isEmpty() rely on. Reading stored text tries strict decoding first and falls
 * back to plain text, so it yields a value for any input.
 */
#include "Domain/RichText.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

namespace mivra {

namespace {

const QString formatKey = QStringLiteral("format");
const QString versionKey = QStringLiteral("version");
const QString runsKey = QStringLiteral("runs");
const QString textKey = QStringLiteral("text");
const QString boldKey = QStringLiteral("b");
const QString italicKey = QStringLiteral("i");
const QString underlineKey = QStringLiteral("u");
const QString strikeKey = QStringLiteral("s");
const QString colorKey = QStringLiteral("color");
const QString formatName = QStringLiteral("mivra.richtext");
constexpr int formatVersion = 1;

bool isHexColor(const QString &text)
{
    // Seven characters are '#' with six hex digits, nine are '#' with eight. The loop then starts
    // after the '#'.
    if ((text.size() != 7 && text.size() != 9) || !text.startsWith(u'#'))
        return false;
    for (qsizetype i = 1; i < text.size(); ++i) {
        const QChar c = text[i];
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F')))
            return false;
    }
    return true;
}

// A flag that is absent reads as false; one of another type makes the text foreign.
bool readFlag(const QJsonObject &object, const QString &key, bool &flag)
{
    // Only a missing key is undefined. An explicit JSON null is a value that is not a bool, so it
    // fails here, although a null colour is accepted by fromJson().
    const QJsonValue value = object.value(key);
    if (value.isUndefined()) {
        flag = false;
        return true;
    }
    if (!value.isBool())
        return false;
    flag = value.toBool();
    return true;
}

} // namespace

bool RichTextRun::hasSameFormat(const RichTextRun &other) const
{
    // Compares every field except the text. A new format field must be added here too, or append()
    // would merge runs that differ in it and drop the second one's value.
    return bold == other.bold && italic == other.italic && underline == other.underline
        && strikethrough == other.strikethrough && color == other.color && audioTimeRange == other.audioTimeRange;
}

RichText::RichText(const QString &plain)
{
    RichTextRun run;
    run.text = plain;
    append(run);
}

RichText::RichText(std::vector<RichTextRun> runs)
{
    for (const RichTextRun &run : runs)
        append(run);
}

void RichText::append(const RichTextRun &run)
{
    // Dropping empty text means that an empty string leaves no runs, so isEmpty() need not look
    // inside them.
    if (run.text.isEmpty())
        return;
    // Checking only the last run is enough, as the earlier ones are already normalised. Bold "ab"
    // then bold "c" gives one run "abc"; a plain "d" after that starts a second.
    if (!m_runs.empty() && m_runs.back().hasSameFormat(run))
        m_runs.back().text += run.text;
    else
        m_runs.push_back(run);
}

QString RichText::plainText() const
{
    QString text;
    text.reserve(length());
    for (const RichTextRun &run : m_runs)
        text += run.text;
    return text;
}

qsizetype RichText::length() const
{
    // Counts QString units, so a character outside the basic plane, such as an emoji, adds 2.
    qsizetype total = 0;
    for (const RichTextRun &run : m_runs)
        total += run.text.size();
    return total;
}

// Audio time ranges are not written, so neighbouring runs that differ only in them merge when the
// JSON is read back.
QByteArray RichText::toJson() const
{
    QJsonArray runs;
    for (const RichTextRun &run : m_runs) {
        QJsonObject object{{textKey, run.text}};
        if (run.bold)
            object.insert(boldKey, true);
        if (run.italic)
            object.insert(italicKey, true);
        if (run.underline)
            object.insert(underlineKey, true);
        if (run.strikethrough)
            object.insert(strikeKey, true);
        if (run.color)
            object.insert(colorKey, *run.color);
        runs.append(object);
    }
    const QJsonObject root{{formatKey, formatName}, {versionKey, formatVersion}, {runsKey, runs}};
    return QJsonDocument(root).toJson(QJsonDocument::Compact);
}

QString RichText::toStoredText() const
{
    return QString::fromUtf8(toJson());
}

std::optional<RichText> RichText::fromJson(const QByteArray &json)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject root = document.object();
    // The number is compared as a double, so 1.5 does not pass for version 1, and the string "1"
    // is refused by its type.
    const QJsonValue version = root.value(versionKey);
    if (root.value(formatKey).toString() != formatName || !version.isDouble()
        || version.toDouble() != formatVersion || !root.value(runsKey).isArray())
        return std::nullopt;

    RichText text;
    // One malformed run rejects the whole text instead of being skipped, so no words are lost
    // silently.
    for (const QJsonValue &value : root.value(runsKey).toArray()) {
        if (!value.isObject())
            return std::nullopt;
        const QJsonObject object = value.toObject();
        if (!object.value(textKey).isString())
            return std::nullopt;
        RichTextRun run;
        run.text = object.value(textKey).toString();
        if (!readFlag(object, boldKey, run.bold) || !readFlag(object, italicKey, run.italic)
            || !readFlag(object, underlineKey, run.underline)
            || !readFlag(object, strikeKey, run.strikethrough))
            return std::nullopt;
        const QJsonValue color = object.value(colorKey);
        if (!color.isUndefined() && !color.isNull()) {
            if (!color.isString() || !isHexColor(color.toString()))
                return std::nullopt;
            run.color = color.toString();
        }
        // Going through append() normalises the input as well: stored empty runs vanish and equal
        // neighbours join.
        text.append(run);
    }
    return text;
}

RichText RichText::fromStoredText(const QString &stored)
{
    // JSON that fails any check, such as an unknown version, is kept character for character as
    // plain text.
    if (auto decoded = fromJson(stored.toUtf8()))
        return *std::move(decoded);
    return RichText(stored);
}

} // namespace mivra
