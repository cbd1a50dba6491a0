/*
 * Backs the storage browser's flat list of attachments with their sizes on disk. A load fetches
 * the rows and measures their files into a full list, and filtering and sorting then derive from
 * it the visible list that the roles, the total and navigation read. Changing the filter or the
 * order rebuilds the visible list from memory, without another fetch or measurement. A failed load
 * leaves the earlier rows in place and sets an error that stays until it is cleared or replaced.
 */
#include "Attachments/AttachmentBrowserViewModel.h"

#include "Attachments/FileKind.h"
#include "UIKit/DateText.h"
#include "Files/FileStorageManager.h"
#include "Infrastructure/AppEvent.h"
#include "Infrastructure/EventBus.h"
#include "Infrastructure/LogCategories.h"
#include "Infrastructure/SafeErrorDescription.h"
#include "Repositories/AttachmentRepository.h"

#include <QDirIterator>
#include <QGuiApplication>
#include <QWindow>
#include <QFileInfo>

#include <algorithm>

namespace mivra {

Q_LOGGING_CATEGORY(lcAttachmentBrowser, "com.mivra.app.storage")

AttachmentBrowserViewModel::AttachmentBrowserViewModel(std::shared_ptr<const AttachmentRepository> attachmentRepository,
                                                       std::shared_ptr<const FileStorageManager> fileStorageManager,
                                                       EventBus &eventBus, QObject *parent)
    : QAbstractListModel(parent)
    , m_attachmentRepository(std::move(attachmentRepository))
    , m_fileStorageManager(std::move(fileStorageManager))
    , m_eventBus(eventBus)
{
}

int AttachmentBrowserViewModel::rowCount(const QModelIndex &parent) const
{
    // A flat list has no children, so a valid parent must report none; otherwise views would treat
    // each row as a branch.
    return parent.isValid() ? 0 : count();
}

QVariant AttachmentBrowserViewModel::data(const QModelIndex &index, int role) const
{
    // Rejects invalid indexes, those of another model and rows past the end, which keeps the at()
    // below within range.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const AttachmentBrowserItem &item = m_filteredItems.at(index.row());
    const QString &type = item.attachment.contentType;
    switch (role) {
    case FileNameRole: return item.attachment.filename;
    case PatientNameRole: return item.patientName;
    case VisitDateRole: return DateText::medium(item.visitDate.toLocalTime(), false);
    case IsInternalRole: return item.attachment.isInternal;
    case SizeTextRole: return VisitAttachment::formattedSize(item.actualSizeOnDisk);
    case SizeToneRole: return sizeTone(item.actualSizeOnDisk);
    case SymbolRole: return FileKind::symbolName(type);
    case SymbolColorRole: return FileKind::colorName(type);
    case KnownTypeRole: return FileKind::isKnown(type);
    case KindNameRole: return FileKind::kindName(type);
    default: return {};
    }
}

QHash<int, QByteArray> AttachmentBrowserViewModel::roleNames() const
{
    // Starts from the base class's names so that the standard roles stay available. Each name
    // added here needs its case in data(), or delegates read an empty value.
    QHash<int, QByteArray> names = QAbstractListModel::roleNames();
    names.insert(FileNameRole, "fileName");
    names.insert(PatientNameRole, "patientName");
    names.insert(VisitDateRole, "visitDate");
    names.insert(IsInternalRole, "isInternal");
    names.insert(SizeTextRole, "sizeText");
    names.insert(SizeToneRole, "sizeTone");
    names.insert(SymbolRole, "symbol");
    names.insert(SymbolColorRole, "symbolColor");
    names.insert(KnownTypeRole, "knownType");
    names.insert(KindNameRole, "kindName");
    return names;
}

void AttachmentBrowserViewModel::setNameFilter(const QString &filter)
{
    if (m_nameFilter != filter) {
        m_nameFilter = filter;
        Q_EMIT nameFilterChanged();
    }
    // Runs even when the text is unchanged, so every call resets the model. The change signal
    // above goes out first, while the rows still follow the old filter.
    applyFilters();
}

void AttachmentBrowserViewModel::setSortOrder(AttachmentSortOrder order)
{
    if (m_sortOrder != order) {
        m_sortOrder = order;
        Q_EMIT sortOrderChanged();
    }
    applyFilters();
}

QString AttachmentBrowserViewModel::sortOrderName() const
{
    return m_sortOrder == AttachmentSortOrder::size ? QStringLiteral("size") : QStringLiteral("date");
}

void AttachmentBrowserViewModel::setSortOrderName(const QString &name)
{
    // An unknown name matches neither branch and leaves the order as it is, with no signal and no
    // reset.
    if (name == QLatin1String("size"))
        setSortOrder(AttachmentSortOrder::size);
    else if (name == QLatin1String("date"))
        setSortOrder(AttachmentSortOrder::date);
}

QString AttachmentBrowserViewModel::errorDescription() const
{
    return m_error ? m_error->errorDescription() : QString();
}

QString AttachmentBrowserViewModel::countText() const
{
    //: Footer file count in attachment browser
    return tr("%n file(s)", nullptr, count());
}

QString AttachmentBrowserViewModel::totalSizeText() const
{
    return VisitAttachment::formattedSize(m_totalDiskSize);
}

QString AttachmentBrowserViewModel::sizeTone(qint64 bytes)
{
    // Limits are decimal bytes and inclusive, and the larger must be tested first: 100,000,000 is
    // red, 99,999,999 and 50,000,000 are orange, 49,999,999 is primary.
    if (bytes >= 100'000'000)
        return QStringLiteral("red");
    if (bytes >= 50'000'000)
        return QStringLiteral("orange");
    return QStringLiteral("primary");
}

// Returns nothing for a missing path, which the caller must tell apart from 0, the result for an
// empty file or folder. A folder counts as the sum of the files at every depth: one of 300 bytes
// beside a subfolder holding one of 200 gives 500.
std::optional<qint64> AttachmentBrowserViewModel::sizeOnDisk(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return std::nullopt;
    if (!info.isDir())
        return info.size();
    qint64 total = 0;
    QDirIterator entries(path, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (entries.hasNext()) {
        const QFileInfo entry(entries.next());
        // Subdirectories are listed too, but their own size is left out of the sum.
        if (entry.isFile())
            total += entry.size();
    }
    return total;
}

void AttachmentBrowserViewModel::load()
{
    setIsLoading(true);
    // The work captures the two shared pointers instead of this, so it keeps both alive and
    // touches no member of the model; only the two handlers after it change state.
    m_load.run(
        [repository = m_attachmentRepository, files = m_fileStorageManager] {
            const QList<AttachmentWithContext> rows = repository->fetchWithContext(std::nullopt);
            QList<AttachmentBrowserItem> items;
            items.reserve(rows.size());
            for (const AttachmentWithContext &row : rows) {
                std::optional<qint64> measured;
                // Caught for each row, so one bad path costs only its own measurement and not the
                // whole load.
                try {
                    measured = sizeOnDisk(files->attachmentURL(row.attachment.storagePath));
                } catch (const std::exception &) {
                    // A path that leaves the store is never measured.
                }
                // The recorded size steps in only when there is no measurement. A file measured at
                // 0 bytes stays 0.
                items.append(AttachmentBrowserItem{row.attachment.id, row.attachment, row.patientName, row.patientId,
                                                   row.visit.date, row.visit,
                                                   measured.value_or(row.attachment.fileSize)});
            }
            return items;
        },
        [this](QList<AttachmentBrowserItem> items) {
            m_allItems = std::move(items);
            applyFilters();
            setIsLoading(false);
        },
        [this](const std::exception_ptr &failure) {
            // Rethrowing is the only way to reach the exception inside the pointer. One not
            // derived from std::exception has nothing to describe, so it is logged without detail.
            try {
                std::rethrow_exception(failure);
            } catch (const std::exception &error) {
                qCCritical(lcAttachmentBrowser).noquote()
                    << "AttachmentBrowser load failed:" << SafeErrorDescription::describe(error);
            } catch (...) {
                qCCritical(lcAttachmentBrowser).noquote() << "AttachmentBrowser load failed";
            }
            m_error = AppError::databaseError(failure);
            Q_EMIT errorChanged();
            setIsLoading(false);
        });
}

void AttachmentBrowserViewModel::applyFilters()
{
    QList<AttachmentBrowserItem> filtered;
    for (const AttachmentBrowserItem &item : std::as_const(m_allItems)) {
        // Matches any part of the file name, ignoring case; the patient's name is not searched. An
        // empty filter keeps every item.
        if (m_nameFilter.isEmpty() || item.attachment.filename.contains(m_nameFilter, Qt::CaseInsensitive))
            filtered.append(item);
    }
    // Both sorts are stable, so items of equal size or date keep the order in which they were
    // loaded.
    if (m_sortOrder == AttachmentSortOrder::size) {
        std::stable_sort(filtered.begin(), filtered.end(), [](const auto &a, const auto &b) {
            return a.actualSizeOnDisk > b.actualSizeOnDisk;
        });
    } else {
        std::stable_sort(filtered.begin(), filtered.end(), [](const auto &a, const auto &b) {
            return a.visitDate > b.visitDate;
        });
    }
    // The new list is complete before the reset begins, so views never see it half filtered or
    // unsorted.
    beginResetModel();
    m_filteredItems = std::move(filtered);
    endResetModel();
    Q_EMIT itemsChanged();
    qint64 total = 0;
    for (const AttachmentBrowserItem &item : std::as_const(m_filteredItems))
        total += item.actualSizeOnDisk;
    // The total covers only the rows that pass the filter. It is updated after itemsChanged, so
    // whatever shows it must follow totalDiskSizeChanged.
    if (total != m_totalDiskSize) {
        m_totalDiskSize = total;
        Q_EMIT totalDiskSizeChanged();
    }
}

void AttachmentBrowserViewModel::navigate(int row)
{
    // The row counts in the filtered and sorted list, not in the loaded one; a row outside it is
    // ignored.
    if (row < 0 || row >= count())
        return;
    // Only the window clicked in goes to the visit.
    m_eventBus.send(AppEvent::visitSelected(m_filteredItems.at(row).visit, QGuiApplication::focusWindow()));
}

void AttachmentBrowserViewModel::clearError()
{
    if (!m_error)
        return;
    m_error.reset();
    Q_EMIT errorChanged();
}

void AttachmentBrowserViewModel::setIsLoading(bool loading)
{
    if (m_isLoading == loading)
        return;
    m_isLoading = loading;
    Q_EMIT isLoadingChanged();
}

} // namespace mivra
