#pragma once

#include "Archive/ArchiveContentSummary.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace mivra {

// One patient folder that could not be imported.
struct SkippedImportPatient {
    QString displayName;
    QString reason;
    bool operator==(const SkippedImportPatient &) const = default;
};

// What became of the provider profile an archive carried.
enum class ImportedProfileOutcome {
    // The archive held none, or the practice data was not written.
    none,
    // The practice had no profile: the archive's is now its profile.
    restored,
    // The practice's own profile stays current; the archive's was stored behind it as an earlier
    // version.
    keptCurrent,
};

// What one import wrote and what it could not.
struct ArchiveImportSummary {
    qint64 patientsImported = 0;
    qint64 visitsImported = 0;
    QList<SkippedImportPatient> skippedPatients;
    // The practice-wide data could not be read or written (not: some of its references dropped).
    bool practiceDataFailed = false;
    qint64 attachmentsImported = 0;
    // Messages shown to the doctor (they may name patients and files; never logged).
    QStringList attachmentsSkipped;
    QStringList droppedReferences;
    QList<ArchiveChosenOmission> chosenOmissions;
    ImportedProfileOutcome providerProfile = ImportedProfileOutcome::none;

    qint64 patientsSkipped() const { return skippedPatients.size(); }
};

// Where a running import is.
struct ArchiveImportProgress {
    enum class Phase { decompressing, verifying, importing, done };
    Phase phase = Phase::decompressing;
    // The total is known only when the archive was extracted first; a streamed import counts the
    // archive's bytes instead.
    qint64 totalPatients = 0;
    qint64 completedPatients = 0;
    qint64 bytesRead = 0;
    qint64 totalBytes = 0;
    bool operator==(const ArchiveImportProgress &) const = default;
};

} // namespace mivra
