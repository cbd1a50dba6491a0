#pragma once

#include <QtGlobal>

#include <functional>

namespace mivra {

// Which kinds of work one optimisation run does.
struct StorageOptimizationOptions {
    // Both orphan passes: the attachments folder and the insurance-invoices folder.
    bool orphanAttachments = false;
    bool revisionHistory = false;
    bool transcodeAudioFiles = false;

    bool operator==(const StorageOptimizationOptions &) const = default;
};

// What one run freed. Work the options left out contributes 0.
struct StorageOptimizationResult {
    int orphanFilesRemoved = 0;
    // Sizes read just before each removal (0 for a size that could not be read).
    qint64 bytesFreedFromOrphans = 0;
    int revisionsRemoved = 0;
    int audioFilesTranscoded = 0;
    // Per attachment max(0, old recorded size - new stored size).
    qint64 bytesFreedFromAudio = 0;
    // Seconds from the start of the run to its end.
    double duration = 0;

    bool operator==(const StorageOptimizationResult &) const = default;
};

// The steps of a run, in the order they run.
enum class StorageOptimizationStep { transcodingAudio, removingUnusedFiles, pruningRevisions };

// Who watches a run: told when each enabled step begins and, when it has ended, what the run has
// done so far, so a run that fails later still says what it freed. Called on the running thread.
struct StorageOptimizationObserver {
    std::function<void(StorageOptimizationStep)> stepStarted;
    std::function<void(const StorageOptimizationResult &)> stepFinished;
};

// Frees disk space on the doctor's request: re-encodes Core Audio attachments as smaller M4A
// files, removes files no row refers to and thins the revision history to one per day.
class StorageOptimizationService
{
public:
    virtual ~StorageOptimizationService() = default;

    // Blocking. Throws the first repository or file store failure that ends the run; work already
    // done stays done.
    virtual StorageOptimizationResult optimize(const StorageOptimizationOptions &options,
                                               const StorageOptimizationObserver &observer) = 0;
    StorageOptimizationResult optimize(const StorageOptimizationOptions &options) { return optimize(options, {}); }
};

} // namespace mivra
