#pragma once

#include "Domain/EnumText.h"

#include <QDateTime>
#include <QList>
#include <QLocale>
#include <QString>
#include <QUuid>

#include <optional>

namespace mivra {

// Tells an insurance invoice from every other attached file. Stored as the case name.
enum class VisitAttachmentKind {
    general,
    insuranceInvoice,
};

template <>
struct StoredCases<VisitAttachmentKind> {
    static constexpr StoredCase<VisitAttachmentKind> cases[] = {
        {VisitAttachmentKind::general, u"general"},
        {VisitAttachmentKind::insuranceInvoice, u"insuranceInvoice"},
    };
};
size_t qHash(VisitAttachmentKind kind, size_t seed = 0) noexcept;

// One file attached to a visit. The file itself lies sealed in the file store at storagePath,
// relative to the attachments folder; fileSize is the size of the sealed file.
struct VisitAttachment {
    QUuid id;
    QUuid visitId;
    QUuid patientId;
    QString filename;
    qint64 fileSize = 0;
    // Uniform type identifier of the content ("public.jpeg", "com.adobe.pdf", ...).
    QString contentType;
    QDateTime createdAt;
    QString storagePath;
    // A file the application produced itself (a recording), not one the doctor added.
    bool isInternal = false;
    VisitAttachmentKind kind = VisitAttachmentKind::general;

    // The file name without its extension; the whole name when nothing would be left.
    QString displayName() const;
    // The size for people in decimal units ("2 kB", "2.5 MB") with the locale's digits.
    QString formattedFileSize(const QLocale &locale = QLocale()) const;
    // The size of the file itself, as the doctor added it: the sealed size less the seal's
    // header, nonce and tag.
    qint64 contentSize() const;
    QString formattedContentSize(const QLocale &locale = QLocale()) const;
    static QString formattedSize(qint64 bytes, const QLocale &locale = QLocale());

    bool operator==(const VisitAttachment &) const = default;
};

size_t qHash(const VisitAttachment &attachment, size_t seed = 0);

} // namespace mivra
