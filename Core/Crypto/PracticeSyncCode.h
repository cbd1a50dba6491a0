#pragma once

#include <QByteArray>
#include <QStringList>

#include <optional>

namespace mivra {

class ExportCodeStorage;

// The 12 words the practice's devices sync with: the export code of the device that first turned
// sync on, or the words typed on a device that joined. The export code itself only opens archives
// and may be replaced at any time; the server keeps the practice sealed under the sync words, so
// they are kept apart once the practice has synced and stay when the export code is replaced.
// Until then the export code is the sync words.
class PracticeSyncCode
{
public:
    static constexpr char defaultService[] = "com.mivra.app.syncCode";
    static constexpr char defaultAccount[] = "practiceCode.v1";

    // Both outlive this object.
    PracticeSyncCode(ExportCodeStorage &exportCode, ExportCodeStorage &syncCode);

    // The bytes the sync key comes from: the kept sync words, else the export code; nothing when
    // neither is stored. Throws the storages' read errors.
    std::optional<QByteArray> read();
    // The sync words as 12 words; with nothing stored, the export code's (made and kept when there
    // is none). Throws what ExportCodeService::currentCode() throws.
    QStringList words();
    // Words typed on a device that joins: the practice's from now on, and this device's export
    // code too. Throws the storages' write errors.
    void adopt(const QByteArray &entropy);
    // A new export code. When the practice syncs under the current one (`practiceSynced`), it is
    // kept as the sync words first; a failure to keep it leaves the export code as it was. Throws.
    QStringList regenerateExportCode(bool practiceSynced);

private:
    ExportCodeStorage &m_exportCode;
    ExportCodeStorage &m_syncCode;
};

} // namespace mivra
