/*
 * Turns the stored 16-byte export code into its 12 words, making and storing a new code when there
 * is no usable one. The raw bytes held here are wiped once the words or the stored copy exist.
 */
#include "Crypto/ExportCodeService.h"

#include "Crypto/CryptoPrimitives.h"
#include "Crypto/ExportCodeStorage.h"
#include "Crypto/RecoveryPhrase.h"

namespace mivra::ExportCodeService {

CodeError::CodeError(Code code)
    : TracedError(QStringLiteral("CodeError.unavailable"), {}, QByteArrayLiteral("ExportCodeService: unavailable"))
    , m_code(code)
{
}

QStringList currentCode(ExportCodeStorage &storage)
{
    // A throw from read() passes straight through, so an unreadable store never leads to a new
    // code.
    std::optional<QByteArray> stored = storage.read();
    if (stored && stored->size() == RecoveryPhrase::entropySize) {
        QStringList words = RecoveryPhrase::words(*stored);
        CryptoPrimitives::wipe(*stored);
        return words;
    }
    return regenerate(storage);
}

QStringList regenerate(ExportCodeStorage &storage)
{
    QByteArray fresh = CryptoPrimitives::randomBytes(RecoveryPhrase::entropySize);
    const QStringList words = RecoveryPhrase::words(fresh);
    CryptoPrimitives::wipe(fresh);
    // Store what the words decode to, so the stored code is exactly what the doctor is shown.
    QByteArray decoded = RecoveryPhrase::entropy(words);
    try {
        storage.write(decoded);
    } catch (...) {
        // Wiped on the failure path too; rethrowing keeps unstored words from being returned.
        CryptoPrimitives::wipe(decoded);
        throw;
    }
    CryptoPrimitives::wipe(decoded);
    return words;
}

} // namespace mivra::ExportCodeService
