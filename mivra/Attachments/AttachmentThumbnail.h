#pragma once

#include "Attachments/ThumbnailLoader.h"

#include <QImage>
#include <QPointer>
#include <QQuickPaintedItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace mivra {

// One file's thumbnail, asked of the loader when its key is set and drawn with rounded corners
// over the whole item once it arrives, covering it; the scaling and the corners are done on the
// loader's pool, so a grid whose pictures arrive together never holds the window up. `status`
// tells the screen what to show meanwhile: a spinner while loading, the symbol of the file's kind
// when no picture could be made.
class AttachmentThumbnail : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(mivra::ThumbnailLoader *loader READ loader WRITE setLoader NOTIFY loaderChanged)
    Q_PROPERTY(QString key READ key WRITE setKey NOTIFY keyChanged)
    // "loading", "ready" or "failed".
    Q_PROPERTY(QString status READ status NOTIFY statusChanged)
    Q_PROPERTY(qreal cornerRadius READ cornerRadius WRITE setCornerRadius NOTIFY cornerRadiusChanged)

public:
    explicit AttachmentThumbnail(QQuickItem *parent = nullptr);

    ThumbnailLoader *loader() const { return m_loader; }
    void setLoader(ThumbnailLoader *loader);
    const QString &key() const { return m_key; }
    void setKey(const QString &key);
    QString status() const;
    qreal cornerRadius() const { return m_cornerRadius; }
    void setCornerRadius(qreal radius);

    void paint(QPainter *painter) override;

    // The picture cut to cover `pixels` (its middle kept) with corners rounded at `radius`
    // pixels. Any thread.
    static QImage cover(const QImage &image, QSize pixels, qreal radius);

protected:
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;

Q_SIGNALS:
    void loaderChanged();
    void keyChanged();
    void statusChanged();
    void cornerRadiusChanged();

private:
    enum class Status { loading, ready, failed };

    void start();
    void setStatus(Status status);
    // Makes the drawn picture off the GUI thread at the item's size in pixels; it shows once made.
    void render();

    QPointer<ThumbnailLoader> m_loader;
    QString m_key;
    QImage m_image;
    QImage m_rendered;
    quint64 m_renderGeneration = 0;
    Status m_status = Status::loading;
    qreal m_cornerRadius = 6;
};

} // namespace mivra
