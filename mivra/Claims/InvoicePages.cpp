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

// Runs `work` on the viewers' own threads and hands its result to `apply` on the viewer's thread;
// work that throws is logged and gives `apply` nothing.
template <typename Result, typename Work, typename Apply>
void decodeInBackground(InvoicePages *viewer, Work work, Apply apply)
{
    deliverOnOwnerThread<void>(viewer, QtConcurrent::run(&InvoicePages::decodePool(), std::move(work)),
                               [apply = std::move(apply)](QFuture<Result> done, QPromise<void> &promise) mutable {
                                   std::optional<Result> result;
                                   try {
                                       result = done.result();
                                   } catch (...) {
                                       ErrorState::from(std::current_exception()); // logs it
                                   }
                                   apply(std::move(result));
                                   promise.finish();
                               });
}

bool isPdf(const QByteArray &bytes)
{
    return bytes.startsWith("%PDF");
}

// Image `index` of an image file, decoded straight at the shown size where the format can
// (JPEG), never at full size.
QImage imagePage(const QByteArray &bytes, int index)
{
    QByteArray data = bytes;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    if (index > 0 && !reader.jumpToImage(index))
        return {};
    QSize size = reader.size();
    const bool turned = reader.transformation() & QImageIOHandler::TransformationRotate90;
    if (turned)
        size.transpose();
    if (size.isValid() && std::max(size.width(), size.height()) > InvoicePages::maxPixelSize) {
        QSize scaled = size.scaled(InvoicePages::maxPixelSize, InvoicePages::maxPixelSize, Qt::KeepAspectRatio);
        if (turned)
            scaled.transpose();
        reader.setScaledSize(scaled);
    }
    QImage page = reader.read();
    if (!page.isNull() && std::max(page.width(), page.height()) > InvoicePages::maxPixelSize)
        page = page.scaled(InvoicePages::maxPixelSize, InvoicePages::maxPixelSize, Qt::KeepAspectRatio,
                           Qt::SmoothTransformation);
    return page;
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
    // Drawings under way belong to the file before: they are dropped on arrival. Its pages stay
    // on screen until the new file's are there, but no more of them are drawn.
    m_drawing.clear();
    m_bytes.clear();
    setPageIndex(0);
    if (url.isEmpty()) {
        show({});
        return;
    }
    setState(State::loading);
    decodeInBackground<Opened>(this, [url, key = encryptionKey()] { return open(url, key); },
                               [this, generation](std::optional<Opened> opened) {
                                   // A newer file was asked for meanwhile: its pages, not these, belong on screen.
                                   if (generation != m_generation)
                                       return;
                                   if (!opened)
                                       opened = Opened{{}, 0, {}, true};
                                   show(std::move(*opened));
                               });
}

void InvoicePages::show(Opened opened)
{
    // By identity: comparing the pictures themselves would read every pixel on the GUI thread.
    const qint64 shownBefore = currentPage().cacheKey();
    const bool failed = opened.failed;
    m_bytes = std::move(opened.bytes);
    m_pageCount = failed ? 0 : opened.pageCount;
    m_drawn.clear();
    m_pageIndex = std::min(m_pageIndex, std::max(0, m_pageCount - 1));
    m_shownIndex->store(m_pageIndex);
    if (m_pageCount > 0 && !opened.firstPage.isNull())
        m_drawn.insert(0, std::move(opened.firstPage));
    emit pagesChanged();
    if (currentPage().cacheKey() != shownBefore || m_pageCount == 0)
        emit pageIndexChanged();
    setState(m_pageCount > 0 ? State::shown : failed ? State::failed : State::unavailable);
    keepPagesNearShown();
}

void InvoicePages::setPageIndex(int index)
{
    const int bounded = std::clamp(index, 0, std::max(0, pageCount() - 1));
    if (bounded == m_pageIndex)
        return;
    m_pageIndex = bounded;
    m_shownIndex->store(bounded);
    emit pageIndexChanged();
    keepPagesNearShown();
}

