#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QUrl>

#include <optional>

namespace mivra::ImageData {

// The bytes as a "data:" URL that a QML Image shows; an empty URL for no bytes.
QUrl dataUrl(const QByteArray &imageBytes);

// The picture in the bytes (HEIC too) turned upright by its EXIF orientation and encoded as PNG,
// so that what the doctor sees and what a crop cuts are the same pixels. Nothing when no image
// decodes.
std::optional<QByteArray> uprightPng(const QByteArray &imageBytes);

// Largest file and longest side an uploaded stamp may have; larger pictures are scaled down.
inline constexpr qsizetype maxUploadBytes = 20 * 1024 * 1024;
inline constexpr int maxStampSide = 1600;

// An uploaded stamp made safe to keep: decoded (upright), scaled down to maxStampSide and
// re-encoded as PNG. Nothing for files that are too large or hold no picture.
std::optional<QByteArray> stampFromUpload(const QByteArray &fileBytes);

// The file's bytes when it can be read and is no larger than maxUploadBytes; else nothing, with
// the reason, localized, in `error`.
std::optional<QByteArray> readImageFile(const QUrl &fileUrl, QString *error = nullptr);

} // namespace mivra::ImageData
