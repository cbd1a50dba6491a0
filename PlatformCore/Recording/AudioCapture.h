#pragma once

#include <QDateTime>
#include <QMetaType>
#include <QString>

#include <optional>

namespace mivra {

// One sound-level reading: the root-mean-square level of a buffer's first channel in dBFS, taken
// when the buffer was processed; -160 is silence or no usable data.
struct AudioLevelSample {
    QDateTime at;
    float dBFS = -160.0f;
};

// What a cut to a new capture file did: the file it completed and closed (none when it completed
// none) and whether capture now runs into the new file.
struct AudioCaptureCutResult {
    std::optional<QString> finishedFileURL;
    bool restarted = false;
};

// `captureInvalidated`: the input device changed under a running capture; the next cut rebuilds it.
// `interruption`: capture stopped for a while (the device went away).
enum class AudioCaptureEvent { interruption, captureInvalidated };

// The level of `count` float samples `stride` apart (dBFS, -160 for none or silence).
float dBFSLevel(const float *samples, qsizetype count, qsizetype stride = 1);

} // namespace mivra

Q_DECLARE_METATYPE(mivra::AudioLevelSample)
Q_DECLARE_METATYPE(mivra::AudioCaptureEvent)
