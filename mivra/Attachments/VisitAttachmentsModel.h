#pragma once

#include "Async/AsyncCall.h"
#include "Database/DatabaseObservation.h"
#include "Attachments/VisitFileItem.h"
#include "Domain/InsuranceInvoice.h"
#include "Domain/VisitAttachment.h"

#include <QAbstractListModel>
#include <QList>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace mivra {

class AttachmentRepository;
class AttachmentService;
class EditorViewModel;
class InsuranceInboxViewModel;
class InsuranceInvoiceRepository;
class OpenedFiles;
class ThumbnailLoader;

// The attachments grid of one visit: the visit's own attachments as the editor model holds them
// (internal recordings and invoice-kind attachments left out), then the insurance invoices linked
// to the visit, newest first. Files come in through the file picker (as attachments or as invoices
// of the open patient) or by drop (always attachments; the dropped originals are only read).
// Opening an attachment hands a private decrypted copy to the desktop; opening an invoice asks for
// its claim when it is filed and for its review otherwise. Deleting asks first. The grid follows
// the stored rows: files added or deleted in another window, and invoices reviewed anywhere, show
// without reopening the visit.
//
// GUI thread. Adds and deletes go through the editor model; invoice loads and imports, and the
// decrypted copies, run on the pool.
class VisitAttachmentsModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the attachment screens")

    Q_PROPERTY(int count READ count NOTIFY countChanged)
    // "Attachments", or "Attachments (3)" with the number of cards.
    Q_PROPERTY(QString header READ header NOTIFY countChanged)
    Q_PROPERTY(mivra::ThumbnailLoader *thumbnails READ thumbnails CONSTANT)
    Q_PROPERTY(bool confirmingDelete READ confirmingDelete NOTIFY deletingChanged)
    Q_PROPERTY(QString deleteConfirmation READ deleteConfirmation NOTIFY deletingChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY errorMessageChanged)
    // What the open file picker adds ("general" or "insuranceInvoice"); empty while none is open.
    Q_PROPERTY(QString pickingKind READ pickingKind NOTIFY pickingChanged)

public:
    enum Role {
        IdRole = Qt::UserRole + 1,
        IsInvoiceRole,
        TitleRole,
        CaptionRole,
        SymbolRole,
        // The kind's tint (FileKind::colorName).
        SymbolColorRole,
        ShowsThumbnailRole,
        ThumbnailKeyRole,
        // The file's kind in words (FileKind::kindName), for a screen reader.
        KindNameRole,
    };

    struct Services {
        EditorViewModel *editor = nullptr;
        std::shared_ptr<AttachmentService> attachments;
        // Observed so that changes made elsewhere reach the grid; none in tests that do not care.
        std::shared_ptr<const AttachmentRepository> attachmentRows;
        std::shared_ptr<const InsuranceInvoiceRepository> invoices;
        // The inbox through which picked invoices come in, made on first use.
        std::function<std::unique_ptr<InsuranceInboxViewModel>()> makeInbox;
        OpenedFiles *openedFiles = nullptr;
        ThumbnailLoader *thumbnails = nullptr;
    };

    VisitAttachmentsModel(Services services, const QUuid &visitId, QObject *parent = nullptr);
    // Lets go of the copies it opened.
    ~VisitAttachmentsModel() override;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const QUuid &visitId() const { return m_visitId; }
    const std::vector<VisitFileItem> &items() const { return m_items; }
    int count() const { return int(m_items.size()); }
    QString header() const;
    ThumbnailLoader *thumbnails() const { return m_services.thumbnails; }
    bool confirmingDelete() const { return m_deleting.has_value(); }
    QString deleteConfirmation() const;
    QString errorMessage() const { return m_errorMessage; }
    QString pickingKind() const { return m_pickingKind; }

    // Reads the invoices linked to the visit again; a failed read shows none.
    Q_INVOKABLE void reloadInvoices();
    // Picked files: "general" adds them as attachments, "insuranceInvoice" as invoices of the
    // open patient (an error when no patient is open).
    Q_INVOKABLE void addFiles(const QList<QUrl> &urls, const QString &kind);
    // The file picker: what its files become is fixed when it opens, whatever the header buttons
    // do meanwhile. False while a picker is already open (the picker is not opened again).
    Q_INVOKABLE bool startPicking(const QString &kind);
    // The picker's answer: its files added as the kind it was opened for; nothing when cancelled.
    Q_INVOKABLE void finishPicking(const QList<QUrl> &urls);
    Q_INVOKABLE void cancelPicking();
    // Whether a drag carries files this grid takes (local files only).
    Q_INVOKABLE bool acceptsDrop(const QList<QUrl> &urls) const;
    // Dropped files become attachments, whatever they are. False, with an error shown, when the
    // drop delivered no local file (its source let it go before the files were read).
    Q_INVOKABLE bool drop(const QList<QUrl> &urls);
    Q_INVOKABLE void open(int row);
    // Asks to confirm the deletion of the attachment of the row.
    Q_INVOKABLE void requestDelete(int row);
    Q_INVOKABLE void confirmDelete();
    Q_INVOKABLE void cancelDelete();
    Q_INVOKABLE void clearError();

Q_SIGNALS:
    void countChanged();
    void deletingChanged();
    void errorMessageChanged();
    void pickingChanged();
    // An invoice that is not filed: its review and authorisation.
    void reviewRequested(const QString &invoiceId);
    // A filed invoice: its claim detail.
    void claimDetailRequested(const QString &invoiceId);
    // An import of picked invoices ended (tests wait for it).
    void invoiceImportFinished();

private:
    void rebuild();
    void observeStoredRows();
    void applyStoredAttachments(const QList<VisitAttachment> &stored);
    void setErrorMessage(const QString &message);
    InsuranceInboxViewModel &inbox();
    static QStringList localFiles(const QList<QUrl> &urls);

    Services m_services;
    QUuid m_visitId;
    QList<InsuranceInvoice> m_linkedInvoices;
    std::vector<VisitFileItem> m_items;
    std::optional<VisitAttachment> m_deleting;
    QString m_errorMessage;
    QString m_pickingKind;
    std::unique_ptr<InsuranceInboxViewModel> m_inbox;
    AsyncCall m_invoiceLoad{this};
    RepositoryObservation m_attachmentObservation;
    RepositoryObservation m_invoiceObservation;
};

} // namespace mivra
