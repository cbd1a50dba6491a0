#include "Infrastructure/SafeErrorDescription.h"

#include "Crypto/AttachmentCrypto.h"
#include "Crypto/CipherError.h"
#include "Crypto/ExportCodeService.h"
#include "Crypto/RecoveryPhrase.h"
#include "Database/AppDatabaseProvider.h"
#include "Database/RowDecodingError.h"
#include "Infrastructure/DatabaseError.h"
#include "Infrastructure/PosixError.h"
#include "Infrastructure/TracedError.h"

#include <SQLiteCpp/Exception.h>

#include <QRegularExpression>
#include <QStringList>

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <system_error>
#include <typeinfo>

namespace mivra::SafeErrorDescription {

namespace {

constexpr int maximumDepth = 4;

// The unqualified name of a type: "mivra::AttachmentCrypto::CryptoError" gives "CryptoError".
QString typeName(const std::type_info &type)
{
    int status = 0;
    std::unique_ptr<char, void (*)(void *)> demangled(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    QString name = QString::fromLatin1(status == 0 && demangled ? demangled.get() : type.name());
    // std::throw_with_nested throws a library wrapper around the thrown type: name the thrown type.
    static const QLatin1String nestedWrapper("std::_Nested_exception<");
    if (name.startsWith(nestedWrapper) && name.endsWith(u'>'))
        name = name.mid(nestedWrapper.size(), name.size() - nestedWrapper.size() - 1);
    if (const qsizetype bracket = name.indexOf(u'<'); bracket > 0)
        name.truncate(bracket);
    if (const qsizetype colons = name.lastIndexOf(QLatin1String("::")); colons >= 0)
        name = name.mid(colons + 2);
    return name;
}

QString describeSystemError(const std::system_error &error)
{
    const std::error_code code = error.code();
    if (code.category() == std::generic_category() || code.category() == std::system_category())
        return PosixError(code.value()).safeDescription();
    return QStringLiteral("%1 code %2").arg(QString::fromLatin1(code.category().name())).arg(code.value());
}

// A column name between double quotes, with quotes and backslashes escaped.
QString quoted(const QString &name)
{
    QString text = name;
    text.replace(u'\\', QStringLiteral("\\\\")).replace(u'"', QStringLiteral("\\\""));
    return u'"' + text + u'"';
}

// The access layer's row error names the column and its failure; its row and statement texts
// stay out.
QString describeRowError(const RowDecodingError &error)
{
    const QString kind = error.kind() == RowDecodingError::Kind::keyNotFound ? QStringLiteral("keyNotFound")
                                                                            : QStringLiteral("valueMismatch");
    return QStringLiteral("RowDecodingError %1 column=%2").arg(kind, quoted(error.column()));
}

QString describeProviderError(const AppDatabaseProvider::DatabaseError &error)
{
    switch (error.kind()) {
    case AppDatabaseProvider::DatabaseError::Kind::initializationFailed:
        return QStringLiteral("DatabaseError.initializationFailed");
    case AppDatabaseProvider::DatabaseError::Kind::migrationFailed:
        return QStringLiteral("DatabaseError.migrationFailed");
    case AppDatabaseProvider::DatabaseError::Kind::backupFailed:
        return QStringLiteral("DatabaseError.backupFailed");
    }
    return QStringLiteral("DatabaseError");
}

// Errors of the lower layers that are one case of an enumeration: "CryptoError.badFormat". Their
// messages and carried values (a mistyped recovery word, a library's reason) stay out.
std::optional<QString> describeCase(const std::exception &error)
{
    const auto named = [](const char *type, const char *caseName) {
        return QStringLiteral("%1.%2").arg(QLatin1String(type), QLatin1String(caseName));
    };
    if (const auto *crypto = dynamic_cast<const AttachmentCrypto::CryptoError *>(&error)) {
        switch (crypto->code()) {
        case AttachmentCrypto::CryptoError::Code::notEncrypted: return named("CryptoError", "notEncrypted");
        case AttachmentCrypto::CryptoError::Code::badFormat: return named("CryptoError", "badFormat");
        case AttachmentCrypto::CryptoError::Code::keyUnavailable: return named("CryptoError", "keyUnavailable");
        }
    }
    if (const auto *cipher = dynamic_cast<const CipherError *>(&error)) {
        switch (cipher->code()) {
        case CipherError::Code::incorrectParameterSize: return named("CipherError", "incorrectParameterSize");
        case CipherError::Code::authenticationFailure: return named("CipherError", "authenticationFailure");
        case CipherError::Code::libraryFailure: return named("CipherError", "libraryFailure");
        }
    }
    if (const auto *code = dynamic_cast<const ExportCodeService::CodeError *>(&error)) {
        switch (code->code()) {
        case ExportCodeService::CodeError::Code::unavailable: return named("CodeError", "unavailable");
        }
    }
    if (const auto *phrase = dynamic_cast<const RecoveryPhrase::PhraseError *>(&error)) {
        switch (phrase->code()) {
        case RecoveryPhrase::PhraseError::Code::unknownWord: return named("PhraseError", "unknownWord");
        case RecoveryPhrase::PhraseError::Code::wrongWordCount: return named("PhraseError", "wrongWordCount");
        case RecoveryPhrase::PhraseError::Code::badChecksum: return named("PhraseError", "badChecksum");
        }
    }
    return std::nullopt;
}

QString describeOne(const std::exception &error)
{
    if (const auto *traced = dynamic_cast<const TracedError *>(&error))
        return traced->safeDescription();
    if (std::optional<QString> caseText = describeCase(error))
        return *caseText;
    if (const auto *row = dynamic_cast<const RowDecodingError *>(&error))
        return describeRowError(*row);
    if (const auto *provider = dynamic_cast<const AppDatabaseProvider::DatabaseError *>(&error))
        return describeProviderError(*provider);
    if (const auto *sqlite = dynamic_cast<const SQLite::Exception *>(&error))
        return DatabaseError::describe(sqlite->getErrorCode(), QString::fromUtf8(sqlite->what()), {});
    if (const auto *system = dynamic_cast<const std::system_error *>(&error))
        return describeSystemError(*system);
    return typeName(typeid(error));
}

std::exception_ptr causeOf(const std::exception &error)
{
    if (const auto *traced = dynamic_cast<const TracedError *>(&error))
        return traced->underlying();
    if (const auto *nested = dynamic_cast<const std::nested_exception *>(&error))
        return nested->nested_ptr();
    return nullptr;
}

} // namespace

QString rowDecodingSummary(const QString &description)
{
    // A quoted name: a double quote, characters that are neither a quote nor a backslash or are
    // escaped by a backslash, a closing quote.
    static const QRegularExpression valueMismatch(QStringLiteral("could not decode (.+?) from database value"));
    static const QRegularExpression missingColumn(QStringLiteral(R"(column not found: ("(?:[^"\\]|\\.)*"))"));
    static const QRegularExpression column(QStringLiteral(R"(\bcolumn: ("(?:[^"\\]|\\.)*"))"));
    static const QRegularExpression columnIndex(QStringLiteral(R"(column index: ([0-9]+))"));

    QStringList parts{QStringLiteral("RowDecodingError")};
    if (const QRegularExpressionMatch match = valueMismatch.match(description); match.hasMatch())
        parts << QStringLiteral("valueMismatch type=") + match.captured(1);
    else if (const QRegularExpressionMatch missing = missingColumn.match(description); missing.hasMatch())
        parts << QStringLiteral("keyNotFound column=") + missing.captured(1);
    if (const QRegularExpressionMatch match = column.match(description); match.hasMatch())
        parts << QStringLiteral("column=") + match.captured(1);
    if (const QRegularExpressionMatch match = columnIndex.match(description); match.hasMatch())
        parts << QStringLiteral("index=") + match.captured(1);
    return parts.join(u' ');
}

QString describe(const std::exception &error)
{
    QStringList parts{describeOne(error)};
    std::exception_ptr cause = causeOf(error);
    while (cause && parts.size() < maximumDepth) {
        try {
            std::rethrow_exception(cause);
        } catch (const std::exception &inner) {
            parts << describeOne(inner);
            cause = causeOf(inner);
        } catch (...) {
            parts << QStringLiteral("UnknownError");
            cause = nullptr;
        }
    }
    return parts.join(QStringLiteral(" \u2190 "));
}

QString describe(const std::exception_ptr &error)
{
    if (!error)
        return QStringLiteral("UnknownError");
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &caught) {
        return describe(caught);
    } catch (...) {
        return QStringLiteral("UnknownError");
    }
}

} // namespace mivra::SafeErrorDescription
