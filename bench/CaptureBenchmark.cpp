// The capture's cost per minute of audio beside ffmpeg encoding the same audio to AAC (the floor).
// Plays minutes of speech-like audio through the capture service as fast as it takes it (the
// file-fed input: reading, level measuring, AAC encoding, the crash-safe fragments and the settling
// at the end), then times `ffmpeg -i <wav> -c:a aac -b:a 64k` on the same file. Prints CPU seconds
// per minute of audio for both and the ratio (goal: at most 1.5).
//
//   build/<dir>/bench/capture_bench [minutes]
#include "AudioCapture/AudioRecordingServiceDefault.h"
#include "AudioCapture/FileInputSource.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QtEndian>

#include <sys/resource.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <random>

using namespace mivra;

namespace {

constexpr int rate = 48000;

double cpuSeconds(int who)
{
    rusage usage{};
    getrusage(who, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

void writeSpeechWav(const QString &path, double seconds)
{
    std::mt19937 random(7);
    std::normal_distribution<double> noise(0.0, 1.0);
    const qsizetype count = static_cast<qsizetype>(seconds * rate);
    QByteArray data(count * 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / rate;
        const double voice = std::fmod(t, 5.0) < 4.0 ? 0.2 * (0.5 + 0.5 * std::sin(2 * M_PI * 4 * t)) : 0.0;
        const auto sample = static_cast<qint16>(std::clamp(noise(random) * (voice + 0.0003), -1.0, 1.0) * 32767.0);
        qToLittleEndian(sample, data.data() + i * 2);
    }
    QByteArray header("RIFF");
    const auto u32 = [&](quint32 v) { char b[4]; qToLittleEndian(v, b); header.append(b, 4); };
    const auto u16 = [&](quint16 v) { char b[2]; qToLittleEndian(v, b); header.append(b, 2); };
    u32(static_cast<quint32>(36 + data.size()));
    header.append("WAVEfmt ");
    u32(16); u16(1); u16(1); u32(rate); u32(rate * 2); u16(2); u16(16);
    header.append("data");
    u32(static_cast<quint32>(data.size()));
    QFile file(path);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(header);
        file.write(data);
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const double minutes = argc > 1 ? std::atof(argv[1]) : 10.0;
    QTemporaryDir folder;
    const QString wav = folder.filePath(QStringLiteral("speech.wav"));
    writeSpeechWav(wav, minutes * 60);

    std::atomic<bool> drained{false};
    double capture = 0;
    {
        AudioRecordingServiceDefault service([&] {
            auto source = std::make_unique<FileInputSource>(wav, FileInputSource::Options{});
            QObject::connect(source.get(), &FileInputSource::drained, source.get(), [&] { drained = true; });
            return std::unique_ptr<AudioInputSource>(std::move(source));
        });
        const double before = cpuSeconds(RUSAGE_SELF);
        service.startRecording(folder.filePath(QStringLiteral("capture.m4a")));
        while (!drained)
            QThread::msleep(5);
        service.stopRecording();
        capture = cpuSeconds(RUSAGE_SELF) - before;
    }

    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"),
                                            QStringLiteral("-i"), wav, QStringLiteral("-c:a"), QStringLiteral("aac"),
                                            QStringLiteral("-b:a"), QStringLiteral("64k"),
                                            folder.filePath(QStringLiteral("floor.m4a"))});
    if (!ffmpeg.waitForFinished(-1) || ffmpeg.exitCode() != 0) {
        std::fprintf(stderr, "ffmpeg failed\n");
        return 1;
    }
    const double floor = cpuSeconds(RUSAGE_CHILDREN);

    std::printf("capture: %.3f CPU s per minute of audio\n", capture / minutes);
    std::printf("ffmpeg AAC floor: %.3f CPU s per minute of audio\n", floor / minutes);
    std::printf("ratio: %.2f (goal: at most 1.5)\n", capture / floor);
    return 0;
}
