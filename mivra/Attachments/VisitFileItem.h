#pragma once

#include "Domain/InsuranceInvoice.h"
#include "Domain/VisitAttachment.h"

#include <QCoreApplication>
#include <QString>
#include <QUuid>

#include <variant>

namespace mivra {

// One card of a visit's attachments grid: an attachment of the visit or an insurance invoice
// linked to it, with what the card shows of it.
class VisitFileItem
{
    Q_DECLARE_TR_FUNCTIONS(VisitFileItem)

public:
    explicit VisitFileItem(VisitAttachment attachment) : m_record(std::move(attachment)) {}
    explicit VisitFileItem(InsuranceInvoice invoice) : m_record(std::move(invoice)) {}

    const VisitAttachment *attachment() const { return std::get_if<VisitAttachment>(&m_record); }
    const InsuranceInvoice *invoice() const { return std::get_if<InsuranceInvoice>(&m_record); }
    bool isInvoice() const { return invoice() != nullptr; }

    QUuid id() const;
    QString contentType() const;
    // The stored file's relative path in its folder.
    QString storagePath() const;

    // "Claim form" for a claim form the doctor saved, "Insurance invoice" for another invoice, the
    // file name without its extension for an attachment.
    QString title() const;
    // An invoice's reading state, or, once it is a claim, where it stands with the insurer;
    // "Insurance invoice" for an attachment of that kind; else the size.
    QString caption() const;
    // The symbol of the file's kind: the card's picture when no thumbnail can be made.
    QString symbol() const;
    // Whether the card tries a thumbnail: always for an invoice, for pictures and PDFs otherwise.
    bool showsThumbnail() const;
    // The key of its thumbnail in the loader (ThumbnailLoader).
    QString thumbnailKey() const;
    // An invoice that is read and ready to claim opens its claim; every other one its review.
    bool isFiled() const;

    static QString lifecycleCaption(const InsuranceInvoice &invoice);

    bool operator==(const VisitFileItem &) const = default;

private:
    std::variant<VisitAttachment, InsuranceInvoice> m_record;
};

} // namespace mivra
