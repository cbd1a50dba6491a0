/*
 * Builds the error's text from its code for TracedError and keeps the code itself, so callers can
 * branch on it without parsing text.
 */
#include "Archive/ArchiveContentError.h"

namespace mivra {

namespace {

QString codeName(ArchiveContentError::Code code)
{
    // Without a default label the compiler can warn about an enumerator added but not named here.
    switch (code) {
    case ArchiveContentError::Code::unsafeEntry:
        return QStringLiteral("unsafeEntry");
    case ArchiveContentError::Code::entryTooLarge:
        return QStringLiteral("entryTooLarge");
    case ArchiveContentError::Code::duplicateEntry:
        return QStringLiteral("duplicateEntry");
    case ArchiveContentError::Code::malformed:
        return QStringLiteral("malformed");
    case ArchiveContentError::Code::writeFailed:
        return QStringLiteral("writeFailed");
    }
    return QStringLiteral("unknown");
}

} // namespace

ArchiveContentError::ArchiveContentError(Code code, std::exception_ptr underlying)
    : TracedError(QStringLiteral("ArchiveContentError.") + codeName(code), std::move(underlying))
    , m_code(code)
{
}

} // namespace mivra
