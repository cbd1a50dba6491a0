#include "Attachments/VisitAttachmentsModel.h"

#include "Attachments/FileKind.h"
#include "Attachments/OpenedFiles.h"
#include "Files/AttachmentService.h"
#include "Infrastructure/LogCategories.h"
#include "Infrastructure/SafeErrorDescription.h"
#include "InvoiceReading/InsuranceInboxViewModel.h"
#include "PatientDetail/EditorViewModel.h"
#include "Repositories/AttachmentRepository.h"
#include "Repositories/InsuranceInvoiceRepository.h"

#include <QFileInfo>

#include <algorithm>
#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>

namespace mivra {

VisitAttachmentsModel::VisitAttachmentsModel(Services services, const QUuid &visitId, QObject *parent)
    : QAbstractListModel(parent)
    , m_services(std::move(services))
    , m_visitId(visitId)
{
    connect(m_services.editor, &EditorViewModel::attachmentsChanged, this, &VisitAttachmentsModel::rebuild);
    rebuild();
    reloadInvoices();
    observeStoredRows();
}

void VisitAttachmentsModel::observeStoredRows()
{
    if (m_services.attachmentRows) {
        m_attachmentObservation = m_services.attachmentRows->observeByVisitId(
            m_visitId, [this](QList<VisitAttachment> stored) { applyStoredAttachments(stored); }, this);
    }
    // An invoice reviewed, authorised, linked or unlinked anywhere changes its card here.
    m_invoiceObservation = m_services.invoices->observeAll(
        [this](QList<InsuranceInvoice> invoices) {
            invoices.removeIf([this](const InsuranceInvoice &invoice) { return invoice.linkedVisitId != m_visitId; });
            if (invoices == m_linkedInvoices)
                return;
            m_linkedInvoices = std::move(invoices);
            rebuild();
        },
        this);
}

// The editor model holds the visit's files for every screen of the window; when the stored rows
// differ from what it holds (another window added or deleted one), it reads them again.
void VisitAttachmentsModel::applyStoredAttachments(const QList<VisitAttachment> &stored)
{
    // A grid outliving its patient (another one opened meanwhile) must not pull its files back in.
    const std::optional<Patient> patient = m_services.editor->currentPatient();
    if (!stored.isEmpty() && (!patient || patient->id != stored.front().patientId))
        return;
    const auto byId = [](QList<VisitAttachment> list) {
        list.removeIf([](const VisitAttachment &attachment) { return attachment.isInternal; });
        std::sort(list.begin(), list.end(), [](const VisitAttachment &a, const VisitAttachment &b) { return a.id < b.id; });
        return list;
    };
    if (byId(stored) != byId(m_services.editor->attachments().value(m_visitId)))
        m_services.editor->loadAttachments(m_visitId);
}

VisitAttachmentsModel::~VisitAttachmentsModel()
{
    if (m_services.openedFiles)
        m_services.openedFiles->release(this);
}

int VisitAttachmentsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : count();
}

QVariant VisitAttachmentsModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const VisitFileItem &item = m_items[size_t(index.row())];
    switch (role) {
    case IdRole: return item.id().toString(QUuid::WithoutBraces);
    case IsInvoiceRole: return item.isInvoice();
    case TitleRole: return item.title();
    case CaptionRole: return item.caption();
    case SymbolRole: return item.symbol();
    case SymbolColorRole: return FileKind::colorName(item.contentType());
    case ShowsThumbnailRole: return item.showsThumbnail();
    case ThumbnailKeyRole: return item.thumbnailKey();
    case KindNameRole: return FileKind::kindName(item.contentType());
    default: return {};
    }
}

QHash<int, QByteArray> VisitAttachmentsModel::roleNames() const
{
    QHash<int, QByteArray> names = QAbstractListModel::roleNames();
    names.insert(IdRole, "itemId");
    names.insert(IsInvoiceRole, "isInvoice");
    names.insert(TitleRole, "title");
    names.insert(CaptionRole, "caption");
    names.insert(SymbolRole, "symbol");
    names.insert(SymbolColorRole, "symbolColor");
    names.insert(ShowsThumbnailRole, "showsThumbnail");
    names.insert(ThumbnailKeyRole, "thumbnailKey");
    names.insert(KindNameRole, "kindName");
    return names;
}

QString VisitAttachmentsModel::header() const
{
    if (m_items.empty()) {
        //: Attachments section header
        return tr("Attachments");
    }
    //: Attachment section header with count
    return tr("Attachments (%n)", nullptr, count());
}

