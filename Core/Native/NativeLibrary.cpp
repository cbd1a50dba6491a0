/*
 * Opens a C library by its versioned name and looks functions up in it, keeping the first failure
 * as text. Once that text is set, lookUp() answers null without trying, so a chain of resolve()
 * calls needs one check at its end.
 */
#include "Native/NativeLibrary.h"

namespace mivra {

NativeLibrary::NativeLibrary(const QString &name, int majorVersion)
    : m_library(name, majorVersion)
{
    // Never unloaded: the functions looked up stay valid for the rest of the process.
    if (!m_library.load())
        m_error = QStringLiteral("lib%1.so.%2 cannot be loaded: %3").arg(name).arg(majorVersion).arg(m_library.errorString());
}

QFunctionPointer NativeLibrary::lookUp(const char *symbol)
{
    if (!m_error.isEmpty())
        return nullptr;
    const QFunctionPointer function = m_library.resolve(symbol);
    if (!function)
        m_error = QStringLiteral("%1 has no function %2").arg(m_library.fileName(), QString::fromLatin1(symbol));
    return function;
}

LibraryUnavailable::LibraryUnavailable(const QString &library, const QString &reason)
    : TracedError(QStringLiteral("LibraryUnavailable.") + library, {}, reason.toUtf8())
{
}

} // namespace mivra
