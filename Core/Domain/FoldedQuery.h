#pragma once

#include <QString>

#include <optional>

namespace mivra {

class RichText;

// A position range inside a text, in UTF-16 code units of that text.
struct TextRange {
    qsizetype start = 0;
    qsizetype length = 0;

    bool operator==(const TextRange &) const = default;
};

// The text of a search box, trimmed once, that matches other texts as one substring without
// regard to letter case or diacritics (Unicode case folding and canonical decomposition with the
// marks dropped; no locale rules, no width folding).
class FoldedQuery
{
public:
    // Nothing when the text is empty after trimming white space and line breaks.
    static std::optional<FoldedQuery> make(const QString &text);

    // The search text as typed, trimmed; case and accents as typed.
    const QString &raw() const { return m_raw; }

    // Whether the text is present and contains raw() under folded comparison.
    bool matches(const std::optional<QString> &text) const;
    // Whether a text already folded with fold() contains raw(): a plain substring test, for
    // texts searched on every keystroke that are folded once.
    bool matchesFolded(const QString &folded) const { return !m_folded.isEmpty() && folded.contains(m_folded); }

    // The first occurrence of raw() in the text under folded comparison, in the text's own
    // positions (a match covers whole characters, with their combining marks).
    std::optional<TextRange> range(const QString &text) const;
    std::optional<TextRange> range(const RichText &text) const;

    // The text folded for case and diacritics, then trimmed of white space and line breaks.
    static QString fold(const QString &text);

    // Trims the white space and line breaks every search and blank test uses: Unicode Zs, tab,
    // line feed, vertical tab, form feed, carriage return, U+0085, U+2028 and U+2029.
    static QString trimmed(const QString &text);

    // Exact equality of raw(): queries that differ in case or accents are different queries.
    bool operator==(const FoldedQuery &other) const { return m_raw == other.m_raw; }

private:
    explicit FoldedQuery(QString raw);

    QString m_raw;
    QString m_folded;
};

size_t qHash(const FoldedQuery &query, size_t seed = 0);

} // namespace mivra
