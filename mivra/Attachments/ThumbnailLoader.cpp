/*
 * Decodes thumbnails on a pool and keeps the results by key on the GUI thread. A key moves from
 * unknown to loading in request(), then to ready or failed when its watcher reports back, and
 * finish() calls the waiters of that key. Worker threads get only copies of what they need, so the
 * cache, the sets and the waiters need no lock. A key pushed out of the cache is unknown again and
 * may be requested anew.
 */
#include "Attachments/ThumbnailLoader.h"

#include "Attachments/ThumbnailDecoder.h"
#include "Files/FileStorageManager.h"
#include "Native/ThreadPriority.h"

#include <QThread>
#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <limits>

namespace mivra {

namespace {

const QString attachmentPrefix = QStringLiteral("attachment/");
const QString invoicePrefix = QStringLiteral("invoice/");

} // namespace

// The cache counts in KiB, because its limit is passed as an int: the default 64 MiB become 65536.
// The clamp keeps at least 1 and stays within int.
ThumbnailLoader::ThumbnailLoader(std::shared_ptr<const FileStorageManager> files, qint64 cacheBytes, QObject *parent)
    : QObject(parent)
    , m_files(std::move(files))
    , m_cache(int(std::clamp<qint64>(cacheBytes / 1024, 1, std::numeric_limits<int>::max())))
{
    // Decoding is CPU work: leave a core for the window and one for everything else.
    m_pool.setMaxThreadCount(std::max(2, QThread::idealThreadCount() - 2));
    m_pool.setObjectName(QStringLiteral("thumbnails"));
}

ThumbnailLoader::~ThumbnailLoader()
{
    // Drops the decodes still queued, then waits for the running ones. Their watchers are children
    // of this object and go with it, so no waiter is called any more.
    m_pool.clear();
    m_pool.waitForDone();
}

QString ThumbnailLoader::attachmentKey(const QString &relativePath)
{
    return attachmentPrefix + relativePath;
}

QString ThumbnailLoader::invoiceKey(const QString &relativePath)
{
    return invoicePrefix + relativePath;
}

ThumbnailLoader::State ThumbnailLoader::state(const QString &key) const
{
    if (m_cache.contains(key))
        return State::ready;
    if (m_loading.contains(key))
        return State::loading;
    if (m_failed.contains(key))
        return State::failed;
    return State::unknown;
}

std::optional<QImage> ThumbnailLoader::image(const QString &key) const
{
    // object() also marks the entry as recently used, unlike contains() in state(). The returned
    // QImage shares the pixels and stays valid if the cache later drops its own.
    if (const QImage *cached = m_cache.object(key))
        return *cached;
    return std::nullopt;
}

void ThumbnailLoader::request(const QString &key)
{
    // No waiter is called for a key that is already ready or failed, as finish() is not reached
    // from here.
    if (state(key) != State::unknown)
        return;
    ThumbnailDecoder::Folder folder;
    QString relativePath;
    if (key.startsWith(attachmentPrefix)) {
        folder = ThumbnailDecoder::Folder::attachments;
        relativePath = key.mid(attachmentPrefix.size());
    } else if (key.startsWith(invoicePrefix)) {
        folder = ThumbnailDecoder::Folder::insuranceInvoices;
        relativePath = key.mid(invoicePrefix.size());
    } else {
        // A key with neither prefix fails at once, inside this call, so its waiters must have been
        // added before the request.
        m_failed.insert(key);
        finish(key, false);
        return;
    }
    m_loading.insert(key);
    // Watched rather than continued with `then(this, …)`: Qt 6.4 aborts a continuation whose
    // object has gone (the screens closing while a picture decodes).
    auto *watcher = new QFutureWatcher<std::optional<QImage>>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, key] {
        watcher->deleteLater();
        const std::optional<QImage> thumbnail = watcher->result();
        // The state is settled before finish() runs, so a waiter that asks for it sees ready or
        // failed, not loading.
        m_loading.remove(key);
        if (!thumbnail) {
            m_failed.insert(key);
            finish(key, false);
            return;
        }
        // The cache owns the new image. At four bytes a pixel, 224 x 168 costs 147 KiB; the
        // minimum of 1 keeps tiny pictures from counting as free.
        m_cache.insert(key, new QImage(*thumbnail), int(std::max<qint64>(1, thumbnail->sizeInBytes() / 1024)));
        finish(key, true);
    });
    // Set after the connection, so the end of a quick decode is not missed. The task holds its own
    // share of the store.
    watcher->setFuture(QtConcurrent::run(&m_pool, [files = m_files, folder, relativePath] {
        ThreadPriority::lowerCurrentThread(poolNiceness);
        return ThumbnailDecoder::thumbnail(*files, folder, relativePath);
    }));
}

void ThumbnailLoader::whenFinished(const QString &key, QObject *receiver, std::function<void(bool)> done)
{
    m_waiters[key].append({receiver, std::move(done)});
}

void ThumbnailLoader::finish(const QString &key, bool succeeded)
{
    // Taken out before the calls, so a waiter that registers again for this key starts a new list
    // instead of changing the one being walked.
    const QList<Waiter> waiters = m_waiters.take(key);
    for (const Waiter &waiter : waiters) {
        if (waiter.receiver)
            waiter.done(succeeded);
    }
}

void ThumbnailLoader::clear()
{
    // Failed keys may be tried again after this. Decodes under way stay in m_loading and still
    // fill the cache when they end.
    m_cache.clear();
    m_failed.clear();
}

} // namespace mivra
