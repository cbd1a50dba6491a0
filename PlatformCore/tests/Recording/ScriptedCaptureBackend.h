/*
 * Takes the place of the microphone in tests: it notes each backend call by name, writes fixed
 * bytes into the capture file and fails where a flag says so. start(), cut() and stop() share the
 * path of the running capture, which start() and cut() set and a successful stop() clears. level()
 * and raise() let a test send the signals a real device would.
 */
#pragma once

#include "Recording/AudioCaptureBackend.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <functional>
#include <optional>
#include <stdexcept>
#include <utility>

namespace mivra::test {

// A capture backend that writes a few bytes into each file it captures to and lets the test
// script permissions, failures and level samples.
class ScriptedCaptureBackend : public AudioCaptureBackend
{
public:
    bool microphoneAllowed = true;
    bool failStart = false; // a listed input that cannot be opened
    bool failStop = false;
    bool failGaplessCut = false;
    bool invalidateDuringCut = false; // reports a route change from inside cut()
    std::function<void()> whileAskingForAccess; // runs inside requestMicrophoneAccess()
    // Names are added before any failure is thrown or returned, so failed calls are listed too.
    QStringList calls;
    std::optional<QString> capturing;

    bool requestMicrophoneAccess() override
    {
        calls << QStringLiteral("access");
        if (whileAskingForAccess)
            whileAskingForAccess();
        return microphoneAllowed;
    }
    void start(const QString &fileURL) override
    {
        calls << QStringLiteral("start");
        if (failStart)
            throw std::runtime_error("the audio input cannot be started");
        // Adds a "stop" to the calls, and with failStop set it throws before the new file is
        // written.
        if (capturing)
            stop();
        write(fileURL);
        capturing = fileURL;
    }
    QString stop() override
    {
        calls << QStringLiteral("stop");
        if (failStop)
            throw std::runtime_error("the capture cannot be stopped");
        if (!capturing)
            throw std::runtime_error("no session");
        const QString file = *capturing;
        capturing.reset();
        return file;
    }
    void pause() override { calls << QStringLiteral("pause"); }
    void resume() override { calls << QStringLiteral("resume"); }
    AudioCaptureCutResult cut(const QString &fileURL) override
    {
        calls << QStringLiteral("cut");
        // Cleared before the signal goes out, so a cut() made in answer to it does not report a
        // change again.
        if (std::exchange(invalidateDuringCut, false))
            Q_EMIT captureEvent(AudioCaptureEvent::captureInvalidated);
        if (failGaplessCut)
            return {std::nullopt, false}; // capture goes on into the old file
        // Expects a running capture, whose file becomes the finished one.
        const QString finished = *capturing;
        // Written before the path changes, so if the file cannot be created the old capture
        // remains the current one.
        write(fileURL);
        capturing = fileURL;
        return {finished, true};
    }
    void levelStream() override { calls << QStringLiteral("levelStream"); }
    void resumeLevelUpdates() override { calls << QStringLiteral("resumeLevelUpdates"); }
    void stopLevelUpdates() override { calls << QStringLiteral("stopLevelUpdates"); }
    void deactivate() override { calls << QStringLiteral("deactivate"); }

    void level(const QDateTime &at, float dBFS) { Q_EMIT levelSampled(AudioLevelSample{at, dBFS}); }
    void raise(AudioCaptureEvent event) { Q_EMIT captureEvent(event); }

private:
    static void write(const QString &path)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            throw std::runtime_error("the capture file cannot be created");
        file.write("captured audio");
    }
};

} // namespace mivra::test
