#include "UIKit/ListMarker.h"

#include <limits>

namespace mivra::ListMarker {

namespace {

// The part of the last line before the insertion point.
QStringView currentLine(QStringView text)
{
    qsizetype from = text.size();
    while (from > 0) {
        const qsizetype feed = text.lastIndexOf(u'\n', from - 1);
        if (feed < 0)
            return text;
        if (feed > 0 && text[feed - 1] == u'\r') {
            from = feed - 1;
            continue;
        }
        return text.mid(feed + 1);
    }
    return text;
}

// The longest run of numerals (any script) at the start of the line.
QStringView leadingNumerals(QStringView line)
{
    qsizetype end = 0;
    while (end < line.size()) {
        char32_t codePoint = line[end].unicode();
        qsizetype width = 1;
        if (QChar::isHighSurrogate(codePoint) && end + 1 < line.size() && line[end + 1].isLowSurrogate()) {
            codePoint = QChar::surrogateToUcs4(line[end], line[end + 1]);
            width = 2;
        }
        if (!QChar::isNumber(codePoint))
            break;
        end += width;
    }
    return line.left(end);
}

} // namespace

QString bullet()
{
    return QStringLiteral("\n\u2022 ");
}

QString numbered(QStringView textBefore)
{
    const QStringView line = currentLine(textBefore);
    const QStringView numerals = leadingNumerals(line);
    qint64 next = 1;
    if (!numerals.isEmpty() && line.mid(numerals.size()).startsWith(u". ")) {
        bool ascii = true;
        for (const QChar c : numerals)
            ascii = ascii && c >= u'0' && c <= u'9';
        bool ok = false;
        const qint64 current = ascii ? numerals.toLongLong(&ok) : 0;
        // The largest 64-bit number has no successor: a new list starts.
        if (ok && current < std::numeric_limits<qint64>::max())
            next = current + 1;
    }
    return u'\n' + QString::number(next) + QStringLiteral(". ");
}

} // namespace mivra::ListMarker
