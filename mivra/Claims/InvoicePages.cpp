#include "Claims/InvoicePages.h"

#include "Async/BackgroundCall.h"
#include "ClaimForms/InsurerFormRenderer.h"
#include "Crypto/AttachmentCrypto.h"
#include "Infrastructure/LogCategories.h"
#include "Infrastructure/SafeErrorDescription.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageReader>
#include <QThreadPool>

#include <algorithm>

namespace mivra {

namespace {

std::optional<QByteArray> &encryptionKey()
{
    static std::optional<QByteArray> key;
    return key;
}

// Runs `work` on the viewers' own threads and hands its pages to `apply` on the viewer's thread;
// work that throws is logged and counts as a file that could not be shown.
template <typename Work, typename Apply>
void decodeInBackground(InvoicePages *viewer, Work work, Apply apply)
{
    deliverOnOwnerThread<void>(viewer, QtConcurrent::run(&InvoicePages::decodePool(), std::move(work)),
                               [apply = std::move(apply)](QFuture<InvoicePages::Loaded> done, QPromise<void> &promise) mutable {
                                   InvoicePages::Loaded loaded;
                                   try {
                                       loaded = done.result();
                                   } catch (...) {
                                       ErrorState::from(std::current_exception()); // logs it
                                       loaded.failed = true;
                                   }
                                   apply(std::move(loaded));
                                   promise.finish();
                               });
}

} // namespace

QThreadPool &InvoicePages::decodePool()
{
    // The shared pool may be busy with thumbnails and database reads when the doctor opens an
    // invoice: its first page starts at once on a thread of its own, kept between invoices.
    static QThreadPool *pool = [] {
        auto *made = new QThreadPool; // lives as long as the process, like the work it may hold
        made->setMaxThreadCount(2);   // a first page and the rest of another file's pages
        made->setExpiryTimeout(-1);
        return made;
    }();
    return *pool;
}

void InvoicePages::setEncryptionKey(std::optional<QByteArray> key)
{
    encryptionKey() = std::move(key);
}

InvoicePages::InvoicePages(QObject *parent)
    : QObject(parent)
{
}

void InvoicePages::setUrl(const QString &url)
{
    if (url == m_url)
        return;
    m_url = url;
    emit urlChanged();
    const quint64 generation = ++m_generation;
    setPageIndex(0);
    if (url.isEmpty()) {
        m_pages.clear();
        emit pagesChanged();
        emit pageIndexChanged();
        setState(State::unavailable);
        return;
    }
    setState(State::loading);
    decodeInBackground(this, [url, key = encryptionKey()] { return loadPages(url, key, true); },
                       [this, generation](Loaded first) {
                           // A newer file was asked for meanwhile: its pages, not these, belong on screen.
                           if (generation != m_generation)
                               return;
                           const bool more = first.hasMorePages;
                           QByteArray bytes = std::move(first.bytes);
                           show(std::move(first));
                           if (!more)
                               return;
                           decodeInBackground(this, [bytes = std::move(bytes)] { return Loaded{decodePages(bytes, -1), false, false, {}}; },
                                              [this, generation](Loaded all) {
                                                  if (generation == m_generation && all.pages.size() > m_pages.size())
                                                      show(std::move(all));
                                              });
                       });
}

void InvoicePages::show(Loaded loaded)
{
    // By identity: comparing the pictures themselves would read every pixel on the GUI thread.
    const qint64 shownBefore = currentPage().cacheKey();
    m_pages = std::move(loaded.pages);
    m_pageIndex = std::min(m_pageIndex, std::max(0, pageCount() - 1));
    emit pagesChanged();
    if (currentPage().cacheKey() != shownBefore || m_pages.isEmpty())
        emit pageIndexChanged();
    setState(!m_pages.isEmpty() ? State::shown : loaded.failed ? State::failed : State::unavailable);
}

void InvoicePages::setPageIndex(int index)
{
    const int bounded = std::clamp(index, 0, std::max(0, pageCount() - 1));
    if (bounded == m_pageIndex)
        return;
    m_pageIndex = bounded;
    emit pageIndexChanged();
}

QImage InvoicePages::currentPage() const
{
    if (m_pages.isEmpty())
        return {};
    return m_pages.at(std::min(m_pageIndex, pageCount() - 1));
}

QString InvoicePages::pageText() const
{
    //: Multi-page invoice page indicator
    return tr("Page %1 of %2").arg(m_pageIndex + 1).arg(pageCount());
}

void InvoicePages::setState(State state)
{
    if (state == m_state)
        return;
    m_state = state;
    emit stateChanged();
}

QList<QImage> InvoicePages::imagePages(const QByteArray &bytes, int maxPages, bool *hasMore)
{
    QByteArray data = bytes;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    QList<QImage> pages;
    const int count = std::max(1, reader.imageCount());
    const int decoded = maxPages < 0 ? count : std::min(count, maxPages);
    if (hasMore)
        *hasMore = decoded < count;
    for (int index = 0; index < decoded; ++index) {
        if (index > 0 && !reader.jumpToImage(index))
            break;
        // Decoded straight at the shown size where the format can (JPEG), never at full size.
        QSize size = reader.size();
        const bool turned = reader.transformation() & QImageIOHandler::TransformationRotate90;
        if (turned)
            size.transpose();
        if (size.isValid() && std::max(size.width(), size.height()) > maxPixelSize) {
            QSize scaled = size.scaled(maxPixelSize, maxPixelSize, Qt::KeepAspectRatio);
            if (turned)
                scaled.transpose();
            reader.setScaledSize(scaled);
        } else {
            reader.setScaledSize(QSize());
        }
        QImage page = reader.read();
        if (page.isNull())
            continue;
        if (std::max(page.width(), page.height()) > maxPixelSize)
            page = page.scaled(maxPixelSize, maxPixelSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        pages.append(std::move(page));
    }
    return pages;
}

QList<QImage> InvoicePages::decodePages(const QByteArray &bytes, int maxPages, bool *hasMore)
{
    if (!bytes.startsWith("%PDF"))
        return imagePages(bytes, maxPages, hasMore);
    int pageCount = 0;
    QList<QImage> pages = InsurerFormRenderer::rasterizePages(bytes, maxPixelSize, maxPages, &pageCount);
    if (hasMore)
        *hasMore = maxPages >= 0 && pageCount > maxPages;
    return pages;
}

InvoicePages::Loaded InvoicePages::loadPages(const QString &path, const std::optional<QByteArray> &key, bool firstOnly)
{
    Loaded loaded;
    if (path.isEmpty() || !QFileInfo::exists(path))
        return loaded; // not on this device (yet)
    QByteArray bytes;
    try {
        bytes = AttachmentCrypto::readFileDecryptingIfNeeded(path, key);
    } catch (const std::exception &error) {
        qCWarning(lcAppError).noquote() << "Could not open the invoice file:" << SafeErrorDescription::describe(error);
        loaded.failed = true;
        return loaded;
    }
    loaded.pages = decodePages(bytes, firstOnly ? 1 : -1, &loaded.hasMorePages);
    if (loaded.hasMorePages)
        loaded.bytes = std::move(bytes);
    if (loaded.pages.isEmpty()) {
        qCWarning(lcAppError) << "The invoice file holds no picture that can be shown";
        loaded.failed = true;
    }
    return loaded;
}

} // namespace mivra
