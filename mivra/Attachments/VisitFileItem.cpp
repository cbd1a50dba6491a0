#include "Attachments/VisitFileItem.h"

#include "Attachments/FileKind.h"
#include "Attachments/ThumbnailLoader.h"
#include "Files/ContentType.h"
#include "InvoiceReading/PatientClaimHistory.h"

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
    if (invoice()->formDataJSON) {
        //: Visit-linked card title of a claim form the doctor saved from the claim form editor
        return tr("Claim form");
    }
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
        // A claim: where it stands with the insurer, named as every other screen names it.
        if (invoice.isClaimReady())
            return claimLifecycleLabel(invoice.submissionStatus);
        if (invoice.formDataJSON) {
            //: Invoice card lifecycle caption: a claim form saved before it could be claimed (no amount, say)
            return tr("Unfinished");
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
