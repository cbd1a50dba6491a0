#pragma once

#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <QString>
#include <QUrl>

#include <optional>

namespace mivra::ImageData {

// The bytes as a "data:" URL that a QML Image shows; an empty URL for no bytes.
QUrl dataUrl(const QByteArray &imageBytes);

// The picture in the bytes turned upright by its EXIF orientation and encoded as PNG, so that
// what the doctor sees and what a crop cuts are the same pixels. Nothing when no image decodes.
std::optional<QByteArray> uprightPng(const QByteArray &imageBytes);

// Largest file and longest side an uploaded stamp may have; larger pictures are scaled down.
inline constexpr qsizetype maxUploadBytes = 20 * 1024 * 1024;
inline constexpr int maxStampSide = 1600;

// An uploaded stamp made safe to keep: decoded (upright), scaled down to maxStampSide and
// re-encoded as PNG. Nothing for files that are too large or hold no picture.
std::optional<QByteArray> stampFromUpload(const QByteArray &fileBytes);

// The file's bytes when it is an image file no larger than maxUploadBytes; else nothing.
std::optional<QByteArray> readImageFile(const QUrl &fileUrl);

} // namespace mivra::ImageData

namespace mivra {

// Reading an image file the doctor chose, for QML.
class ImageFiles : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;
    // The file's bytes, or empty when it cannot be read or is larger than maxUploadBytes.
    Q_INVOKABLE QByteArray read(const QUrl &fileUrl) const
    {
        return ImageData::readImageFile(fileUrl).value_or(QByteArray());
    }
};

} // namespace mivra
