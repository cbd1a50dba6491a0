#pragma once

#include "Insurance/StoredInvoiceModel.h"

#include <QLocale>

namespace mivra {

// The preview of an invoice still waiting to be read or being read: who it is for when known, its
// file name, when it was added, and its picture turned in quarter turns. Read-only. GUI thread.
class QueuedInvoicePreviewModel : public StoredInvoiceModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the insurance hub")
    Q_PROPERTY(QString nameLine READ nameLine NOTIFY invoiceChanged)
    Q_PROPERTY(QString addedText READ addedText NOTIFY invoiceChanged)
    Q_PROPERTY(int rotationQuarterTurns READ rotationQuarterTurns NOTIFY rotationQuarterTurnsChanged)

public:
    QueuedInvoicePreviewModel(std::shared_ptr<InsuranceInvoiceRepository> invoices,
                              std::shared_ptr<const FileStorageManager> files, QLocale locale = QLocale(),
                              QObject *parent = nullptr);

    // The patient's name, or "Claim photo" while nobody is known.
    QString nameLine() const;
    // When the file was added: day, month name, year, hour and minute.
    QString addedText() const;
    int rotationQuarterTurns() const { return m_rotationQuarterTurns; }
    // A quarter turn clockwise; the fourth brings the picture back.
    Q_INVOKABLE void rotateClockwise();

signals:
    void rotationQuarterTurnsChanged();

protected:
    void loadStarted() override;

private:
    void setRotation(int quarterTurns);

    QLocale m_locale;
    int m_rotationQuarterTurns = 0;
};

} // namespace mivra
