#include "Domain/VisitAttachment.h"

#include "Crypto/AttachmentCrypto.h"

#include <QHashFunctions>

#include <algorithm>

namespace mivra {

size_t qHash(VisitAttachmentKind kind, size_t seed) noexcept
{
    return qHash(toText(kind), seed);
}

QString VisitAttachment::displayName() const
{
    // A dot in first place starts a hidden name, not an extension; a trailing dot has none; and
    // text with blanks after the last dot is part of the name ("Informe Dr. Pérez").
    const qsizetype dot = filename.lastIndexOf(u'.');
    if (dot <= 0 || dot == filename.size() - 1)
        return filename;
    for (qsizetype i = dot + 1; i < filename.size(); ++i) {
        if (filename[i].isSpace())
            return filename;
    }
    const QString stem = filename.left(dot);
    return stem.isEmpty() ? filename : stem;
}

QString VisitAttachment::formattedFileSize(const QLocale &locale) const
{
    return formattedSize(fileSize, locale);
}

qint64 VisitAttachment::contentSize() const
{
    return std::max<qint64>(0, fileSize - AttachmentCrypto::overhead);
}

QString VisitAttachment::formattedContentSize(const QLocale &locale) const
{
    return formattedSize(contentSize(), locale);
}

QString VisitAttachment::formattedSize(qint64 bytes, const QLocale &locale)
{
    // Whole kilobytes, one decimal for megabytes, two beyond: the usual file-size style.
    int precision = 0;
    if (bytes >= 1'000'000'000)
        precision = 2;
    else if (bytes >= 1'000'000)
        precision = 1;
    return locale.formattedDataSize(bytes, precision, QLocale::DataSizeSIFormat);
}

size_t qHash(const VisitAttachment &a, size_t seed)
{
    seed = qHashMulti(seed, a.id, a.visitId, a.patientId, a.filename, a.fileSize, a.contentType);
    return qHashMulti(seed, a.createdAt, a.storagePath, a.isInternal, a.kind);
}

} // namespace mivra
