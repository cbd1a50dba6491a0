#pragma once

#include <QString>

#include <memory>

namespace mivra {

// Writes mono float audio as AAC into an MP4 (.m4a) file that is readable up to its last whole
// second even when the process dies while writing: the file is written in fragments of about a
// second, each flushed to disk as it completes. Not thread-safe; one thread writes a file.
//
// Every operation throws std::runtime_error with FFmpeg's error text (never the path) on failure.
class CaptureFileWriter
{
public:
    // Creates (replacing) the file. Throws when FFmpeg cannot be loaded or the file not made.
    CaptureFileWriter(const QString &path, int sampleRate);
    ~CaptureFileWriter(); // finishes the file when finish() was not called; errors are dropped

    CaptureFileWriter(const CaptureFileWriter &) = delete;
    CaptureFileWriter &operator=(const CaptureFileWriter &) = delete;

    void write(const float *samples, qsizetype count);
    // Encodes what is buffered and closes the file, rewritten as a plain MP4 that decodes to exactly
    // the samples written. Should that rewrite fail, the readable fragments stay and it throws.
    void finish();

    const QString &path() const { return m_path; }
    qint64 samplesWritten() const { return m_samplesWritten; }

private:
    void settle();

    struct Encoder;
    QString m_path;
    std::unique_ptr<Encoder> m_encoder;
    qint64 m_samplesWritten = 0;
};

} // namespace mivra
