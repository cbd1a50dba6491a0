/*
 * Searches text regardless of case and nonspacing marks, and reports a match as a range of the
 * original text. make trims the input and refuses blank text, the constructor folds the query
 * once, and matches and range fold the searched text the same way before looking for it. Folding
 * can change lengths, so foldWithOrigins records where each folded unit came from and range maps
 * the match back.
 */
#include "Domain/FoldedQuery.h"

#include "Domain/RichText.h"

#include <QHashFunctions>
#include <QList>

#include <unicode/uchar.h>
#include <unicode/ustring.h>

#include <vector>

namespace mivra {

namespace {

bool isTrimmable(QChar c)
{
    switch (c.unicode()) {
    // Line and paragraph separators have categories of their own, so the Separator_Space test
    // below would miss them.
    case 0x09: case 0x0A: case 0x0B: case 0x0C: case 0x0D:
    case 0x85: case 0x2028: case 0x2029:
        return true;
    default:
        return c.category() == QChar::Separator_Space;
    }
}

// Full Unicode case folding (ß folds to "ss"), which QString::toCaseFolded does not do.
QString caseFolded(const QString &text)
{
    // Folding can turn one code unit into as many as three, so the buffer is sized for that: a
    // text of 2 units gets 10.
    QString folded(text.size() * 3 + 4, Qt::Uninitialized);
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length = u_strFoldCase(reinterpret_cast<UChar *>(folded.data()),
                                         int32_t(folded.size()),
                                         reinterpret_cast<const UChar *>(text.utf16()),
                                         int32_t(text.size()), U_FOLD_CASE_DEFAULT, &status);
    if (U_FAILURE(status))
        return text.toCaseFolded();
    folded.truncate(length);
    return folded;
}

// A folded text with, for each of its code units, the range of the original text it came from.
struct FoldedText {
    QString text;
    std::vector<qsizetype> starts;
    std::vector<qsizetype> ends;
};

FoldedText foldWithOrigins(const QString &source)
{
    FoldedText folded;
    folded.text.reserve(source.size());
    folded.starts.reserve(source.size());
    folded.ends.reserve(source.size());
    // Adds to all three members together, keeping one start and one end per folded code unit;
    // range indexes them by position in the folded text.
    const auto append = [&folded](char32_t c, qsizetype start, qsizetype end) {
        const QString units = QString::fromUcs4(&c, 1);
        for (const QChar unit : units) {
            folded.text.append(unit);
            folded.starts.push_back(start);
            folded.ends.push_back(end);
        }
    };

    qsizetype i = 0;
    while (i < source.size()) {
        // A surrogate pair is handled as one character; an unpaired surrogate counts as one unit.
        const qsizetype width =
            (source[i].isHighSurrogate() && i + 1 < source.size() && source[i + 1].isLowSurrogate())
                ? 2 : 1;
        const ushort unit = source[i].unicode();
        if (unit < 0x80) {
            // ASCII folds to its lower case and has no marks: skip the Unicode machinery.
            append((unit >= 'A' && unit <= 'Z') ? unit + 32 : unit, i, i + width);
        } else {
            // Decomposing splits "É" into E and its accent, so the loop below can drop the accent
            // and keep "e".
            const QString decomposed =
                source.mid(i, width).normalized(QString::NormalizationForm_D);
            const QString piece = caseFolded(decomposed).normalized(QString::NormalizationForm_D);
            bool emitted = false;
            for (const char32_t c : piece.toUcs4()) {
                if (QChar::category(c) == QChar::Mark_NonSpacing)
                    continue;
                append(c, i, i + width);
                emitted = true;
            }
            // A lone combining mark belongs to the character before it: a match ending on that
            // character covers the mark too.
            if (!emitted && !folded.ends.empty())
                folded.ends.back() = i + width;
        }
        i += width;
    }
    return folded;
}

QString foldedText(const QString &text)
{
    return foldWithOrigins(text).text;
}

} // namespace

// m_raw must be declared before m_folded in the class, because members initialise in declaration
// order and m_folded reads m_raw.
FoldedQuery::FoldedQuery(QString raw)
    : m_raw(std::move(raw))
    , m_folded(foldedText(m_raw))
{
}

std::optional<FoldedQuery> FoldedQuery::make(const QString &text)
{
    QString raw = trimmed(text);
    if (raw.isEmpty())
        return std::nullopt;
    return FoldedQuery(std::move(raw));
}

bool FoldedQuery::matches(const std::optional<QString> &text) const
{
    // A query of combining marks alone passes make but folds to nothing, and contains() would find
    // an empty string in every text.
    if (!text || m_folded.isEmpty())
        return false;
    return foldedText(*text).contains(m_folded);
}

std::optional<TextRange> FoldedQuery::range(const QString &text) const
{
    if (m_folded.isEmpty())
        return std::nullopt;
    const FoldedText folded = foldWithOrigins(text);
    const qsizetype at = folded.text.indexOf(m_folded);
    if (at < 0)
        return std::nullopt;
    const qsizetype start = folded.starts[size_t(at)];
    // In "Straße", folded to "strasse", the query "sse" is found at 4 and its last unit is 6.
    // These map to start 4 and end 6, so the range covers the two characters "ße".
    const qsizetype end = folded.ends[size_t(at + m_folded.size() - 1)];
    return TextRange{start, end - start};
}

std::optional<TextRange> FoldedQuery::range(const RichText &text) const
{
    // Rich text positions are the positions of its characters in order.
    return range(text.plainText());
}

QString FoldedQuery::fold(const QString &text)
{
    // Trimming comes last because dropping a mark can expose a space at the end.
    return trimmed(foldedText(text));
}

QString FoldedQuery::trimmed(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isTrimmable(text[begin]))
        ++begin;
    while (end > begin && isTrimmable(text[end - 1]))
        --end;
    return text.mid(begin, end - begin);
}

size_t qHash(const FoldedQuery &query, size_t seed)
{
    // Uses the unfolded text, so "Ana" and "ana" are hashed from different input although they
    // match the same texts.
    return qHash(query.raw(), seed);
}

} // namespace mivra
