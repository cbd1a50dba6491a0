/*
 * Expands placeholders in one left-to-right pass over the format. fill() parses a placeholder and
 * argumentText() turns the chosen argument into text. Inserted text is not scanned again, so a
 * "%@" inside an argument stays as it is.
 */
#include "Infrastructure/PrintfFormat.h"

namespace mivra {

namespace {

QString argumentText(const std::vector<PrintfFormat::Argument> &arguments, qsizetype index, bool wantsText)
{
    // Also catches position -1, which "%0$@" or a number too large for 64 bits leads to.
    if (index < 0 || index >= qsizetype(arguments.size()))
        return {};
    const PrintfFormat::Argument &argument = arguments[size_t(index)];
    if (wantsText) {
        if (const QString *text = std::get_if<QString>(&argument))
            return *text;
        return {};
    }
    if (const qint64 *number = std::get_if<qint64>(&argument))
        return QString::number(*number);
    return {};
}

} // namespace

QString PrintfFormat::fill(const QString &format, const std::vector<Argument> &arguments)
{
    QString result;
    result.reserve(format.size());
    qsizetype nextSequential = 0;
    const qsizetype length = format.size();

    for (qsizetype i = 0; i < length; ++i) {
        const QChar c = format.at(i);
        if (c != u'%' || i + 1 >= length) {
            result.append(c);
            continue;
        }
        if (format.at(i + 1) == u'%') {
            result.append(u'%');
            ++i;
            continue;
        }

        // Optional position: digits followed by "$".
        qsizetype j = i + 1;
        bool positional = false;
        qsizetype position = 0;
        qsizetype digitsEnd = j;
        while (digitsEnd < length && format.at(digitsEnd).isDigit())
            ++digitsEnd;
        // Digits count as a position when "$" follows; otherwise j stays put, so "%5d" ends in the
        // unknown case below.
        if (digitsEnd > j && digitsEnd < length && format.at(digitsEnd) == u'$') {
            positional = true;
            position = format.mid(j, digitsEnd - j).toLongLong() - 1;
            j = digitsEnd + 1;
        }

        bool wantsText;
        qsizetype specifierLength;
        if (format.mid(j, 1) == QLatin1String("@")) {
            wantsText = true;
            specifierLength = 1;
        } else if (format.mid(j, 3) == QLatin1String("lld")) {
            wantsText = false;
            specifierLength = 3;
        } else {
            // Just the percent sign is copied here; the characters after it come through on the
            // next turns of the loop.
            result.append(c);
            continue;
        }

        // A positional placeholder does not advance the sequential counter.
        const qsizetype index = positional ? position : nextSequential++;
        result.append(argumentText(arguments, index, wantsText));
        // Stops on the last character, as the loop adds one: "%2$lld" at 0 has j = 3 and leaves i
        // = 5.
        i = j + specifierLength - 1;
    }
    return result;
}

} // namespace mivra
