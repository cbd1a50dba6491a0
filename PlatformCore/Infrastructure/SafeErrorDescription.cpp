/*
 * Walks an error's cause chain and words each link without the free text of unknown exception
 * types. Both describe() overloads end in the same loop: describeOne() picks the wording by the
 * dynamic type, and causeOf() finds the next link. A std::runtime_error thrown with
 * std::throw_with_nested over errno 2 reads "runtime_error ← POSIXError 2 (No such file or
 * directory)". rowDecodingSummary() stands apart and works on text by pattern matching.
 */
#include "Infrastructure/SafeErrorDescription.h"

#include "Domain/TracedError.h"
#include "Infrastructure/PosixError.h"

#include <SQLiteCpp/Exception.h>

#include <QRegularExpression>
#include <QStringList>

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <system_error>
#include <typeinfo>

namespace mivra::SafeErrorDescription {

namespace {

// Counts the outermost error too, so at most three causes follow it.
constexpr int maximumDepth = 4;

// The unqualified name of a type: "mivra::AttachmentCrypto::CryptoError" gives "CryptoError".
QString typeName(const std::type_info &type)
{
    int status = 0;
    // __cxa_demangle allocates with malloc, hence std::free as the deleter. On failure the mangled
    // name is used instead.
    std::unique_ptr<char, void (*)(void *)> demangled(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    QString name = QString::fromLatin1(status == 0 && demangled ? demangled.get() : type.name());
    // std::throw_with_nested throws a library wrapper around the thrown type: name the thrown type.
    static const QLatin1String nestedWrapper("std::_Nested_exception<");
    // Has to come before the cut at "<", which would otherwise leave just the wrapper's name.
    if (name.startsWith(nestedWrapper) && name.endsWith(u'>'))
        name = name.mid(nestedWrapper.size(), name.size() - nestedWrapper.size() - 1);
    // Template arguments go before the namespace is stripped, because they may contain "::"
    // themselves: "a::Box<b::Item>" becomes "a::Box", then "Box".
    if (const qsizetype bracket = name.indexOf(u'<'); bracket > 0)
        name.truncate(bracket);
    if (const qsizetype colons = name.lastIndexOf(QLatin1String("::")); colons >= 0)
        name = name.mid(colons + 2);
    return name;
}

QString describeSystemError(const std::system_error &error)
{
    const std::error_code code = error.code();
    // Both categories hold errno values on POSIX systems, so these errors read the same as a
    // PosixError. Other categories keep their name, as in "iostream code 1". The error's what() is
    // left out because a std::filesystem::filesystem_error puts paths in it.
    if (code.category() == std::generic_category() || code.category() == std::system_category())
        return PosixError(code.value()).safeDescription();
    return QStringLiteral("%1 code %2").arg(QString::fromLatin1(code.category().name())).arg(code.value());
}

// SQLite's own text: "SQLite error <code>: <message>". SQLite's messages name tables, columns
// and constraints, never the values bound to a statement.
QString describeSqliteError(const SQLite::Exception &error)
{
    const QString message = QString::fromUtf8(error.what());
    QString text = QStringLiteral("SQLite error %1").arg(error.getErrorCode());
    if (!message.isEmpty())
        text += QStringLiteral(": ") + message;
    return text;
}

QString describeOne(const std::exception &error)
{
    if (const auto *traced = dynamic_cast<const TracedError *>(&error))
        return traced->safeDescription();
    if (const auto *sqlite = dynamic_cast<const SQLite::Exception *>(&error))
        return describeSqliteError(*sqlite);
    if (const auto *system = dynamic_cast<const std::system_error *>(&error))
        return describeSystemError(*system);
    // The reference is polymorphic, so typeid gives the type that was thrown rather than
    // std::exception.
    return typeName(typeid(error));
}

std::exception_ptr causeOf(const std::exception &error)
{
    // A TracedError answers with its own cause even when that is null; a nested exception attached
    // to it is not consulted.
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
    // The quotes are part of the capture, so a column name appears quoted in the summary.
    static const QRegularExpression missingColumn(QStringLiteral(R"(column not found: ("(?:[^"\\]|\\.)*"))"));
    // Needs the colon directly after "column", so neither "column not found:" nor "column index:"
    // matches.
    static const QRegularExpression column(QStringLiteral(R"(\bcolumn: ("(?:[^"\\]|\\.)*"))"));
    static const QRegularExpression columnIndex(QStringLiteral(R"(column index: ([0-9]+))"));

    // Parts that do not match are left out, down to the bare "RowDecodingError". For example,
    // 'could not decode Int from database value, column: "age", column index: 3' gives
    // 'RowDecodingError valueMismatch type=Int column="age" index=3'.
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
    // The limit also ends a chain that loops back on itself.
    while (cause && parts.size() < maximumDepth) {
        try {
            // An exception_ptr cannot be inspected directly, so it is rethrown and caught to reach
            // the object.
            std::rethrow_exception(cause);
        } catch (const std::exception &inner) {
            parts << describeOne(inner);
            // Replacing the pointer is fine while inner is in use: the exception being handled
            // lives until its handler ends.
            cause = causeOf(inner);
        } catch (...) {
            // Something that is not a std::exception has no cause to follow, so the chain ends
            // here.
            parts << QStringLiteral("UnknownError");
            cause = nullptr;
        }
    }
    return parts.join(QStringLiteral(" \u2190 "));
}

QString describe(const std::exception_ptr &error)
{
    // std::rethrow_exception must not be given a null pointer.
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
