#include "Infrastructure/LocalizedStrings.h"

#include "Infrastructure/PrintfFormat.h"

#include <QCoreApplication>
#include <QStringList>

namespace mivra::LocalizedStrings {

QString cancel()
{
    //: Cancel button
    const QString text = QCoreApplication::translate("Mivra", "Cancel");
    return text;
}

QString deleteButton()
{
    //: Delete button
    const QString text = QCoreApplication::translate("Mivra", "Delete");
    return text;
}

QString deleteAll()
{
    //: Delete all button
    const QString text = QCoreApplication::translate("Mivra", "Delete All");
    return text;
}

QString close()
{
    //: Close button
    const QString text = QCoreApplication::translate("Mivra", "Close");
    return text;
}

QString ok()
{
    //: OK button
    const QString text = QCoreApplication::translate("Mivra", "OK");
    return text;
}

QString save()
{
    //: Save button
    const QString text = QCoreApplication::translate("Mivra", "Save");
    return text;
}

QString time()
{
    //: Time label for date picker
    const QString text = QCoreApplication::translate("Mivra", "Time");
    return text;
}

QString defaultColor()
{
    //: Reset text to default color
    const QString text = QCoreApplication::translate("Mivra", "Default Color");
    return text;
}

QString errorTitle()
{
    //: Error alert title
    const QString text = QCoreApplication::translate("Mivra", "Error");
    return text;
}


QString newPatientTitle()
{
    //: New patient button/title
    const QString text = QCoreApplication::translate("Mivra", "New Patient");
    return text;
}

QString newPatientButton()
{
    //: New patient button label
    const QString text = QCoreApplication::translate("Mivra", "New Patient");
    return text;
}

QString newPatientMenuItem()
{
    //: New patient menu item
    const QString text = QCoreApplication::translate("Mivra", "New patient…");
    return text;
}

QString createNewPatientHelp()
{
    //: Create new patient help text
    const QString text = QCoreApplication::translate("Mivra", "Create a new patient");
    return text;
}

QString deleteAllMyDataMenuItem()
{
    //: Delete all data menu item
    const QString text = QCoreApplication::translate("Mivra", "Delete all my data…");
    return text;
}

QString deleteAllDataTitle()
{
    //: Delete all data alert title
    const QString text = QCoreApplication::translate("Mivra", "Delete All My Data?");
    return text;
}

QString deleteAllDataConfirmation()
{
    //: Delete all data confirmation: says exactly what is deleted and what is kept, and that sync carries the deletion to the other devices
    const QString text = QCoreApplication::translate("Mivra", "This permanently deletes every patient with their visits, notes, attachments, recordings, insurance invoices and follow-ups, every claim report and the automatic backups from this device. Your provider profile and settings are kept. While sync is on, the deletion also applies to the sync server and your other devices. This action cannot be undone.");
    return text;
}

QString noPatientSelected()
{
    //: Empty state label
    const QString text = QCoreApplication::translate("Mivra", "No Patient Selected");
    return text;
}

QString noPatientSelectedMessage()
{
    //: Empty state message
    const QString text = QCoreApplication::translate("Mivra", "Select a patient from the sidebar to view their information, or create a new patient to get started");
    return text;
}

QString editPatientName()
{
    //: Edit patient name button and alert title
    const QString text = QCoreApplication::translate("Mivra", "Edit Patient Name");
    return text;
}

QString deletePatientButton()
{
    //: Delete patient button label
    const QString text = QCoreApplication::translate("Mivra", "Delete Patient");
    return text;
}

QString deletePatientTitle()
{
    //: Delete patient alert title
    const QString text = QCoreApplication::translate("Mivra", "Delete Patient?");
    return text;
}

QString newVisit()
{
    //: New visit button label
    const QString text = QCoreApplication::translate("Mivra", "New Visit");
    return text;
}

QString newVisitHelp()
{
    //: New visit button help text
    const QString text = QCoreApplication::translate("Mivra", "Create a new visit for this patient");
    return text;
}

QString noNotes()
{
    //: No notes placeholder
    const QString text = QCoreApplication::translate("Mivra", "No notes");
    return text;
}

QString notesPlaceholder()
{
    //: Rich text editor placeholder
    const QString text = QCoreApplication::translate("Mivra", "Start typing your notes…");
    return text;
}

QString keyboardNavigationHint()
{
    //: Keyboard navigation hint
    const QString text = QCoreApplication::translate("Mivra", "Use ↑↓ to select, Enter to confirm");
    return text;
}

QString typePatientName()
{
    //: Patient name input placeholder
    const QString text = QCoreApplication::translate("Mivra", "Type patient name…");
    return text;
}

QString cancelCreatingPatient()
{
    //: Cancel button accessibility label
    const QString text = QCoreApplication::translate("Mivra", "Cancel creating patient");
    return text;
}

QString patientNameField()
{
    //: Patient name field accessibility label
    const QString text = QCoreApplication::translate("Mivra", "Patient name");
    return text;
}

QString visitNotesField()
{
    //: Visit notes field accessibility label
    const QString text = QCoreApplication::translate("Mivra", "Visit notes");
    return text;
}

QString searchPatients()
{
    //: Search field accessibility label
    const QString text = QCoreApplication::translate("Mivra", "Search patients");
    return text;
}

QString clearSearch()
{
    //: Clear search button accessibility label
    const QString text = QCoreApplication::translate("Mivra", "Clear search");
    return text;
}


QString clickToChangeDate()
{
    //: Click to change date help text
    const QString text = QCoreApplication::translate("Mivra", "Click to change date");
    return text;
}

QString doubleClickToChangeDate()
{
    //: Double click to change date accessibility hint
    const QString text = QCoreApplication::translate("Mivra", "Double click to change date");
    return text;
}

QString noPreviousVisits()
{
    //: No previous visits in autocomplete
    const QString text = QCoreApplication::translate("Mivra", "No previous visits");
    return text;
}


QString searchVisits()
{
    //: Visit Home feed search field
    const QString text = QCoreApplication::translate("Mivra", "Search visits");
    return text;
}

QString homeEmptyTitle()
{
    //: Visit Home empty-state title
    const QString text = QCoreApplication::translate("Mivra", "Your day will appear here");
    return text;
}

QString homeEmptyDescription()
{
    //: Visit Home empty-state description
    const QString text = QCoreApplication::translate("Mivra", "Each visit shows up in this feed with its note, so you can pick up where the conversation left off. Start with your first visit.");
    return text;
}

QString startFirstVisit()
{
    //: Visit Home empty-state action
    const QString text = QCoreApplication::translate("Mivra", "Start First Visit");
    return text;
}

QString noNoteDrafted()
{
    //: Visit Home row with no note prose
    const QString text = QCoreApplication::translate("Mivra", "No note drafted.");
    return text;
}

QString visitNotePreview()
{
    //: Loading copy while Visit Home note prose decodes
    const QString text = QCoreApplication::translate("Mivra", "Visit note preview");
    return text;
}


QString attachmentsTitle()
{
    //: Attachments section header
    const QString text = QCoreApplication::translate("Mivra", "Attachments");
    return text;
}

QString addAttachment()
{
    //: Add attachment button
    const QString text = QCoreApplication::translate("Mivra", "Add");
    return text;
}

QString addInsuranceInvoice()
{
    //: Add insurance invoice attachment button
    const QString text = QCoreApplication::translate("Mivra", "Add Insurance Invoice");
    return text;
}

QString dropFilesHint()
{
    //: Attachment drop zone hint
    const QString text = QCoreApplication::translate("Mivra", "Drop files here to attach");
    return text;
}

QString openAttachmentMenuItem()
{
    //: Open attachment menu item
    const QString text = QCoreApplication::translate("Mivra", "Open");
    return text;
}

QString deleteAttachmentMenuItem()
{
    //: Delete attachment menu item
    const QString text = QCoreApplication::translate("Mivra", "Delete Attachment");
    return text;
}

QString deleteAttachmentTitle()
{
    //: Delete attachment alert title
    const QString text = QCoreApplication::translate("Mivra", "Delete Attachment?");
    return text;
}

QString transcribingAudio()
{
    //: Progress label while file is being transcribed
    const QString text = QCoreApplication::translate("Mivra", "Transcribing audio…");
    return text;
}

QString transcriptionFailed()
{
    //: Label when transcription could not complete
    const QString text = QCoreApplication::translate("Mivra", "Transcription Failed");
    return text;
}

QString retryTranscription()
{
    //: Button to retry a failed transcription
    const QString text = QCoreApplication::translate("Mivra", "Retry Transcription");
    return text;
}


QString optimizeImagesOnAttach()
{
    //: Settings toggle: downscale and re-encode photo attachments to save space
    const QString text = QCoreApplication::translate("Mivra", "Optimize Images on Attach");
    return text;
}

QString optimizeMenuItem()
{
    //: Menu item to run storage optimization
    const QString text = QCoreApplication::translate("Mivra", "Optimize…");
    return text;
}

QString optimizeStorageTitle()
{
    //: Alert title to confirm storage optimization
    const QString text = QCoreApplication::translate("Mivra", "Optimize storage?");
    return text;
}

QString optimizeStorageMessage()
{
    //: Alert before running storage optimization — must disclose that revision history is permanently deleted
    const QString text = QCoreApplication::translate("Mivra", "This removes unused files, converts recordings to a smaller format, and permanently deletes older same-day versions of visit notes on all your devices (the original and the latest version of each day are kept). This cannot be undone. Continue?");
    return text;
}

QString optimizeConfirm()
{
    //: Confirm button to run storage optimization
    const QString text = QCoreApplication::translate("Mivra", "Optimize");
    return text;
}

QString optimizeCompleteTitle()
{
    //: Alert title after storage optimization succeeds
    const QString text = QCoreApplication::translate("Mivra", "Optimize complete");
    return text;
}

QString optimizeFailedTitle()
{
    //: Alert title when storage optimization fails
    const QString text = QCoreApplication::translate("Mivra", "Optimize failed");
    return text;
}


QString trimester1()
{
    //: First trimester abbreviation on pregnancy timeline card
    const QString text = QCoreApplication::translate("Mivra", "T1");
    return text;
}

QString trimester2()
{
    //: Second trimester abbreviation on pregnancy timeline card
    const QString text = QCoreApplication::translate("Mivra", "T2");
    return text;
}

QString trimester3()
{
    //: Third trimester abbreviation on pregnancy timeline card
    const QString text = QCoreApplication::translate("Mivra", "T3");
    return text;
}

QString patientScheduleTitle()
{
    //: Toolbar button and view title for the schedule of patients with upcoming due dates
    const QString text = QCoreApplication::translate("Mivra", "Patient Schedule");
    return text;
}

QString noActiveSchedules()
{
    //: Agenda empty-state title
    const QString text = QCoreApplication::translate("Mivra", "No Active Schedules");
    return text;
}

QString activeFollowUpsHint()
{
    //: Agenda empty-state description
    const QString text = QCoreApplication::translate("Mivra", "Active follow-ups will appear here after you add them.");
    return text;
}

QString scheduleOverdue()
{
    //: Patient schedule section: patients past their due date
    const QString text = QCoreApplication::translate("Mivra", "Overdue");
    return text;
}

QString scheduleDueThisWeek()
{
    //: Patient schedule section: patients due within 7 days
    const QString text = QCoreApplication::translate("Mivra", "Due This Week");
    return text;
}

QString scheduleDueThisMonth()
{
    //: Patient schedule section: patients due within 30 days
    const QString text = QCoreApplication::translate("Mivra", "Due This Month");
    return text;
}

QString scheduleDueNextMonth()
{
    //: Patient schedule section: patients due in 31–60 days
    const QString text = QCoreApplication::translate("Mivra", "Due Next Month");
    return text;
}

QString scheduleComingUp()
{
    //: Patient schedule section: patients due in 60+ days
    const QString text = QCoreApplication::translate("Mivra", "Coming Up");
    return text;
}

QString dueToday()
{
    //: EDD countdown label when a patient is due today
    const QString text = QCoreApplication::translate("Mivra", "Due today");
    return text;
}

QString dueTomorrow()
{
    //: EDD countdown label when a patient is due tomorrow
    const QString text = QCoreApplication::translate("Mivra", "Due tomorrow");
    return text;
}

QString deletePatientConfirmation(const QString &patientName)
{
    //: Delete patient confirmation
    const QString format = QCoreApplication::translate("Mivra", "Are you sure you want to delete %@ and all their visits? This action cannot be undone.");
    return PrintfFormat::fill(format, {patientName});
}

QString visitNumber(qint64 number)
{
    //: Visit number in timeline
    return PrintfFormat::fill(QCoreApplication::translate("Mivra", "Visit #%lld"), {number});
}

QString visitCount(qint64 count)
{
    if (count == 1) {
        //: Visit Home day summary with one visit
        return QCoreApplication::translate("Mivra", "1 visit");
    }
    //: Visit Home day summary visit count
    return PrintfFormat::fill(QCoreApplication::translate("Mivra", "%lld visits"), {count});
}

QString claimsNeedReview(qint64 count)
{
    if (count == 1) {
        //: Visit Home day attention summary with one claim
        return QCoreApplication::translate("Mivra", "1 claim needs review");
    }
    //: Visit Home day attention summary claim count
    return PrintfFormat::fill(QCoreApplication::translate("Mivra", "%lld claims need review"), {count});
}

QString openVisitFor(const QString &patientName)
{
    //: Visit Home row chevron accessibility label
    return PrintfFormat::fill(QCoreApplication::translate("Mivra", "Open visit for %@"), {patientName});
}

QString lastVisitSummary(const QString &lastVisit, qint64 previousVisits)
{
    //: Last visit information in autocomplete; %@ is the day, %n the number of earlier visits
    const QString format = QCoreApplication::translate("Mivra", "Last visit: %@ • %n previous visit(s)", nullptr,
                                                       int(previousVisits));
    return PrintfFormat::fill(format, {lastVisit});
}

QString createNewPatientOption(const QString &typedName)
{
    //: Create new patient option in autocomplete
    return PrintfFormat::fill(QCoreApplication::translate("Mivra", "Create new: %@"), {typedName});
}

QString deleteAttachmentConfirmation(const QString &fileName)
{
    //: Delete attachment confirmation
    const QString format = QCoreApplication::translate("Mivra", "Are you sure you want to delete \"%@\"? This cannot be undone.");
    return PrintfFormat::fill(format, {fileName});
}

QString attachmentsHeader(qint64 count)
{
    //: Attachment section header with count
    return PrintfFormat::fill(QCoreApplication::translate("Mivra", "Attachments (%lld)"), {count});
}

QString recordingSegmentHeader(qint64 recordingNumber)
{
    //: Segment header in transcript view, e.g. 'Recording 1'. Parameter is the recording number.
    return PrintfFormat::fill(QCoreApplication::translate("Mivra", "Recording %lld"), {recordingNumber});
}

QString dueInDays(qint64 days)
{
    if (days == 1) {
        //: EDD countdown when due in exactly 1 day
        return QCoreApplication::translate("Mivra", "In 1 day");
    }
    //: EDD countdown with number of days until due date
    return PrintfFormat::fill(QCoreApplication::translate("Mivra", "In %lld days"), {days});
}

QString daysOverdue(qint64 days)
{
    if (days == 1) {
        //: EDD countdown when 1 day past due date
        return QCoreApplication::translate("Mivra", "1 day overdue");
    }
    //: EDD countdown with number of days past due date
    return PrintfFormat::fill(QCoreApplication::translate("Mivra", "%lld days overdue"), {days});
}

QString seenAgo(const QString &relativeTime)
{
    //: Last visit relative time in patient schedule row (e.g. 'Seen 3 days ago')
    return PrintfFormat::fill(QCoreApplication::translate("Mivra", "Seen %@"), {relativeTime});
}

QString storageOptimizationResult(qint64 filesRemoved, const QString &freedSpace, qint64 snapshotsRemoved,
                                  qint64 recordingsCompressed, const QString &savedSpace)
{
    QStringList sentences;
    // Each count in a text of its own, so each takes its language's plural form.
    //: Optimize result: the count of unlinked files removed
    const QString files = QCoreApplication::translate("Mivra", "%n unlinked file(s)", nullptr, int(filesRemoved));
    //: Optimize result: the count of older visit history snapshots removed
    const QString snapshots =
        QCoreApplication::translate("Mivra", "%n older visit history snapshot(s)", nullptr, int(snapshotsRemoved));
    if (filesRemoved != 0 && snapshotsRemoved != 0) {
        //: Optimize result: bytes + files + revisions. Args: byte string, file count text, revision count text.
        const QString format = QCoreApplication::translate("Mivra", "We freed about %1$@ by removing %2$@ and %3$@.");
        sentences << PrintfFormat::fill(format, {freedSpace, files, snapshots});
    } else if (filesRemoved != 0) {
        //: Optimize result: bytes and files only. Args: byte string, file count text.
        const QString format = QCoreApplication::translate("Mivra", "We freed about %1$@ by removing %2$@.");
        sentences << PrintfFormat::fill(format, {freedSpace, files});
    } else if (snapshotsRemoved != 0) {
        //: Optimize result: revisions only; %n is the revision count
        sentences << QCoreApplication::translate("Mivra", "We simplified visit history by removing %n older snapshot(s).",
                                                 nullptr, int(snapshotsRemoved));
    }
    if (recordingsCompressed > 0) {
        //: Optimize result: audio transcoded; %n is the recording count, %@ the byte string
        const QString format = QCoreApplication::translate("Mivra", "Compressed %n audio recording(s), saving about %@.",
                                                           nullptr, int(recordingsCompressed));
        sentences << PrintfFormat::fill(format, {savedSpace});
    }
    if (sentences.isEmpty()) {
        //: Shown when optimization found nothing to remove
        return QCoreApplication::translate("Mivra", "You're all set—storage is already lean.");
    }
    return sentences.join(u' ');
}

} // namespace mivra::LocalizedStrings
