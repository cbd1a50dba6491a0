/*
 * Compares names as sets of folded words, so that case, accents and word order do not matter. A
 * name is folded and split at spaces, each word becomes a list of characters, and words are
 * compared by edit distance. The coverage of each name by the other is then blended into one
 * score, which bestMatch uses to rank the patients. The lookup by member number is a separate path
 * that compares digits and ignores names.
 */
#include "Clinical/PatientNameMatcher.h"

#include <QTextBoundaryFinder>

#include <algorithm>
#include <utility>
#include <vector>

namespace mivra::PatientNameMatcher {

namespace {

// Case- and diacritic-insensitive folding: canonical decomposition, combining marks dropped,
// case folded, then recomposed. No trimming: only spaces separate tokens.
QString fold(const QString &text)
{
    const QString decomposed = text.normalized(QString::NormalizationForm_D);
    QString stripped;
    stripped.reserve(decomposed.size());
    // Walks code points rather than UTF-16 units, so a mark stored as a surrogate pair is
    // classified as a whole. "José" becomes "jose".
    for (const char32_t c : decomposed.toUcs4()) {
        if (QChar::category(c) == QChar::Mark_NonSpacing)
            continue;
        stripped.append(QString::fromUcs4(&c, 1));
    }
    return stripped.toCaseFolded().normalized(QString::NormalizationForm_C);
}

// The user-perceived characters of a token, each in composed form so that canonically
// equivalent characters compare equal.
QStringList graphemes(const QString &token)
{
    QStringList clusters;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, token);
    qsizetype start = 0;
    while (finder.toNextBoundary() != -1) {
        const qsizetype end = finder.position();
        clusters.append(token.mid(start, end - start).normalized(QString::NormalizationForm_C));
        start = end;
    }
    return clusters;
}

// One word as user-perceived characters, so that edit distance and length weights count what a
// reader sees.
struct Token {
    QStringList characters;
    qsizetype length() const { return characters.size(); }
};

std::vector<Token> tokenise(const QString &name)
{
    std::vector<Token> result;
    for (const QString &piece : tokens(name))
        result.push_back(Token{graphemes(piece)});
    return result;
}

// Levenshtein distance turned into a share of the longer word. "garca" against "garcia" needs one
// insertion over 6 characters, giving 1 - 1/6, about 0.83. Two rows suffice because each cell
// looks back one row at most.
double tokenSimilarity(const Token &a, const Token &b)
{
    const qsizetype m = a.length();
    const qsizetype n = b.length();
    if (m < 1 || n < 1)
        return 0;
    std::vector<qsizetype> previous(n + 1);
    std::vector<qsizetype> current(n + 1);
    for (qsizetype j = 0; j <= n; ++j)
        previous[j] = j;
    for (qsizetype i = 1; i <= m; ++i) {
        current[0] = i;
        for (qsizetype j = 1; j <= n; ++j) {
            const qsizetype substitution = a.characters[i - 1] == b.characters[j - 1] ? 0 : 1;
            current[j] = std::min({previous[j - 1] + substitution, current[j - 1] + 1, previous[j] + 1});
        }
        // After the swap the finished row is in `previous`, which is why the result is read from
        // there.
        std::swap(previous, current);
    }
    return 1.0 - double(previous[n]) / double(std::max(m, n));
}

// Each word takes its best counterpart, weighted by its length, and two words may share the same
// one. "ana lopez" covered by "lopez" scores (0 * 3 + 1 * 5) / 8 = 0.625.
double coverage(const std::vector<Token> &covered, const std::vector<Token> &by)
{
    double sum = 0;
    double total = 0;
    for (const Token &token : covered) {
        double best = 0;
        for (const Token &other : by)
            best = std::max(best, tokenSimilarity(token, other));
        sum += best * double(token.length());
        total += double(token.length());
    }
    return total > 0 ? sum / total : 0;
}

double totalLength(const std::vector<Token> &tokens)
{
    double total = 0;
    for (const Token &token : tokens)
        total += double(token.length());
    return total;
}

QString digits(const QString &text)
{
    QString result;
    for (const char32_t c : text.toUcs4()) {
        if (QChar::isNumber(c))
            result.append(QString::fromUcs4(&c, 1));
    }
    return result;
}

} // namespace

QStringList tokens(const QString &name)
{
    return fold(name).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

double similarity(const QString &a, const QString &b)
{
    const std::vector<Token> x = tokenise(a);
    const std::vector<Token> y = tokenise(b);
    if (x.empty() || y.empty())
        return 0;
    const double e = totalLength(x);
    const double g = totalLength(y);
    if (e + g <= 0)
        return 0;
    // Weighting both directions by name length makes the score symmetric and tempers a missing
    // surname. For "ana lopez" and "lopez" it is (0.625 * 8 + 1 * 5) / 13, about 0.77.
    return (coverage(x, y) * e + coverage(y, x) * g) / (e + g);
}

std::optional<Match> bestMatch(const QString &name, const QList<Patient> &patients)
{
    if (patients.isEmpty())
        return std::nullopt;
    const qint64 tokenCount = tokens(name).size();
    std::vector<std::pair<qsizetype, double>> ranked;
    ranked.reserve(patients.size());
    for (qsizetype i = 0; i < patients.size(); ++i)
        ranked.emplace_back(i, similarity(name, patients[i].name));
    // Stability keeps list order among equal scores, so the earlier patient wins a tie. The margin
    // is then 0, which isConfident refuses.
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const auto &left, const auto &right) { return left.second > right.second; });
    if (!(ranked.front().second > 0))
        return std::nullopt;
    const double second = ranked.size() > 1 ? ranked[1].second : 0;
    return Match{patients[ranked.front().first], ranked.front().second, ranked.front().second - second, tokenCount};
}

std::optional<Patient> patientMatchingMemberID(const std::optional<QString> &memberId, const QList<Patient> &patients)
{
    if (!memberId)
        return std::nullopt;
    const QString key = digits(*memberId);
    // Counted in code points, since a numeric character may take two UTF-16 units. Short numbers
    // are refused because they could match a patient by chance.
    if (key.toUcs4().size() <= 8)
        return std::nullopt;
    // Both numbers of a patient are tried before moving on, so an earlier patient's social
    // security number wins over a later one's identification number.
    for (const Patient &patient : patients) {
        const QString identification = digits(patient.identificationNumber.value_or(QString()));
        if (!identification.isEmpty() && identification == key)
            return patient;
        const QString socialSecurity = digits(patient.socialSecurityNumber.value_or(QString()));
        if (!socialSecurity.isEmpty() && socialSecurity == key)
            return patient;
    }
    return std::nullopt;
}

} // namespace mivra::PatientNameMatcher
