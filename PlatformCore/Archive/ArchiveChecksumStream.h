#pragma once

#include "Crypto/CryptoPrimitives.h"

#include <QByteArray>
#include <QString>

namespace mivra {

// ArchiveChecksum's fingerprint taken from files handed over one by one, as a streamed archive
// brings them: the caller leaves out what the checksum leaves out (counts()), and the files must
// come in the checksum's order, which beginFile() checks.
class ArchiveChecksumStream
{
public:
    // Whether a relative path takes part: a hidden name anywhere in it leaves it out.
    static bool counts(const QString &relative);

    // False, and nothing added, when the path does not sort after the previous file's: the
    // fingerprint cannot be taken in this order.
    bool beginFile(const QString &relative);
    void update(const char *data, qint64 size) { m_hash.update(data, qsizetype(size)); }
    // The 64 lower-case hex digits; the stream is then spent.
    QString finish();

private:
    CryptoPrimitives::Sha256Stream m_hash;
    QByteArray m_lastKey;
    bool m_started = false;
};

} // namespace mivra
