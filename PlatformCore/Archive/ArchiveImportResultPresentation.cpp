/*
 * Turns an import's outcome into plain display values. The constructor copies the summary's
 * counts, groups the skipped patients by reason and derives the verdict last, from fields filled
 * before it; failed() bypasses all that and carries just a message.
 */
#include "Archive/ArchiveImportResultPresentation.h"

#include <QCoreApplication>

namespace mivra {

// The defaulted comparison includes the fresh id, so two presentations of one summary are unequal.
ArchiveImportResultPresentation::ArchiveImportResultPresentation(const ArchiveImportSummary &summary)
    : id(QUuid::createUuid())
    , patientsImported(summary.patientsImported)
    , visitsImported(summary.visitsImported)
    , patientsNotImported(summary.patientsSkipped())
    , practiceDataFailed(summary.practiceDataFailed || !summary.droppedReferences.isEmpty())
    , attachmentsSkipped(summary.attachmentsSkipped)
    , chosenOmissions(summary.chosenOmissions)
    , providerProfile(summary.providerProfile)
{
    // The import keeps each skipped patient's name and reason apart, so a name or a reason with
    // a colon in it stays whole.
    for (const SkippedImportPatient &skipped : summary.skippedPatients) {
        QString reason = skipped.reason.trimmed();
        if (reason.isEmpty())
            //: Fallback reason for a patient import failure
            reason = QCoreApplication::translate("Mivra", "Import details unavailable");
        // Reasons are compared after trimming, and new groups go at the end, so groups keep
        // first-seen order: "A", "B", "A " give A with two names, then B with one.
        auto group = std::find_if(patientFailureGroups.begin(), patientFailureGroups.end(),
                                  [&](const ArchiveImportPatientFailureGroup &g) { return g.reason == reason; });
        if (group == patientFailureGroups.end())
            patientFailureGroups.append({reason, {skipped.displayName.trimmed()}});
        else
            group->patientNames.append(skipped.displayName.trimmed());
    }
    // Chosen omissions alone still give complete; a single dropped reference gives
    // completedWithIssues, through practiceDataFailed.
    verdict = patientsNotImported > 0 || practiceDataFailed || !attachmentsSkipped.isEmpty() ? ArchiveImportVerdict::completedWithIssues
                                                                                             : ArchiveImportVerdict::complete;
}

ArchiveImportResultPresentation ArchiveImportResultPresentation::failed(const QString &message)
{
    ArchiveImportResultPresentation result;
    result.id = QUuid::createUuid();
    result.verdict = ArchiveImportVerdict::failed;
    result.failureMessage = message;
    return result;
}

} // namespace mivra
