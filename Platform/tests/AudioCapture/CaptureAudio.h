/*
 * Makes repeatable test audio in memory, stores it as a WAV file and asks the ffmpeg tools what an
 * audio file holds. Samples are mono 16-bit values, so the generators, the WAV header and the
 * decoded count all reckon two bytes per sample. The two probes run ffmpeg and ffprobe as child
 * processes, so both programs must be found on the machine, and each turns a failed run into a
 * plain return value.
 */
#pragma once

#include "Waiting.h"

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QtEndian>

#include <cmath>
#include <random>
#include <vector>

namespace mivra::test {

// Speech-like audio: syllable-shaped noise bursts of about 4 s with 1 s pauses over a quiet room
// (about -70 dBFS), 16-bit mono. `speechUntil` seconds: silence of the room only after that.
inline std::vector<qint16> speechLikeAudio(double seconds, int rate, double speechUntil = 1e9)
{
    // The fixed seed makes repeated runs produce the same samples, so a test's expectations do not
    // drift.
    std::mt19937 random(7);
    std::normal_distribution<double> noise(0.0, 1.0);
    std::vector<qint16> samples(static_cast<size_t>(seconds * rate));
    for (size_t i = 0; i < samples.size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        // Position within a 5 s period: t = 7.5 gives 2.5, inside a burst, while t = 9.2 gives
        // 4.2, inside the pause.
        const double cycle = std::fmod(t, 5.0);
        const double syllables = 0.5 + 0.5 * std::sin(2 * M_PI * 4 * t);
        const double voice = (t < speechUntil && cycle < 4.0) ? 0.2 * syllables : 0.0;
        const double room = 0.0003;
        const double value = noise(random) * (voice + room);
        // Gaussian noise has no upper bound, so it is clamped first; converting a double outside
        // the range of qint16 is undefined.
        samples[i] = static_cast<qint16>(std::clamp(value, -1.0, 1.0) * 32767.0);
    }
    return samples;
}

// A 440 Hz tone. Nothing is clamped here, so amplitude must stay within -1 to 1.
inline std::vector<qint16> sineAudio(double seconds, int rate, double amplitude)
{
    std::vector<qint16> samples(static_cast<size_t>(seconds * rate));
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<qint16>(amplitude * 32767.0 * std::sin(2 * M_PI * 440.0 * i / rate));
    return samples;
}

inline void writeWav(const QString &path, const std::vector<qint16> &samples, int rate)
{
    const auto u32 = [](QByteArray &out, quint32 v) {
        char b[4];
        qToLittleEndian(v, b);
        out.append(b, 4);
    };
    const auto u16 = [](QByteArray &out, quint16 v) {
        char b[2];
        qToLittleEndian(v, b);
        out.append(b, 2);
    };
    const quint32 dataBytes = static_cast<quint32>(samples.size() * 2);
    QByteArray out("RIFF");
    // The RIFF size leaves out its own first 8 bytes: 4 for "WAVE", 24 for the fmt chunk and 8 for
    // the data header make 36.
    u32(out, 36 + dataBytes);
    out.append("WAVEfmt ");
    u32(out, 16);
    u16(out, 1);
    u16(out, 1);
    u32(out, static_cast<quint32>(rate));
    u32(out, static_cast<quint32>(rate * 2));
    u16(out, 2);
    u16(out, 16);
    out.append("data");
    u32(out, dataBytes);
    out.append(reinterpret_cast<const char *>(samples.data()), dataBytes);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(out);
}

// The number of samples ffmpeg decodes from the file's audio; -1 when it cannot read it.
inline qint64 decodedSamples(const QString &path)
{
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"), path,
                                            QStringLiteral("-f"), QStringLiteral("s16le"), QStringLiteral("-ac"),
                                            QStringLiteral("1"), QStringLiteral("-")});
    if (!waitForExit(ffmpeg) || ffmpeg.exitCode() != 0)
        return -1;
    // With one s16le channel a sample is two bytes, so 96000 bytes count as 48000 samples.
    return ffmpeg.readAllStandardOutput().size() / 2;
}

// What ffprobe says of the file's first audio stream ("aac"), or an empty text when it cannot.
inline QString probedCodec(const QString &path)
{
    QProcess ffprobe;
    ffprobe.start(QStringLiteral("ffprobe"),
                  {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-select_streams"), QStringLiteral("a:0"),
                   QStringLiteral("-show_entries"), QStringLiteral("stream=codec_name"), QStringLiteral("-of"),
                   QStringLiteral("default=nw=1:nk=1"), path});
    if (!waitForExit(ffprobe) || ffprobe.exitCode() != 0)
        return {};
    return QString::fromUtf8(ffprobe.readAllStandardOutput()).trimmed();
}

} // namespace mivra::test
