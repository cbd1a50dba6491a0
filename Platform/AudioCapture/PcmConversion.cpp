/*
 * Extracts one channel from interleaved PCM by stepping through it a whole frame at a time and
 * scaling integer samples by their type's range.
 */
#include "AudioCapture/PcmConversion.h"

#include <cstring>

namespace mivra {

QVector<float> firstChannelAsFloat(const char *data, qsizetype bytes, QAudioFormat::SampleFormat format,
                                   int channels)
{
    QVector<float> samples;
    int width = 0;
    switch (format) {
    case QAudioFormat::UInt8:
        width = 1;
        break;
    case QAudioFormat::Int16:
        width = 2;
        break;
    case QAudioFormat::Int32:
    case QAudioFormat::Float:
        width = 4;
        break;
    default:
        return samples;
    }
    // This also keeps the frame size below from being zero, which would make the division fail.
    if (channels <= 0)
        return samples;
    const qsizetype frameBytes = static_cast<qsizetype>(width) * channels;
    // For 16-bit stereo a frame is 4 bytes, so 10 bytes give 2 samples.
    const qsizetype frames = bytes / frameBytes;
    samples.resize(frames);
    for (qsizetype i = 0; i < frames; ++i) {
        const char *p = data + i * frameBytes;
        switch (format) {
        case QAudioFormat::UInt8:
            // Unsigned 8-bit audio is centred on 128: 0 becomes -1, 128 becomes 0 and 255 about
            // 0.992.
            samples[i] = (static_cast<float>(static_cast<quint8>(*p)) - 128.0f) / 128.0f;
            break;
        case QAudioFormat::Int16: {
            qint16 v;
            // Copied bytewise because p need not be aligned for the sample type.
            std::memcpy(&v, p, sizeof v);
            samples[i] = static_cast<float>(v) / 32768.0f;
            break;
        }
        case QAudioFormat::Int32: {
            qint32 v;
            std::memcpy(&v, p, sizeof v);
            samples[i] = static_cast<float>(static_cast<double>(v) / 2147483648.0);
            break;
        }
        case QAudioFormat::Float:
            std::memcpy(&samples[i], p, sizeof(float));
            break;
        default:
            break;
        }
    }
    return samples;
}

} // namespace mivra
