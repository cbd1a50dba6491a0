/*
 * Feeds one SHA-256 with each accepted path and then that file's bytes, remembering the last sort
 * key to check the order.
 */
#include "Archive/ArchiveChecksumStream.h"

#include <QList>
#include <QStringView>

namespace mivra {

bool ArchiveChecksumStream::counts(const QString &relative)
{
    for (const QStringView name : QStringView(relative).split(QLatin1Char('/'))) {
        if (name.startsWith(QLatin1Char('.')))
            return false;
    }
    return true;
}

bool ArchiveChecksumStream::beginFile(const QString &relative)
{
    // Sorted by the composed form's bytes, hashed under the name as it came.
    const QByteArray key = relative.normalized(QString::NormalizationForm_C).toUtf8();
    // Strictly less, so a repeated path is refused too; m_started lets the first file through
    // without a comparison.
    if (m_started && !(m_lastKey < key))
        return false;
    m_started = true;
    m_lastKey = key;
    m_hash.update(relative.toUtf8());
    return true;
}

QString ArchiveChecksumStream::finish()
{
    return QString::fromLatin1(m_hash.finish().toHex());
}

} // namespace mivra
