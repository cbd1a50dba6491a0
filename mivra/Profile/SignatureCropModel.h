#pragma once

#include "Async/AsyncCall.h"

#include <QByteArray>
#include <QObject>
#include <QRectF>
#include <QSizeF>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

namespace mivra {

// The crop sheet of an imported signature picture. The picture is turned upright once (EXIF
// orientation), and that one copy is what the sheet shows, where the handwriting is looked for,
// and what the clean-up cuts. The search places the box only while the doctor has not touched it.
// Cancel drops whatever work is still running; a picture or a clean-up that fails says so.
class SignatureCropModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QByteArray imageData READ imageData WRITE setImageData NOTIFY imageChanged)
    // The picture file the doctor chose; read (at most 20 MB) and prepared off the GUI thread.
    Q_PROPERTY(QUrl fileUrl READ fileUrl WRITE setFileUrl NOTIFY imageChanged)
    Q_PROPERTY(QUrl imageSource READ imageSource NOTIFY imageChanged)
    Q_PROPERTY(QSizeF imageSize READ imageSize NOTIFY imageChanged)
    Q_PROPERTY(QRectF crop READ crop NOTIFY cropChanged)
    Q_PROPERTY(bool processing READ processing NOTIFY stateChanged)
    // "Use this signature" waits for the upright picture: before it, there is nothing to cut.
    Q_PROPERTY(bool canUse READ canUse NOTIFY stateChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY stateChanged)

public:
    using QObject::QObject;

    QByteArray imageData() const { return m_imageData; }
    // The imported file's bytes; preparing the picture and finding the handwriting start at once.
    void setImageData(const QByteArray &bytes);
    QUrl fileUrl() const { return m_fileUrl; }
    void setFileUrl(const QUrl &url);
    QUrl imageSource() const;
    QSizeF imageSize() const { return m_imageSize; }
    QRectF crop() const { return m_crop; }
    bool processing() const { return m_clean.isRunning(); }
    bool canUse() const { return !m_upright.isEmpty() && !processing(); }
    QString errorText() const { return m_errorText; }
    bool touched() const { return m_touched; }

    // The picture's place in a canvas of that size.
    Q_INVOKABLE QRectF pictureRect(qreal canvasWidth, qreal canvasHeight) const;
    // One drag of the box or a handle: the translation in canvas points since the drag began.
    Q_INVOKABLE void dragBox(qreal dx, qreal dy, qreal canvasWidth, qreal canvasHeight);
    Q_INVOKABLE void dragHandle(const QString &handle, qreal dx, qreal dy, qreal canvasWidth, qreal canvasHeight);
    Q_INVOKABLE void endDrag();
    // Where the handwriting was found: the box goes there unless the doctor has moved it.
    void applyDetectedBounds(const QRectF &bounds);
    // Cuts the framed part of the upright picture; does nothing until that picture is ready.
    Q_INVOKABLE void useSignature();
    Q_INVOKABLE void cancel();

Q_SIGNALS:
    void imageChanged();
    void cropChanged();
    void stateChanged();
    void completed(const QByteArray &png);
    void cancelled();

private:
    struct Source;
    void prepare(const Source &source);
    void setCrop(const QRectF &crop);
    QRectF dragStart();

    QByteArray m_imageData;
    QUrl m_fileUrl;
    QByteArray m_upright;
    QSizeF m_imageSize;
    QRectF m_crop = QRectF(0.12, 0.34, 0.76, 0.32);
    std::optional<QRectF> m_dragBase;
    bool m_touched = false;
    QString m_errorText;
    AsyncCall m_prepare{this};
    AsyncCall m_detect{this};
    AsyncCall m_clean{this};
};

} // namespace mivra
