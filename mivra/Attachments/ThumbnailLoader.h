#pragma once

#include <QCache>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QThreadPool>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

namespace mivra {

class FileStorageManager;

// The thumbnails of the screens' file cards, made on a pool of its own (a grid of many photos
// never queues behind database work) and kept in a cache bounded in bytes, so going back to a
// visit shows its pictures at once. A file whose thumbnail failed is not tried again while this
// loader lives. Keys are "attachment/<relative path>" or "invoice/<relative path>": stored files
// never change under their path.
//
// GUI thread; `finished` arrives on it.
class ThumbnailLoader : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the attachment screens")

public:
    enum class State { unknown, loading, ready, failed };

    explicit ThumbnailLoader(std::shared_ptr<const FileStorageManager> files, qint64 cacheBytes = qint64(64) << 20,
                             QObject *parent = nullptr);
    // Waits for decodes under way.
    ~ThumbnailLoader() override;

    static QString attachmentKey(const QString &relativePath);
    static QString invoiceKey(const QString &relativePath);

    State state(const QString &key) const;
    // The cached thumbnail; nothing when it is not (or no longer) in the cache.
    std::optional<QImage> image(const QString &key) const;
    // Starts a decode unless the key is cached, loading or failed.
    void request(const QString &key);
    // Calls `done` once the key's decode under way or about to be requested ends, with whether
    // it made a picture, unless `receiver` is gone by then. Only the waiters of that key are
    // called, so a grid of many cards costs one call per picture, not one per card.
    void whenFinished(const QString &key, QObject *receiver, std::function<void(bool succeeded)> done);
    // Forgets every thumbnail (a cold start for measurements).
    void clear();

    // The decodes' pool; the cards cut their pictures to size on it too. Its work runs at this
    // nice value, so the window's thread is first for the processor while a grid fills.
    QThreadPool &pool() { return m_pool; }
    static constexpr int poolNiceness = 5;

private:
    struct Waiter {
        QPointer<QObject> receiver;
        std::function<void(bool)> done;
    };

    void finish(const QString &key, bool succeeded);

    std::shared_ptr<const FileStorageManager> m_files;
    QThreadPool m_pool;
    QCache<QString, QImage> m_cache;
    QSet<QString> m_loading;
    QSet<QString> m_failed;
    QHash<QString, QList<Waiter>> m_waiters;
};

} // namespace mivra
