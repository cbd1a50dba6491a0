/*
 * Supplies the command words and version rules that the extraction service uses to check an
 * engine's tool. The service runs the version arguments first, parses what was printed and
 * compares it with the minimum, then runs the sign-in arguments. Nothing here starts a process or
 * keeps changing state. An unparsable version ends that check as not installed, while one below
 * the minimum still allows reading.
 */
#include "InvoiceReading/ConnectedInvoiceEngine.h"

#include <QRegularExpression>

namespace mivra {

size_t qHash(ConnectedInvoiceEngine engine, size_t seed) noexcept
{
    // The leading :: is needed: inside mivra this overload hides Qt's global ones, and an int has
    // no namespace to find them by.
    return ::qHash(static_cast<int>(engine), seed);
}

namespace {

std::optional<int> decimal(QStringView piece)
{
    // Only ASCII digits count: digits of other scripts are numeric characters but not numbers here.
    for (const QChar c : piece) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    }
    bool ok = false;
    const int value = piece.toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

} // namespace

std::optional<InvoiceCLIVersion> InvoiceCLIVersion::parse(const QString &text)
{
    // \p{N} also takes in digits of other scripts, so such a piece fails in decimal() as a whole
    // instead of being cut short into a wrong number.
    static const QRegularExpression token(QStringLiteral("[\\p{N}.]+"));
    for (QRegularExpressionMatchIterator it = token.globalMatch(text); it.hasNext();) {
        const QStringList pieces = it.next().captured().split(QLatin1Char('.'), Qt::SkipEmptyParts);
        if (pieces.size() < 2)
            continue;
        const std::optional<int> major = decimal(pieces[0]);
        const std::optional<int> minor = decimal(pieces[1]);
        if (!major || !minor)
            continue;
        // A missing, non-ASCII or overflowing third piece becomes 0 and does not reject the
        // version.
        const std::optional<int> patch = pieces.size() > 2 ? decimal(pieces[2]) : std::nullopt;
        return InvoiceCLIVersion{*major, *minor, patch.value_or(0)};
    }
    return std::nullopt;
}

namespace ConnectedInvoiceEngineCommands {

QStringList versionArguments(ConnectedInvoiceEngine engine)
{
    return {toText(engine), QStringLiteral("--version")};
}

QStringList signInStatusArguments(ConnectedInvoiceEngine engine)
{
    switch (engine) {
    case ConnectedInvoiceEngine::codex:
        return {QStringLiteral("codex"), QStringLiteral("login"), QStringLiteral("status")};
    case ConnectedInvoiceEngine::claude:
        // JSON on standard output only, so the answer can be decoded as a whole.
        return {QStringLiteral("claude"), QStringLiteral("auth"), QStringLiteral("status"), QStringLiteral("--json")};
    }
    Q_UNREACHABLE();
}

QStringList loginArguments(ConnectedInvoiceEngine engine)
{
    switch (engine) {
    case ConnectedInvoiceEngine::codex:
        return {QStringLiteral("codex"), QStringLiteral("login")};
    case ConnectedInvoiceEngine::claude:
        return {QStringLiteral("claude"), QStringLiteral("auth"), QStringLiteral("login")};
    }
    Q_UNREACHABLE();
}

std::optional<InvoiceCLIVersion> minimumVersion(ConnectedInvoiceEngine engine)
{
    // Compared by major, minor, then patch: 0.144.9 is below this, 0.171.0 is not.
    if (engine == ConnectedInvoiceEngine::codex)
        return InvoiceCLIVersion{0, 145, 0};
    return std::nullopt;
}

} // namespace ConnectedInvoiceEngineCommands
} // namespace mivra
