#include "Domain/VisitAttachment.h"

#include <QHashFunctions>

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
    // Whole kilobytes, one decimal for megabytes, two beyond: the usual file-size style.
    int precision = 0;
    if (fileSize >= 1'000'000'000)
        precision = 2;
    else if (fileSize >= 1'000'000)
        precision = 1;
    return locale.formattedDataSize(fileSize, precision, QLocale::DataSizeSIFormat);
}

size_t qHash(const VisitAttachment &a, size_t seed)
{
    seed = qHashMulti(seed, a.id, a.visitId, a.patientId, a.filename, a.fileSize, a.contentType);
    return qHashMulti(seed, a.createdAt, a.storagePath, a.isInternal, a.kind);
}

} // namespace mivra