QString VisitAttachmentsModel::deleteConfirmation() const
{
    if (!m_deleting)
        return {};
    //: Delete attachment confirmation; the placeholder is the file's name
    return tr("Are you sure you want to delete \"%1\"? This cannot be undone.").arg(m_deleting->displayName());
}

void VisitAttachmentsModel::rebuild()
{
    std::vector<VisitFileItem> items;
    const QList<VisitAttachment> attachments = m_services.editor->attachments().value(m_visitId);
    for (const VisitAttachment &attachment : attachments) {
        if (!attachment.isInternal && attachment.kind != VisitAttachmentKind::insuranceInvoice)
            items.emplace_back(attachment);
    }
    for (const InsuranceInvoice &invoice : std::as_const(m_linkedInvoices))
        items.emplace_back(invoice);
    // A confirmation is for a card on screen: once its file has left the grid (another patient
    // chosen, the visit or the file deleted elsewhere) there is nothing left to confirm.
    if (m_deleting && std::none_of(items.begin(), items.end(), [&](const VisitFileItem &item) {
            return item.attachment() && item.attachment()->id == m_deleting->id;
        })) {
        m_deleting.reset();
        Q_EMIT deletingChanged();
    }
    if (items == m_items)
        return;
    const size_t before = m_items.size();
    const auto samePrefix = [](const std::vector<VisitFileItem> &longer, const std::vector<VisitFileItem> &shorter) {
        return std::equal(shorter.begin(), shorter.end(), longer.begin());
    };
    // Cards stay where only some were added or removed at the end (a new file, the invoices
    // arriving after the attachments), so the cards on screen are not built again.
    if (items.size() > before && samePrefix(items, m_items)) {
        beginInsertRows({}, int(before), int(items.size()) - 1);
        m_items = std::move(items);
        endInsertRows();
    } else if (items.size() < before && samePrefix(m_items, items)) {
        beginRemoveRows({}, int(items.size()), int(before) - 1);
        m_items = std::move(items);
        endRemoveRows();
    } else if (items.size() + 1 == before) {
        // One card went (a deletion): the others stay.
        const size_t gone = size_t(std::mismatch(items.begin(), items.end(), m_items.begin()).second - m_items.begin());
        if (std::equal(items.begin() + qsizetype(gone), items.end(), m_items.begin() + qsizetype(gone) + 1)) {
            beginRemoveRows({}, int(gone), int(gone));
            m_items = std::move(items);
            endRemoveRows();
        } else {
            beginResetModel();
            m_items = std::move(items);
            endResetModel();
        }
    } else {
        beginResetModel();
        m_items = std::move(items);
        endResetModel();
    }
    if (m_items.size() != before)
        Q_EMIT countChanged();
}

void VisitAttachmentsModel::reloadInvoices()
{
    m_invoiceLoad.run([invoices = m_services.invoices, visitId = m_visitId] { return invoices->fetchByLinkedVisitId(visitId); },
                      [this](QList<InsuranceInvoice> invoices) {
                          m_linkedInvoices = std::move(invoices);
                          rebuild();
                      },
                      [this](const ErrorState &) {
                          // Logged by ErrorState; the grid shows the attachments alone.
                          m_linkedInvoices.clear();
                          rebuild();
                      });
}

QStringList VisitAttachmentsModel::localFiles(const QList<QUrl> &urls)
{
    QStringList files;
    for (const QUrl &url : urls) {
        if (url.isLocalFile())
            files.append(url.toLocalFile());
    }
    return files;
}

void VisitAttachmentsModel::addFiles(const QList<QUrl> &urls, const QString &kind)
{
    const QStringList files = localFiles(urls);
    if (files.isEmpty())
        return;
    if (kind != QLatin1String("insuranceInvoice")) {
        for (const QString &file : files)
            m_services.editor->addAttachment(m_visitId, file, VisitAttachmentKind::general);
        return;
    }
    const std::optional<Patient> patient = m_services.editor->currentPatient();
    if (!patient) {
        //: Shown when invoices are picked while no patient is open in the editor
        setErrorMessage(tr("Open a patient before adding an insurance invoice."));
        return;
    }
    for (const QString &file : files) {
        InsuranceInboxViewModel &box = inbox();
        box.setErrorMessage({});
        auto *watcher = new QFutureWatcher<void>(this);
        connect(watcher, &QFutureWatcher<void>::finished, this, [this, watcher] {
            watcher->deleteLater();
            if (!inbox().errorMessage().isEmpty()) {
                setErrorMessage(inbox().errorMessage());
                inbox().setErrorMessage({});
            }
            reloadInvoices();
            Q_EMIT invoiceImportFinished();
        });
        watcher->setFuture(box.importInvoice(file, patient->id, m_visitId, patient->name));
    }
}

