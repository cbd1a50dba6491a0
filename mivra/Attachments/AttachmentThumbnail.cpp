/*
 * Draws a file's thumbnail in two stages: the source picture comes from the loader, then a copy
 * scaled and clipped to the item's pixels is made on the loader's pool, and painting only draws
 * that copy. A new loader or key restarts both stages, while a new size repeats only the second
 * from the kept source. A generation counter tells the latest render from those overtaken.
 */
#include "Attachments/AttachmentThumbnail.h"

#include "Native/ThreadPriority.h"

#include <QPainter>
#include <QPainterPath>
#include <QQuickWindow>
#include <QFutureWatcher>
#include <QtConcurrent/qtconcurrenttask.h>

#include <algorithm>

namespace mivra {

AttachmentThumbnail::AttachmentThumbnail(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void AttachmentThumbnail::setLoader(ThumbnailLoader *loader)
{
    if (m_loader == loader)
        return;
    m_loader = loader;
    Q_EMIT loaderChanged();
    start();
}

void AttachmentThumbnail::setKey(const QString &key)
{
    if (m_key == key)
        return;
    m_key = key;
    Q_EMIT keyChanged();
    start();
}

void AttachmentThumbnail::setCornerRadius(qreal radius)
{
    if (qFuzzyCompare(m_cornerRadius, radius))
        return;
    m_cornerRadius = radius;
    Q_EMIT cornerRadiusChanged();
    update();
}

QString AttachmentThumbnail::status() const
{
    switch (m_status) {
    case Status::loading: return QStringLiteral("loading");
    case Status::ready: return QStringLiteral("ready");
    case Status::failed: return QStringLiteral("failed");
    }
    return {};
}

void AttachmentThumbnail::start()
{
    m_image = QImage();
    m_rendered = QImage();
    // Makes a render of the previous key that is still on the pool stale, so its picture cannot
    // appear under the new key.
    ++m_renderGeneration;
    // Loader and key are set separately, in either order; until both are there the item stays in
    // loading.
    if (!m_loader || m_key.isEmpty()) {
        setStatus(Status::loading);
        update();
        return;
    }
    if (const std::optional<QImage> cached = m_loader->image(m_key)) {
        m_image = *cached;
        // Still loading although the source is at hand: ready comes only when the scaled copy is
        // made.
        setStatus(Status::loading);
        render();
        return;
    }
    if (m_loader->state(m_key) == ThumbnailLoader::State::failed) {
        setStatus(Status::failed);
        return;
    }
    setStatus(Status::loading);
    // Only the answer for the key shown now counts: a key changed meanwhile asks again.
    m_loader->whenFinished(m_key, this, [this, key = m_key](bool succeeded) {
        if (key != m_key || !m_loader)
            return;
        // A success whose picture the loader can no longer hand out ends as failed too.
        const std::optional<QImage> image = succeeded ? m_loader->image(key) : std::nullopt;
        if (image) {
            m_image = *image;
            render();
        } else {
            setStatus(Status::failed);
        }
    });
    // Requested after the callback is registered, so even an immediate answer reaches it.
    m_loader->request(m_key);
}

void AttachmentThumbnail::setStatus(Status status)
{
    // A repeated ready is still announced, once for each finished render, for instance after a
    // resize; repeats of the other states are dropped.
    if (m_status == status && status != Status::ready)
        return;
    m_status = status;
    Q_EMIT statusChanged();
}

void AttachmentThumbnail::render()
{
    if (m_image.isNull())
        return;
    // The copy is made in device pixels: at a ratio of 1.5 an item of 120 by 80 gets 180 by 120
    // pixels, and a radius of 6 becomes 9. Without a window the ratio is 1.
    const qreal ratio = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    const QSize pixels = (size() * ratio).toSize();
    if (pixels.isEmpty())
        return; // made once the item has its size
    if (!m_loader)
        return;
    const quint64 generation = ++m_renderGeneration;
    // On the loader's pool, ahead of the decodes waiting there: a grid's pictures never take more
    // cores than the loader leaves the window, and one that has arrived is shown first.
    // Watched rather than continued with `then(this, …)`: Qt 6.4 aborts a continuation whose
    // object has gone, and a grid drops its cards (and their pictures) while they render.
    auto *watcher = new QFutureWatcher<QImage>(this);
    // Connected before the future is set, so a task that finishes at once is not missed. The
    // watcher is a child of the item and goes with it.
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, generation] {
        watcher->deleteLater();
        if (generation != m_renderGeneration)
            return;
        m_rendered = watcher->result();
        setStatus(Status::ready);
        update();
    });
    // The task holds copies and never the item, so it can finish after the item has gone. Copying
    // a QImage shares its pixels and costs little.
    watcher->setFuture(QtConcurrent::task([image = m_image, pixels, radius = m_cornerRadius * ratio] {
        ThreadPriority::lowerCurrentThread(ThumbnailLoader::poolNiceness);
        return cover(image, pixels, radius);
    })
                           .onThreadPool(m_loader->pool())
                           .withPriority(1)
                           .spawn());
}

void AttachmentThumbnail::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
    // A move alone keeps the picture. The first real size also arrives here and makes up for a
    // render that returned early on an empty one.
    if (newGeometry.size() != oldGeometry.size())
        render();
}

QImage AttachmentThumbnail::cover(const QImage &image, QSize pixels, qreal radius)
{
    QImage result(pixels, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels; clearing them keeps the area outside the rounded corners
    // transparent.
    result.fill(Qt::transparent);
    if (image.isNull() || pixels.isEmpty())
        return result;
    const QRectF area(QPointF(0, 0), QSizeF(pixels));
    // The larger scale fills both sides and crops the rest. For 400 by 200 into 100 by 100 the
    // scales are 0.25 and 0.5; 0.5 wins, so a source of 200 by 200 is shown, starting at x = 100,
    // y = 0.
    const qreal scale = std::max(area.width() / image.width(), area.height() / image.height());
    const QSizeF shown(area.width() / scale, area.height() / scale);
    const QRectF source((image.width() - shown.width()) / 2, (image.height() - shown.height()) / 2, shown.width(),
                        shown.height());
    QPainter painter(&result);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addRoundedRect(area, radius, radius);
    painter.setClipPath(clip);
    painter.drawImage(area, image, source);
    return result;
}

void AttachmentThumbnail::paint(QPainter *painter)
{
    // Made at this size already: drawn as it is.
    if (!m_rendered.isNull())
        painter->drawImage(boundingRect(), m_rendered);
}

} // namespace mivra
