#include "Attachments/VisitFileItem.h"

#include "Attachments/FileKind.h"
#include "Attachments/ThumbnailLoader.h"
#include "Files/ContentType.h"

namespace mivra {

QUuid VisitFileItem::id() const
{
    return attachment() ? attachment()->id : invoice()->id;
}

QString VisitFileItem::contentType() const
{
    return attachment() ? attachment()->contentType : invoice()->contentType;
}

QString VisitFileItem::storagePath() const
{
    return attachment() ? attachment()->storagePath : invoice()->storagePath;
}

QString VisitFileItem::title() const
{
    if (attachment())
        return attachment()->displayName();
    //: Visit-linked invoice card title
    return tr("Insurance invoice");
}

QString VisitFileItem::caption() const
{
    if (const InsuranceInvoice *linked = invoice())
        return lifecycleCaption(*linked);
    if (attachment()->kind == VisitAttachmentKind::insuranceInvoice) {
        //: Visit attachment invoice caption
        return tr("Insurance invoice");
    }
    // The file's own size: the stored one counts the seal around it.
    return attachment()->formattedContentSize();
}

QString VisitFileItem::lifecycleCaption(const InsuranceInvoice &invoice)
{
    switch (invoice.status) {
    case InsuranceInvoiceStatus::pending:
        //: Invoice card lifecycle caption
        return tr("Queued");
    case InsuranceInvoiceStatus::processing:
        //: Invoice card lifecycle caption
        return tr("Reading invoice…");
    case InsuranceInvoiceStatus::processed:
        if (invoice.isClaimReady()) {
            //: Invoice card lifecycle caption
            return tr("Filed");
        }
        [[fallthrough]];
    case InsuranceInvoiceStatus::needsReview:
        //: Invoice card lifecycle caption
        return tr("Needs review");
    case InsuranceInvoiceStatus::failed:
        //: Invoice card lifecycle caption
        return tr("Couldn't read");
    }
    return {};
}

QString VisitFileItem::symbol() const
{
    if (isInvoice() && !FileKind::isKnown(contentType()))
        return QStringLiteral("doc.text");
    return FileKind::symbolName(contentType());
}

bool VisitFileItem::showsThumbnail() const
{
    if (isInvoice())
        return true;
    return FileKind::isImage(contentType()) || ContentType::isPDF(contentType());
}

QString VisitFileItem::thumbnailKey() const
{
    return attachment() ? ThumbnailLoader::attachmentKey(storagePath()) : ThumbnailLoader::invoiceKey(storagePath());
}

bool VisitFileItem::isFiled() const
{
    const InsuranceInvoice *linked = invoice();
    return linked && linked->status == InsuranceInvoiceStatus::processed && linked->isClaimReady();
}

} // namespace mivra
