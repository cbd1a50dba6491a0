#include "Attachments/AttachmentThumbnail.h"

#include <QPainter>
#include <QPainterPath>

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
    disconnect(m_connection);
    m_image = QImage();
    if (!m_loader || m_key.isEmpty()) {
        setStatus(Status::loading);
        update();
        return;
    }
    if (const std::optional<QImage> cached = m_loader->image(m_key)) {
        m_image = *cached;
        setStatus(Status::ready);
        update();
        return;
    }
    if (m_loader->state(m_key) == ThumbnailLoader::State::failed) {
        setStatus(Status::failed);
        return;
    }
    setStatus(Status::loading);
    // Only the answer for the key shown now counts: a key changed meanwhile reconnects.
    m_connection = connect(m_loader, &ThumbnailLoader::finished, this,
                           [this](const QString &key, bool succeeded) {
                               if (key != m_key)
                                   return;
                               disconnect(m_connection);
                               const std::optional<QImage> image = succeeded ? m_loader->image(key) : std::nullopt;
                               if (image) {
                                   m_image = *image;
                                   setStatus(Status::ready);
                                   update();
                               } else {
                                   setStatus(Status::failed);
                               }
                           });
    m_loader->request(m_key);
}

void AttachmentThumbnail::setStatus(Status status)
{
    if (m_status == status && status != Status::ready)
        return;
    m_status = status;
    Q_EMIT statusChanged();
}

void AttachmentThumbnail::paint(QPainter *painter)
{
    if (m_image.isNull())
        return;
    // The picture covers the whole item, its middle kept where the shapes differ.
    const QRectF area = boundingRect();
    const qreal scale = std::max(area.width() / m_image.width(), area.height() / m_image.height());
    const QSizeF shown(area.width() / scale, area.height() / scale);
    const QRectF source((m_image.width() - shown.width()) / 2, (m_image.height() - shown.height()) / 2, shown.width(),
                        shown.height());
    QPainterPath clip;
    clip.addRoundedRect(area, m_cornerRadius, m_cornerRadius);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setClipPath(clip);
    painter->drawImage(area, m_image, source);
}

} // namespace mivra
