#pragma once

#include <QLoggingCategory>
#include <QString>

#include <optional>

namespace mivra {

// Re-encodes one plain Core Audio Format file (.caf) as AAC in an MPEG-4 audio file (.m4a) and
// hands it back only when it is strictly smaller than the input. Knows nothing of sealing, rows or
// folders; never changes its input and removes its own output whenever it does not hand it back.
class AudioTranscoder
{
public:
    struct Result {
        // The new file, owned by the caller from now on.
        QString url;
        // The given name without its extension ("recording" when nothing remains) + ".m4a".
        QString filename;
        // "public.mpeg-4-audio".
        QString contentType;
    };

    // `logger` defaults to "com.mivra.platform.AudioTranscoder". Outputs go to `temporaryDirectory`
    // (default: the user's private runtime folder) as "mivra-audio-" + an upper-case UUID + ".m4a",
    // readable by the owner only.
    explicit AudioTranscoder(const QLoggingCategory *logger = nullptr,
                             std::optional<QString> temporaryDirectory = std::nullopt);

    const QLoggingCategory &logger() const { return *m_logger; }
    const QString &temporaryDirectory() const { return m_temporaryDirectory; }

    // Whether the file is a Core Audio Format file: by its content type, or by a "caf" extension
    // in any letter case when no type can be had.
    static bool isTranscodable(const QString &path);

    // Blocking; never throws. Nothing when the input is no CAF file, cannot be read or encoded, or
    // the output is not smaller.
    std::optional<Result> transcode(const QString &path, const QString &filename) const;

private:
    const QLoggingCategory *m_logger;
    QString m_temporaryDirectory;
};

} // namespace mivra
