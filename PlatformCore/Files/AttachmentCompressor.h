#pragma once

#include <QLoggingCategory>
#include <QString>

#include <optional>

namespace mivra {

// Re-encodes a picked image at a bounded size before it is stored: at most 2048 px on the longest
// side, JPEG at quality 0.85 (PNG stays PNG with its transparency, GIF is never touched), the
// orientation turned into the pixels and the location data removed while the other metadata is
// kept. The result is offered only when it is smaller than the input.
class AttachmentCompressor
{
public:
    enum class Preset { balanced };

    struct Result {
        // The compressed file, owned and removed by the caller.
        QString url;
        // The display name to record: the given name without its extension ("image" when nothing
        // remains), then ".jpg" or ".png".
        QString filename;
        // "public.jpeg" or "public.png".
        QString contentType;
    };

    static constexpr int maximumPixelSize = 2048;
    static constexpr int jpegQuality = 85;

    // `logger` defaults to "com.mivra.platform.AttachmentCompressor". Outputs go to
    // `temporaryDirectory` (default: the user's private runtime folder) as "mivra-compress-" + an
    // upper-case UUID + the output extension, readable by the owner only.
    explicit AttachmentCompressor(const QLoggingCategory *logger = nullptr,
                                  std::optional<QString> temporaryDirectory = std::nullopt);

    const QLoggingCategory &logger() const { return *m_logger; }
    const QString &temporaryDirectory() const { return m_temporaryDirectory; }

    // Never throws: nothing means "store the input unchanged". The input file is never changed.
    std::optional<Result> compress(const QString &path, const QString &filename) const;

    // The user's private runtime folder; the system temporary folder where there is none.
    static QString defaultTemporaryDirectory();

private:
    const QLoggingCategory *m_logger;
    QString m_temporaryDirectory;
};

} // namespace mivra