bool VisitAttachmentsModel::startPicking(const QString &kind)
{
    if (!m_pickingKind.isEmpty())
        return false;
    m_pickingKind = kind == QLatin1String("insuranceInvoice") ? kind : QStringLiteral("general");
    Q_EMIT pickingChanged();
    return true;
}

void VisitAttachmentsModel::finishPicking(const QList<QUrl> &urls)
{
    const QString kind = m_pickingKind;
    cancelPicking();
    if (!kind.isEmpty())
        addFiles(urls, kind);
}

void VisitAttachmentsModel::cancelPicking()
{
    if (m_pickingKind.isEmpty())
        return;
    m_pickingKind.clear();
    Q_EMIT pickingChanged();
}

bool VisitAttachmentsModel::acceptsDrop(const QList<QUrl> &urls) const
{
    return !localFiles(urls).isEmpty();
}

bool VisitAttachmentsModel::drop(const QList<QUrl> &urls)
{
    if (localFiles(urls).isEmpty()) {
        //: Shown when a drop on a visit's files delivered no file
        setErrorMessage(tr("The dropped files did not arrive. Drag them again, or choose them with “Add”."));
        return false;
    }
    // The dropped files are the doctor's originals: they are read and sealed into the store,
    // never moved or removed.
    addFiles(urls, QStringLiteral("general"));
    return true;
}

void VisitAttachmentsModel::open(int row)
{
    if (row < 0 || row >= count())
        return;
    const VisitFileItem &item = m_items[size_t(row)];
    if (item.isInvoice()) {
        const QString id = item.id().toString(QUuid::WithoutBraces);
        if (item.isFiled())
            Q_EMIT claimDetailRequested(id);
        else
            Q_EMIT reviewRequested(id);
        return;
    }
    // Watched rather than continued with `then(this, …)`: Qt 6.4 aborts a continuation whose
    // object has gone, and the doctor may leave the visit while the copy decrypts. A copy that
    // arrives after that is dropped with the future, which removes the file.
    using Copy = std::shared_ptr<FileStorageManager::DecryptedFile>;
    auto *watcher = new QFutureWatcher<Copy>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
        watcher->deleteLater();
        const Copy copy = watcher->result();
        if (!copy || !m_services.openedFiles || !m_services.openedFiles->open(std::move(*copy), this)) {
            //: Shown when an attachment could not be decrypted or no application opened it
            setErrorMessage(tr("The attachment could not be opened."));
        }
    });
    watcher->setFuture(QtConcurrent::run([attachments = m_services.attachments, attachment = *item.attachment()]() -> Copy {
        try {
            return std::make_shared<FileStorageManager::DecryptedFile>(attachments->decryptedCopy(attachment));
        } catch (const std::exception &error) {
            qCWarning(lcFileStorage).noquote() << "Could not open the attachment:" << SafeErrorDescription::describe(error);
            return nullptr;
        }
    }));
}

void VisitAttachmentsModel::requestDelete(int row)
{
    if (row < 0 || row >= count() || !m_items[size_t(row)].attachment())
        return;
    m_deleting = *m_items[size_t(row)].attachment();
    Q_EMIT deletingChanged();
}

void VisitAttachmentsModel::confirmDelete()
{
    if (!m_deleting)
        return;
    m_services.editor->deleteAttachment(*m_deleting);
    m_deleting.reset();
    Q_EMIT deletingChanged();
}

void VisitAttachmentsModel::cancelDelete()
{
    if (!m_deleting)
        return;
    m_deleting.reset();
    Q_EMIT deletingChanged();
}

void VisitAttachmentsModel::clearError()
{
    setErrorMessage({});
}

void VisitAttachmentsModel::setErrorMessage(const QString &message)
{
    if (m_errorMessage == message)
        return;
    m_errorMessage = message;
    Q_EMIT errorMessageChanged();
}

InsuranceInboxViewModel &VisitAttachmentsModel::inbox()
{
    if (!m_inbox)
        m_inbox = m_services.makeInbox();
    return *m_inbox;
}

} // namespace mivra
