/*
 * Prepares an imported signature picture in a chain of background steps: prepare() makes one
 * upright PNG, its result starts the search for handwriting, and useSignature() later cuts that
 * same PNG at the crop box. The box is kept as fractions of the picture, so drags, which arrive in
 * canvas points, are divided by the displayed picture size first. A drag is a run of dragBox() or
 * dragHandle() calls closed by endDrag().
 */
#include "Profile/SignatureCropModel.h"

#include "ClaimForms/SignatureProcessor.h"
#include "Profile/CropGeometry.h"
#include "Profile/ImageData.h"

#include <QImage>

namespace mivra {

namespace {

// What the worker hands back. An empty `upright` means failure, and `error` then holds the text to
// show.
struct PreparedPicture {
    QByteArray upright;
    QSizeF size;
    QString error;
};

} // namespace

// Where the picture comes from: the bytes themselves, or a file still to be read.
struct SignatureCropModel::Source {
    QByteArray bytes;
    QUrl file;
};

void SignatureCropModel::setImageData(const QByteArray &bytes)
{
    // After setFileUrl() m_imageData is empty, so the bytes alone cannot tell "same source". The
    // URL check lets empty bytes still replace a chosen file.
    if (bytes == m_imageData && m_fileUrl.isEmpty())
        return;
    m_imageData = bytes;
    m_fileUrl.clear();
    prepare({bytes, {}});
}

void SignatureCropModel::setFileUrl(const QUrl &url)
{
    if (url == m_fileUrl)
        return;
    m_fileUrl = url;
    m_imageData.clear();
    prepare({{}, url});
}

void SignatureCropModel::prepare(const Source &source)
{
    // Clearing the upright picture makes canUse() false until the new one is ready.
    m_upright.clear();
    m_imageSize = {};
    m_errorText.clear();
    // A search still running on the previous picture must not place the box on the new one.
    m_detect.cancel();
    Q_EMIT imageChanged();
    Q_EMIT stateChanged();
    m_prepare.run(
        [source]() -> PreparedPicture {
            QString unreadable;
            const std::optional<QByteArray> bytes =
                source.file.isEmpty() ? source.bytes : ImageData::readImageFile(source.file, &unreadable);
            if (!bytes)
                return {{}, {}, unreadable};
            const std::optional<QByteArray> upright = ImageData::uprightPng(*bytes);
            if (!upright) {
                //: Signature crop sheet: the imported file is no picture
                const QString notAPicture = tr("This file is not a picture Mivra can read. Choose a photo or scan of your signature.");
                return {{}, {}, notAPicture};
            }
            // The size is read from the upright copy: a 4000 x 3000 photo turned by a quarter
            // counts as 3000 x 4000, which is what the canvas shows.
            return {*upright, QSizeF(QImage::fromData(*upright).size()), {}};
        },
        [this](PreparedPicture picture) {
            if (picture.upright.isEmpty()) {
                m_errorText = picture.error;
                Q_EMIT stateChanged();
                return;
            }
            m_upright = picture.upright;
            m_imageSize = picture.size;
            Q_EMIT imageChanged();
            Q_EMIT stateChanged();
            m_detect.run([upright = m_upright] { return SignatureProcessor::detectInkBounds(upright); },
                         [this](std::optional<QRectF> bounds) {
                             if (bounds)
                                 applyDetectedBounds(*bounds);
                         },
                         [](ErrorState) {}); // no handwriting found: the box stays where it is
        },
        [this](ErrorState error) {
            m_errorText = error.description;
            Q_EMIT stateChanged();
        });
}

void SignatureCropModel::applyDetectedBounds(const QRectF &bounds)
{
    // Results of the search reach setCrop() with no drag open, so placing the box this way does
    // not count as touching it.
    if (!m_touched)
        setCrop(bounds);
}

QUrl SignatureCropModel::imageSource() const
{
    return ImageData::dataUrl(m_upright);
}

QRectF SignatureCropModel::pictureRect(qreal canvasWidth, qreal canvasHeight) const
{
    return CropGeometry::aspectFit(m_imageSize, QSizeF(canvasWidth, canvasHeight));
}

// Remembers the box as it was at the first move of a drag. Moves carry the total distance since
// the drag began, so each must start from this base: on a picture 200 points wide, moves of 10 and
// then 20 give shifts of 0.05 and then 0.10, not 0.15 in sum.
QRectF SignatureCropModel::dragStart()
{
    if (!m_dragBase)
        m_dragBase = m_crop;
    return *m_dragBase;
}

void SignatureCropModel::dragBox(qreal dx, qreal dy, qreal canvasWidth, qreal canvasHeight)
{
    const QRectF picture = pictureRect(canvasWidth, canvasHeight);
    if (picture.isEmpty())
        return;
    setCrop(CropGeometry::moved(dragStart(), dx / picture.width(), dy / picture.height()));
}

void SignatureCropModel::dragHandle(const QString &handle, qreal dx, qreal dy, qreal canvasWidth, qreal canvasHeight)
{
    const QRectF picture = pictureRect(canvasWidth, canvasHeight);
    const std::optional<CropGeometry::Handle> which = CropGeometry::handleFromText(handle);
    // Leaving before dragStart() means an unknown handle or a missing picture opens no drag, and
    // the divisions below never meet a zero size.
    if (picture.isEmpty() || !which)
        return;
    setCrop(CropGeometry::resized(dragStart(), *which, dx / picture.width(), dy / picture.height()));
}

// Has to follow every drag, or the next one would start from the old base.
void SignatureCropModel::endDrag()
{
    m_dragBase.reset();
}

void SignatureCropModel::setCrop(const QRectF &crop)
{
    // Comes before the comparison, so a drag that leaves the box unchanged still stops the search
    // from moving it.
    if (m_dragBase)
        m_touched = true;
    if (crop == m_crop)
        return;
    m_crop = crop;
    Q_EMIT cropChanged();
}

void SignatureCropModel::useSignature()
{
    if (!canUse())
        return;
    m_errorText.clear();
    m_clean.run([picture = m_upright, crop = m_crop] { return SignatureProcessor::clean(picture, crop); },
                [this](std::optional<QByteArray> png) {
                    if (png) {
                        Q_EMIT stateChanged();
                        Q_EMIT completed(*png);
                        return;
                    }
                    //: Signature crop sheet: the clean-up gave no signature
                    m_errorText = tr("Mivra could not make a signature from this picture. Frame the signature again or choose another picture.");
                    Q_EMIT stateChanged();
                },
                [this](ErrorState error) {
                    m_errorText = error.description;
                    Q_EMIT stateChanged();
                });
    // Sent once the run has begun, so that `processing` and `canUse` are read again.
    Q_EMIT stateChanged();
}

void SignatureCropModel::cancel()
{
    // A clean-up or search still running ends unheard: nothing arrives after Cancel.
    m_prepare.cancel();
    m_detect.cancel();
    m_clean.cancel();
    Q_EMIT stateChanged();
    Q_EMIT cancelled();
}

} // namespace mivra
