#pragma once

#include <QString>

namespace mivra {

// The user-visible texts that several screens or components share. The English text is the
// catalogue key; a text without a translation shows that key.
//
// Fixed texts are looked up once, at first use, and kept for the process (a language change
// takes effect after a restart). Format texts are looked up on every call and filled
// printf-style; a count of exactly 1 picks the singular text.
namespace LocalizedStrings {

// Common buttons and titles.
QString cancel();
QString deleteButton();
QString deleteAll();
QString close();
QString ok();
QString save();
QString time();
QString defaultColor();
QString errorTitle();

// Patients, main window and menus.
QString newPatientTitle();
QString newPatientButton();
QString newPatientMenuItem();
QString createNewPatientHelp();
QString deleteAllMyDataMenuItem();
QString deleteAllDataTitle();
QString deleteAllDataConfirmation();
QString noPatientSelected();
QString noPatientSelectedMessage();
QString editPatientName();
QString deletePatientButton();
QString deletePatientTitle();
QString newVisit();
QString newVisitHelp();
QString noNotes();
QString notesPlaceholder();
QString keyboardNavigationHint();
QString typePatientName();
QString cancelCreatingPatient();
QString patientNameField();
QString visitNotesField();
QString searchPatients();
QString clearSearch();

// Shared controls.
QString clickToChangeDate();
QString doubleClickToChangeDate();
QString noPreviousVisits();

// Home feed.
QString searchVisits();
QString homeEmptyTitle();
QString homeEmptyDescription();
QString startFirstVisit();
QString noNoteDrafted();
QString visitNotePreview();

// Attachments and recordings.
QString attachmentsTitle();
QString addAttachment();
QString addInsuranceInvoice();
QString dropFilesHint();
QString openAttachmentMenuItem();
QString deleteAttachmentMenuItem();
QString deleteAttachmentTitle();
QString transcribingAudio();
QString transcriptionFailed();
QString retryTranscription();

// Settings and storage optimisation.
QString optimizeImagesOnAttach();
QString optimizeMenuItem();
QString optimizeStorageTitle();
QString optimizeStorageMessage();
QString optimizeConfirm();
QString optimizeCompleteTitle();
QString optimizeFailedTitle();

// Follow-ups, agenda and patient schedule.
QString trimester1();
QString trimester2();
QString trimester3();
QString patientScheduleTitle();
QString noActiveSchedules();
QString activeFollowUpsHint();
QString scheduleOverdue();
QString scheduleDueThisWeek();
QString scheduleDueThisMonth();
QString scheduleDueNextMonth();
QString scheduleComingUp();
QString dueToday();
QString dueTomorrow();

// Format texts.
QString deletePatientConfirmation(const QString &patientName);
QString visitNumber(qint64 number);
QString visitCount(qint64 count);
QString claimsNeedReview(qint64 count);
QString openVisitFor(const QString &patientName);
QString lastVisitSummary(const QString &lastVisit, qint64 previousVisits);
QString createNewPatientOption(const QString &typedName);
QString deleteAttachmentConfirmation(const QString &fileName);
QString attachmentsHeader(qint64 count);
QString recordingSegmentHeader(qint64 recordingNumber);
QString dueInDays(qint64 days);
QString daysOverdue(qint64 days);
QString seenAgo(const QString &relativeTime);

// The result of a storage optimisation run: the freed space is reported only when files were
// removed; "already lean" when nothing was removed or compressed.
QString storageOptimizationResult(qint64 filesRemoved, const QString &freedSpace, qint64 snapshotsRemoved,
                                  qint64 recordingsCompressed, const QString &savedSpace);

} // namespace LocalizedStrings
} // namespace mivra
