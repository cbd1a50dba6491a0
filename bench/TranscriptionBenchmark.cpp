// The real-time factor of on-device transcription (seconds of work per second of audio) on 1, 2
// and 4 threads, how soon a stop ends a run, and FFmpeg's AAC encoder on the same audio, the floor
// every recording pays.
//
//   build/<dir>/bench/transcription_bench [model.bin] [seconds]
//
// Without a model the tiny random-weights test model is used: it measures the plumbing (decoding,
// resampling, threads), not a real model's cost. Give a real ggml model (or one written by
// write-tiny-whisper-model.py --shape base) for the figure the doctor will see.
#include "Transcription/FileTranscriptionError.h"
#include "Transcription/FileTranscriptionServiceDefault.h"
#include "Transcription/SpeechModel.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <cmath>
#include <cstdio>
#include <future>

namespace {

// 16-bit mono PCM at 44.1 kHz: syllable-like bursts of a voiced tone over a little noise.
void writeSpeechLikeWav(const QString &path, int seconds)
{
    const int rate = 44100;
    const qint64 frames = qint64(rate) * seconds;
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    QDataStream out(&file);
    out.setByteOrder(QDataStream::LittleEndian);
    out.writeRawData("RIFF", 4);
    out << quint32(36 + frames * 2);
    out.writeRawData("WAVEfmt ", 8);
    out << quint32(16) << quint16(1) << quint16(1) << quint32(rate) << quint32(rate * 2) << quint16(2) << quint16(16);
    out.writeRawData("data", 4);
    out << quint32(frames * 2);
    quint32 noise = 12345;
    for (qint64 i = 0; i < frames; ++i) {
        const double t = double(i) / rate;
        const double envelope = std::max(0.0, std::sin(2 * M_PI * 3.0 * t));
        noise = noise * 1664525u + 1013904223u;
        const double sample = 0.4 * envelope * (std::sin(2 * M_PI * 180 * t) + 0.5 * std::sin(2 * M_PI * 360 * t))
                              + 0.01 * (double(noise >> 16) / 32768.0 - 1.0);
        out << qint16(std::clamp(sample, -1.0, 1.0) * 32767);
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    qputenv("GGML_NO_BACKTRACE", "1");
    const QString model = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(MIVRA_TINY_WHISPER_MODEL);
    const int seconds = argc > 2 ? std::max(5, std::atoi(argv[2])) : 60;
    if (mivra::SpeechModel::inspect(model) != mivra::SpeechModel::State::installed) {
        std::fprintf(stderr, "No usable model at %s\n", qPrintable(model));
        return 1;
    }
    QTemporaryDir dir;
    const QString wav = dir.filePath(QStringLiteral("speech.wav"));
    writeSpeechLikeWav(wav, seconds);
    std::printf("Model %s, %d s of audio\n", qPrintable(model), seconds);

    for (const int threads : {1, 2, 4}) {
        mivra::FileTranscriptionServiceDefault service(mivra::SpeechModel::at(model), threads);
        QElapsedTimer timer;
        timer.start();
        const mivra::TranscriptionResult result = service.transcribe(wav, QStringLiteral("es-ES"), {});
        const double elapsed = timer.nsecsElapsed() / 1e9;
        std::printf("transcription, %d thread%s: %6.2f s, real-time factor %.3f (%zu segments)\n", threads,
                    threads == 1 ? " " : "s", elapsed, elapsed / seconds, result.text.runs().size());
    }

    // A stop asked for halfway through a run on two threads: whisper's abort callback ends the
    // inference, so the doctor's cancel takes effect at once, not at the end of the audio.
    {
        mivra::FileTranscriptionServiceDefault service(mivra::SpeechModel::at(model), 2);
        QElapsedTimer whole;
        whole.start();
        service.transcribe(wav, QStringLiteral("es-ES"), {});
        const qint64 halfway = whole.elapsed() / 2;
        std::stop_source stop;
        auto running = std::async(std::launch::async, [&] {
            try {
                service.transcribe(wav, QStringLiteral("es-ES"), stop.get_token());
            } catch (const mivra::FileTranscriptionError &) {
            }
        });
        QThread::msleep(static_cast<unsigned long>(halfway));
        QElapsedTimer stopping;
        stopping.start();
        stop.request_stop();
        running.get();
        std::printf("a stop halfway through:      %6.2f s until the run ended (a whole run %.2f s)\n",
                    stopping.nsecsElapsed() / 1e9, 2 * halfway / 1e3);
    }

    const QString ffmpeg = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
    if (ffmpeg.isEmpty()) {
        std::printf("ffmpeg not installed: no floor\n");
        return 0;
    }
    QElapsedTimer timer;
    timer.start();
    QProcess encoder;
    encoder.start(ffmpeg, {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-threads"),
                           QStringLiteral("1"), QStringLiteral("-i"), wav, QStringLiteral("-c:a"), QStringLiteral("aac"),
                           QStringLiteral("-b:a"), QStringLiteral("64k"), dir.filePath(QStringLiteral("floor.m4a"))});
    encoder.waitForFinished(-1);
    const double elapsed = timer.nsecsElapsed() / 1e9;
    std::printf("floor, ffmpeg AAC encode:    %6.2f s, real-time factor %.3f\n", elapsed, elapsed / seconds);
    return 0;
}
