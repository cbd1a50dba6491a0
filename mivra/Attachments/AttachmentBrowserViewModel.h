#pragma once

#include "Async/AsyncCall.h"
#include "Attachments/AttachmentBrowserItem.h"
#include "Infrastructure/AppError.h"

#include <QAbstractListModel>
#include <QList>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

namespace mivra {

class AttachmentRepository;
class EventBus;
class FileStorageManager;

// The attachment storage browser: every stored attachment of the practice with its patient, visit
// date and size on disk, filtered by file name and sorted by size or visit date, with the total of
// what is listed. As a list it holds the filtered items. Writes nothing; a row's click asks the
// shell, through the event bus, to open its visit.
//
// GUI thread. load() reads the rows and measures the files on the pool; when loads overlap only
// the newest one's answer is kept.
class AttachmentBrowserViewModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the attachment screens")

    Q_PROPERTY(QString nameFilter READ nameFilter WRITE setNameFilter NOTIFY nameFilterChanged)
    // "size" or "date".
    Q_PROPERTY(QString sortOrder READ sortOrderName WRITE setSortOrderName NOTIFY sortOrderChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(bool hasItems READ hasItems NOTIFY itemsChanged)
    Q_PROPERTY(int count READ count NOTIFY itemsChanged)
    Q_PROPERTY(QString countText READ countText NOTIFY itemsChanged)
    Q_PROPERTY(QString totalSizeText READ totalSizeText NOTIFY totalDiskSizeChanged)
    Q_PROPERTY(bool hasError READ hasError NOTIFY errorChanged)
    Q_PROPERTY(QString errorDescription READ errorDescription NOTIFY errorChanged)

public:
    enum Role {
        FileNameRole = Qt::UserRole + 1,
        PatientNameRole,
        VisitDateRole,
        IsInternalRole,
        SizeTextRole,
        // "red" from 100 MB, "orange" from 50 MB, else "primary".
        SizeToneRole,
        SymbolRole,
        // The kind's tint; "secondary" for an unknown type, which has no tinted tile.
        SymbolColorRole,
        KnownTypeRole,
        // The file's kind in words (FileKind::kindName), for a screen reader.
        KindNameRole,
    };

    AttachmentBrowserViewModel(std::shared_ptr<const AttachmentRepository> attachmentRepository,
                               std::shared_ptr<const FileStorageManager> fileStorageManager, EventBus &eventBus,
                               QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const QList<AttachmentBrowserItem> &allItems() const { return m_allItems; }
    const QList<AttachmentBrowserItem> &filteredItems() const { return m_filteredItems; }
    const QString &nameFilter() const { return m_nameFilter; }
    // Filters again at once, also for the same text.
    void setNameFilter(const QString &filter);
    AttachmentSortOrder sortOrder() const { return m_sortOrder; }
    void setSortOrder(AttachmentSortOrder order);
    QString sortOrderName() const;
    void setSortOrderName(const QString &name);
    bool isLoading() const { return m_isLoading; }
    const std::optional<AppError> &error() const { return m_error; }
    bool hasError() const { return m_error.has_value(); }
    QString errorDescription() const;
    qint64 totalDiskSize() const { return m_totalDiskSize; }
    bool hasItems() const { return !m_allItems.isEmpty(); }
    int count() const { return int(m_filteredItems.size()); }
    QString countText() const;
    QString totalSizeText() const;

    // "red", "orange" or "primary" for a size on disk.
    static QString sizeTone(qint64 bytes);
    // The bytes a stored file or folder takes; nothing when nothing lies there.
    static std::optional<qint64> sizeOnDisk(const QString &path);

    Q_INVOKABLE void load();
    void applyFilters();
    // Opens the row's visit in the patient detail.
    Q_INVOKABLE void navigate(int row);
    Q_INVOKABLE void clearError();

Q_SIGNALS:
    void nameFilterChanged();
    void sortOrderChanged();
    void isLoadingChanged();
    void itemsChanged();
    void totalDiskSizeChanged();
    void errorChanged();

private:
    void setIsLoading(bool loading);

    std::shared_ptr<const AttachmentRepository> m_attachmentRepository;
    std::shared_ptr<const FileStorageManager> m_fileStorageManager;
    EventBus &m_eventBus;
    QList<AttachmentBrowserItem> m_allItems;
    QList<AttachmentBrowserItem> m_filteredItems;
    QString m_nameFilter;
    AttachmentSortOrder m_sortOrder = AttachmentSortOrder::size;
    bool m_isLoading = false;
    std::optional<AppError> m_error;
    qint64 m_totalDiskSize = 0;
    AsyncCall m_load{this};
};

} // namespace mivra
