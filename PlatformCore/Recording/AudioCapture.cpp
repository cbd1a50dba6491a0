/*
 * Computes the dBFS level of a sample buffer, and supplies the default cut of a capture as a stop
 * followed by a start.
 */
#include "Recording/AudioCapture.h"
#include "Recording/AudioCaptureBackend.h"

#include <cmath>

namespace mivra {

float dBFSLevel(const float *samples, qsizetype count, qsizetype stride)
{
    if (!samples || count <= 0 || stride <= 0)
        return -160.0f;
    float sum = 0.0f;
    qsizetype taken = 0;
    for (qsizetype i = 0; i < count; ++i, ++taken) {
        const float value = samples[i * stride];
        sum += value * value;
    }
    const float mean = sum / static_cast<float>(taken);
    // The negated test also catches a NaN mean.
    if (!(mean > 0.0f))
        return -160.0f;
    // A constant amplitude of 0.5 has a mean square of 0.25 and gives about -6 dBFS.
    return 20.0f * std::log10(std::sqrt(mean));
}

AudioCaptureCutResult AudioCaptureBackend::cut(const QString &fileURL)
{
    AudioCaptureCutResult result;
    try {
        result.finishedFileURL = stop();
    } catch (const std::exception &) {
        // No finished file.
    }
    // The new file is tried even when stop() threw.
    try {
        start(fileURL);
        result.restarted = true;
    } catch (const std::exception &) {
        result.restarted = false;
    }
    return result;
}

} // namespace mivra
