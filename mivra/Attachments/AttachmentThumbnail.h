#pragma once

#include "Attachments/ThumbnailLoader.h"

#include <QImage>
#include <QPointer>
#include <QQuickPaintedItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace mivra {

// One file's thumbnail, asked of the loader when its key is set and drawn with rounded corners
// over the whole item once it arrives, covering it. `status` tells the screen what to show
// meanwhile: a spinner while loading, the symbol of the file's kind when no picture could be made.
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

Q_SIGNALS:
    void loaderChanged();
    void keyChanged();
    void statusChanged();
    void cornerRadiusChanged();

private:
    enum class Status { loading, ready, failed };

    void start();
    void setStatus(Status status);

    QPointer<ThumbnailLoader> m_loader;
    QString m_key;
    QImage m_image;
    Status m_status = Status::loading;
    qreal m_cornerRadius = 6;
    QMetaObject::Connection m_connection;
};

} // namespace mivra
