/*
 * Chooses between two stores: the sync code wins when present, and the export code stands in
 * otherwise.
 */
#include "Crypto/PracticeSyncCode.h"

#include "Crypto/ExportCodeService.h"
#include "Crypto/ExportCodeStorage.h"
#include "Crypto/RecoveryPhrase.h"

namespace mivra {

PracticeSyncCode::PracticeSyncCode(ExportCodeStorage &exportCode, ExportCodeStorage &syncCode)
    : m_exportCode(exportCode)
    , m_syncCode(syncCode)
{
}

std::optional<QByteArray> PracticeSyncCode::read()
{
    if (std::optional<QByteArray> kept = m_syncCode.read())
        return kept;
    return m_exportCode.read();
}

QStringList PracticeSyncCode::words()
{
    if (const std::optional<QByteArray> kept = m_syncCode.read())
        return RecoveryPhrase::words(*kept);
    return ExportCodeService::currentCode(m_exportCode);
}

void PracticeSyncCode::adopt(const QByteArray &entropy)
{
    // The sync code goes first; if that write throws, the export code is untouched.
    m_syncCode.write(entropy);
    m_exportCode.write(entropy);
}

QStringList PracticeSyncCode::regenerateExportCode(bool practiceSynced)
{
    // An already kept sync code is not overwritten, since the export code may have changed since
    // it was kept.
    if (practiceSynced && !m_syncCode.read()) {
        if (const std::optional<QByteArray> current = m_exportCode.read())
            m_syncCode.write(*current);
    }
    return ExportCodeService::regenerate(m_exportCode);
}

} // namespace mivra