void InvoicePages::keepPagesNearShown()
{
    m_drawn.removeIf([this](const QHash<int, QImage>::iterator &page) { return !isNearShown(page.key()); });
    if (m_bytes.isEmpty())
        return;
    draw(m_pageIndex);
    // The neighbours wait for the shown page: PDF pages are drawn one at a time.
    if (!m_drawn.contains(m_pageIndex))
        return;
    for (int distance = 1; distance <= keptNeighbours; ++distance) {
        draw(m_pageIndex + distance);
        draw(m_pageIndex - distance);
    }
}

void InvoicePages::draw(int index)
{
    if (index < 0 || index >= m_pageCount || m_drawn.contains(index) || m_drawing.contains(index))
        return;
    m_drawing.insert(index);
    const quint64 generation = m_generation;
    // A page the doctor has turned past by the time a thread is free is not drawn at all: holding
    // the next-page key through a long scan queues far more pages than are ever shown.
    decodeInBackground<std::optional<QImage>>(
        this,
        [bytes = m_bytes, index, shown = m_shownIndex]() -> std::optional<QImage> {
            if (std::abs(index - shown->load()) > keptNeighbours)
                return std::nullopt;
            return decodePage(bytes, index);
        },
        [this, generation, index](std::optional<std::optional<QImage>> page) {
            if (generation != m_generation)
                return;
            m_drawing.remove(index);
            // The doctor moved on meanwhile: a page far from the shown one is not kept.
            if (!isNearShown(index))
                return;
            if (page && !page->has_value()) {
                draw(index); // skipped while far, and near again now
                return;
            }
            m_drawn.insert(index, page ? **page : QImage());
            if (index == m_pageIndex) {
                emit pageIndexChanged();
                keepPagesNearShown(); // now its neighbours
            }
        });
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

int InvoicePages::countPages(const QByteArray &bytes)
{
    if (isPdf(bytes)) {
        int count = 0;
        InsurerFormRenderer::rasterizePages(bytes, maxPixelSize, 0, &count);
        return count;
    }
    QByteArray data = bytes;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    if (!reader.canRead())
        return 0;
    return std::max(1, reader.imageCount());
}

QImage InvoicePages::decodePage(const QByteArray &bytes, int index)
{
    if (!isPdf(bytes))
        return imagePage(bytes, index);
    const QList<QImage> pages = InsurerFormRenderer::rasterizePages(bytes, maxPixelSize, 1, nullptr, index);
    return pages.isEmpty() ? QImage() : pages.first();
}

InvoicePages::Opened InvoicePages::open(const QString &path, const std::optional<QByteArray> &key)
{
    Opened opened;
    if (path.isEmpty() || !QFileInfo::exists(path))
        return opened; // not on this device (yet)
    try {
        opened.bytes = AttachmentCrypto::readFileDecryptingIfNeeded(path, key);
    } catch (const std::exception &error) {
        qCWarning(lcAppError).noquote() << "Could not open the invoice file:" << SafeErrorDescription::describe(error);
        opened.failed = true;
        return opened;
    }
    if (isPdf(opened.bytes)) {
        // Counted and drawn in one opening of the document.
        const QList<QImage> first = InsurerFormRenderer::rasterizePages(opened.bytes, maxPixelSize, 1, &opened.pageCount);
        if (!first.isEmpty())
            opened.firstPage = first.first();
    } else {
        opened.pageCount = countPages(opened.bytes);
        if (opened.pageCount > 0)
            opened.firstPage = imagePage(opened.bytes, 0);
    }
    if (opened.pageCount == 0 || opened.firstPage.isNull()) {
        qCWarning(lcAppError) << "The invoice file holds no picture that can be shown";
        opened.failed = opened.pageCount <= 1;
    }
    if (opened.failed)
        opened.bytes.clear();
    return opened;
}

} // namespace mivra
