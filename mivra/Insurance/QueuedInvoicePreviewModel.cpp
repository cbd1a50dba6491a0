/*
 * Presents one stored invoice to QML as a name line, an added-at text and a picture rotation. Both
 * texts are computed from the base class's current invoice at each read, so they hold no state of
 * their own. Only the rotation is kept here, and the base class's load resets it through
 * loadStarted().
 */
#include "Insurance/QueuedInvoicePreviewModel.h"

#include "Home/RecencyText.h"

namespace mivra {

QueuedInvoicePreviewModel::QueuedInvoicePreviewModel(std::shared_ptr<InsuranceInvoiceRepository> invoices,
                                                     std::shared_ptr<const FileStorageManager> files, QLocale locale,
                                                     QObject *parent)
    : StoredInvoiceModel(std::move(invoices), std::move(files), parent)
    , m_locale(std::move(locale))
{
}

QString QueuedInvoicePreviewModel::nameLine() const
{
    if (invoice() && invoice()->patientName && !invoice()->patientName->isEmpty())
        return *invoice()->patientName;
    //: Queued invoice preview without patient identity
    return tr("Claim photo");
}

QString QueuedInvoicePreviewModel::addedText() const
{
    if (!invoice())
        return {};
    return RecencyText::formatSkeleton(QStringLiteral("yMMMMdjmm"), invoice()->attachedAt, Calendar::current(),
                                       m_locale);
}

void QueuedInvoicePreviewModel::rotateClockwise()
{
    // Wraps within 0 to 3: from 3 the next turn gives 4 % 4 = 0, the upright picture.
    setRotation((m_rotationQuarterTurns + 1) % 4);
}

void QueuedInvoicePreviewModel::loadStarted()
{
    setRotation(0);
}

void QueuedInvoicePreviewModel::setRotation(int quarterTurns)
{
    if (m_rotationQuarterTurns == quarterTurns)
        return;
    m_rotationQuarterTurns = quarterTurns;
    emit rotationQuarterTurnsChanged();
}

} // namespace mivra
