#pragma once

#include "Archive/ArchiveImportSummary.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>

namespace mivra {

enum class ArchiveImportVerdict { complete, completedWithIssues, failed };

// Patients that failed for one reason, in the order they came.
struct ArchiveImportPatientFailureGroup {
    QString reason;
    QStringList patientNames;
    bool operator==(const ArchiveImportPatientFailureGroup &) const = default;
};

// How one import ended, as the result sheet shows it; made from the summary or from a failure
// message, and never changed afterwards.
struct ArchiveImportResultPresentation {
    QUuid id;
    ArchiveImportVerdict verdict = ArchiveImportVerdict::complete;
    qint64 patientsImported = 0;
    qint64 visitsImported = 0;
    qint64 patientsNotImported = 0;
    QList<ArchiveImportPatientFailureGroup> patientFailureGroups;
    // The practice data was not written, or some of its references had to be dropped.
    bool practiceDataFailed = false;
    QStringList attachmentsSkipped;
    QList<ArchiveChosenOmission> chosenOmissions;
    ImportedProfileOutcome providerProfile = ImportedProfileOutcome::none;
    std::optional<QString> failureMessage;

    explicit ArchiveImportResultPresentation(const ArchiveImportSummary &summary);
    static ArchiveImportResultPresentation failed(const QString &message);

    bool hasDetails() const
    {
        return !chosenOmissions.isEmpty() || !patientFailureGroups.isEmpty() || practiceDataFailed || !attachmentsSkipped.isEmpty();
    }

    bool operator==(const ArchiveImportResultPresentation &) const = default;

private:
    ArchiveImportResultPresentation() = default;
};

} // namespace mivra
