#include "Archive/ArchiveImportViewModel.h"

#include "Archive/ArchiveGroupText.h"
#include "Archive/ArchiveImportError.h"
#include "Archive/ArchiveImportRuns.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLocale>
#include <QMetaObject>
#include <QPointer>
#include <QUrl>

#include <algorithm>

namespace mivra {

ArchiveImportViewModel::ArchiveImportViewModel(Services services, ArchiveImportRuns *runs, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_runs(runs ? *runs : ArchiveImportRuns::shared())
{
}

void ArchiveImportViewModel::setState(State state)
{
    m_state = state;
    Q_EMIT stateChanged();
}

void ArchiveImportViewModel::setCode(const QString &code)
{
    if (code == m_code)
        return;
    m_code = code;
    Q_EMIT codeChanged();
}

void ArchiveImportViewModel::pickFile(const QString &file)
{
    if (m_state == State::importing)
        return;
    const QUrl url(file);
    m_file = url.isLocalFile() ? url.toLocalFile() : file;
    const QFileInfo info(m_file);
    if (!info.isFile() || !info.isReadable()) {
        //: Import: the picked file cannot be read
        m_alertMessage = QCoreApplication::translate("Mivra", "The file could not be read. Check that it is still there and try again.");
        setState(State::rejected);
        return;
    }
    if (!m_services.isEncryptedArchive(m_file)) {
        //: Rejection when a plaintext or unrecognized file is picked for import
        m_alertMessage = QCoreApplication::translate("Mivra", "This file isn't an encrypted Mivra export. Only encrypted exports created in Settings can be imported.");
        setState(State::rejected);
        return;
    }
    m_alertMessage.clear();
    setState(State::confirming);
}

void ArchiveImportViewModel::confirm()
{
    if (m_state != State::confirming)
        return;
    setCode({});
    setState(State::codePrompt);
}

void ArchiveImportViewModel::startImport()
{
    if (m_state != State::codePrompt)
        return;
    const QString typed = m_code;
    // The typed code is not kept once used.
    setCode({});
    QByteArray key;
    try {
        key = m_services.keyForCode(typed);
    } catch (const std::exception &) {
        //: Bad code on import
        showResult(ArchiveImportResultPresentation::failed(
            QCoreApplication::translate("Mivra", "That code doesn't look right. Check the 12 words and try again.")));
        return;
    }
    m_progress = {};
    setState(State::importing);
    Q_EMIT progressChanged();
    QPointer<ArchiveImportViewModel> self(this);
    const ProgressHandler progress = [self](const ArchiveImportProgress &value) {
        QMetaObject::invokeMethod(self, [self, value] {
            if (self) {
                self->m_progress = value;
                Q_EMIT self->progressChanged();
            }
        }, Qt::QueuedConnection);
    };
    // Running from here until the import has returned, whether or not this model still waits for it.
    m_import.run([import = m_services.importArchive, file = m_file, key, progress, run = m_runs.begin()]() mutable {
                     const std::shared_ptr<ArchiveImportRuns::Run> running = std::move(run);
                     return import(file, key, progress, running->stopToken());
                 },
                 [this](const ArchiveImportSummary &summary) {
                     showResult(ArchiveImportResultPresentation(summary));
                     if (m_services.imported)
                         m_services.imported();
                 },
                 [this](const std::exception_ptr &error) {
                     showResult(ArchiveImportResultPresentation::failed(ArchiveImportError::describe(error)));
                 });
}

void ArchiveImportViewModel::dismiss()
{
    if (m_state == State::importing)
        return;
    m_file.clear();
    setCode({});
    setState(State::idle);
}

QString ArchiveImportViewModel::progressText() const
{
    switch (m_progress.phase) {
    case ArchiveImportProgress::Phase::decompressing:
        //: Import progress: opening the archive
        return QCoreApplication::translate("Mivra", "Opening the archive…");
    case ArchiveImportProgress::Phase::verifying:
        //: Import progress: checking the archive
        return QCoreApplication::translate("Mivra", "Checking the archive…");
    case ArchiveImportProgress::Phase::importing:
        if (m_progress.totalPatients == 0)
            //: Import progress while the archive is read: patients imported so far
            return QCoreApplication::translate("Mivra", "Importing patients: %n imported", nullptr,
                                               int(m_progress.completedPatients));
        //: Import progress; %1 patients done, %2 patients in all
        return QCoreApplication::translate("Mivra", "Importing patients: %1 of %2")
            .arg(m_progress.completedPatients)
            .arg(m_progress.totalPatients);
    case ArchiveImportProgress::Phase::done:
        //: Import progress: finished
        return QCoreApplication::translate("Mivra", "Finishing…");
    }
    return {};
}

double ArchiveImportViewModel::progress() const
{
    if (m_progress.phase != ArchiveImportProgress::Phase::importing)
        return m_progress.phase == ArchiveImportProgress::Phase::done ? 1.0 : 0.0;
    if (m_progress.totalPatients > 0)
        return double(m_progress.completedPatients) / double(m_progress.totalPatients);
    // Streamed: how far through the archive's bytes.
    if (m_progress.totalBytes > 0)
        return std::clamp(double(m_progress.bytesRead) / double(m_progress.totalBytes), 0.0, 1.0);
    return 0.0;
}

void ArchiveImportViewModel::showResult(const ArchiveImportResultPresentation &result)
{
    m_result = result;
    m_expandedSections = {QStringLiteral("omissions")};
    Q_EMIT resultSectionsChanged();
    setState(State::result);
}

void ArchiveImportViewModel::setSectionExpanded(const QString &key, bool expanded)
{
    if (m_expandedSections.contains(key) == expanded)
        return;
    if (expanded)
        m_expandedSections.insert(key);
    else
        m_expandedSections.remove(key);
    Q_EMIT resultSectionsChanged();
}

QString ArchiveImportViewModel::resultTitle() const
{
    if (!m_result)
        return {};
    switch (m_result->verdict) {
    case ArchiveImportVerdict::complete:
        //: Archive import full-success verdict
        return QCoreApplication::translate("Mivra", "Import complete");
    case ArchiveImportVerdict::completedWithIssues:
        //: Archive import partial-success verdict
        return QCoreApplication::translate("Mivra", "Import completed with issues");
    case ArchiveImportVerdict::failed:
        //: Archive import total-failure verdict
        return QCoreApplication::translate("Mivra", "Import failed");
    }
    return {};
}

QString ArchiveImportViewModel::resultCountsText() const
{
    if (!m_result)
        return {};
    switch (m_result->verdict) {
    case ArchiveImportVerdict::complete:
        //: Archive import full-success counts; %1 the patients, %2 the visits, each with its count
        return QCoreApplication::translate("Mivra", "%1 and %2 were imported.")
            .arg(ArchiveGroupText::patients(m_result->patientsImported), ArchiveGroupText::visits(m_result->visitsImported));
    case ArchiveImportVerdict::completedWithIssues:
    {
        const int imported = ArchiveGroupText::pluralCount(m_result->patientsImported);
        const int notImported = ArchiveGroupText::pluralCount(m_result->patientsNotImported);
        //: Archive import partial-success counts: the patients imported
        const QString patients = QCoreApplication::translate("Mivra", "%Ln patient(s) imported", nullptr, imported);
        //: Archive import partial-success counts: the patients not imported
        const QString left = QCoreApplication::translate("Mivra", "%Ln not imported", nullptr, notImported);
        return patients + QStringLiteral(" · ") + ArchiveGroupText::visits(m_result->visitsImported) + QStringLiteral(" · ") + left;
    }
    case ArchiveImportVerdict::failed:
        if (m_result->failureMessage && !m_result->failureMessage->isEmpty())
            //: Archive import total-failure explanation; %1 what went wrong
            return QCoreApplication::translate("Mivra", "Nothing was imported. %1").arg(*m_result->failureMessage);
        //: Archive import total-failure summary
        return QCoreApplication::translate("Mivra", "Nothing was imported.");
    }
    return {};
}

QString ArchiveImportViewModel::resultProfileNote() const
{
    if (!m_result)
        return {};
    switch (m_result->providerProfile) {
    case ImportedProfileOutcome::none:
        return {};
    case ImportedProfileOutcome::restored:
        //: Archive import result: the practice had no provider profile and now has the archive's
        return QCoreApplication::translate("Mivra", "The archive's provider profile was restored, as this practice had none.");
    case ImportedProfileOutcome::keptCurrent:
        //: Archive import result: the doctor's provider profile was not replaced by the archive's
        return QCoreApplication::translate("Mivra", "Your provider profile was kept as it was: name, fiscal sequence, signature and stamp. The archive's profile was saved only as an earlier version.");
    }
    return {};
}

namespace {

// What leaving a group out of a backup means for the restored copy.
QString omissionConsequence(const ArchiveChosenOmission &omission)
{
    const qint64 n = omission.itemCount;
    const QString count = QString::number(n);
    switch (omission.group) {
    case ArchiveContentGroup::patientsVisitsAgenda:
        //: Clinical backup omission consequence
        return QCoreApplication::translate("Mivra", "Clinical records were not part of this backup.");
    case ArchiveContentGroup::visitAttachments:
        if (n == 1)
            //: One visit attachment omitted from a backup
            return QCoreApplication::translate("Mivra", "1 file added to a visit was not part of this backup.");
        //: Multiple visit attachments omitted from a backup; %1 how many
        return QCoreApplication::translate("Mivra", "%1 files added to visits were not part of this backup.").arg(count);
    case ArchiveContentGroup::insuranceInvoices:
        if (n == 1)
            //: One insurance invoice omitted from a backup
            return QCoreApplication::translate("Mivra", "1 invoice was not part of this backup. Restored reports keep their totals and payment status, but their invoice lists are empty.");
        //: Multiple insurance invoices omitted from a backup; %1 how many
        return QCoreApplication::translate("Mivra", "%1 invoices were not part of this backup. Restored reports keep their totals and payment status, but their invoice lists are empty.").arg(count);
    case ArchiveContentGroup::insuranceReports: {
        QString text;
        if (n == 1)
            //: One insurance report omitted from a backup
            text = QCoreApplication::translate("Mivra", "1 report was not part of this backup.");
        else
            //: Multiple insurance reports omitted from a backup; %1 how many
            text = QCoreApplication::translate("Mivra", "%1 reports were not part of this backup.").arg(count);
        const qint64 cleared = omission.clearedReferenceCount;
        if (cleared == 1)
            //: One invoice link cleared because reports were omitted
            text += QLatin1Char(' ') + QCoreApplication::translate("Mivra", "1 invoice kept its sent and paid status but isn't grouped under a report here.");
        else if (cleared > 1)
            //: Multiple invoice links cleared because reports were omitted; %1 how many
            text += QLatin1Char(' ') + QCoreApplication::translate("Mivra", "%1 invoices kept their sent and paid status but aren't grouped under a report here.").arg(cleared);
        return text;
    }
    case ArchiveContentGroup::recordingAudio:
        if (n == 1)
            //: One recording audio file omitted from a backup
            return QCoreApplication::translate("Mivra", "1 audio file was not part of this backup. Recording entries, transcripts, and retention settings were imported.");
        //: Multiple recording audio files omitted from a backup; %1 how many
        return QCoreApplication::translate("Mivra", "%1 audio files were not part of this backup. Recording entries, transcripts, and retention settings were imported.").arg(count);
    }
    return {};
}

QVariantMap resultItem(const QString &title, const QStringList &lines)
{
    return {{QStringLiteral("title"), title}, {QStringLiteral("lines"), lines}};
}

} // namespace

QVariantList ArchiveImportViewModel::resultSections() const
{
    QVariantList sections;
    if (!m_result)
        return sections;
    const QLocale locale;
    const auto add = [&](const QString &key, const QString &title, const QString &count, const QString &intro, const QVariantList &items) {
        sections.append(QVariantMap{{QStringLiteral("key"), key},
                                    {QStringLiteral("title"), title},
                                    {QStringLiteral("count"), count},
                                    {QStringLiteral("expanded"), m_expandedSections.contains(key)},
                                    {QStringLiteral("intro"), intro},
                                    {QStringLiteral("items"), items}});
    };
    if (!m_result->chosenOmissions.isEmpty()) {
        QVariantList items;
        for (const ArchiveChosenOmission &omission : m_result->chosenOmissions)
            items.append(resultItem(ArchiveGroupText::title(omission.group) + QStringLiteral(" · ") + locale.toString(omission.itemCount),
                                    {omissionConsequence(omission)}));
        const qint64 n = m_result->chosenOmissions.size();
        QString sectionCount;
        if (n == 1)
            //: One deliberately omitted backup section
            sectionCount = QCoreApplication::translate("Mivra", "1 section");
        else
            //: Multiple deliberately omitted backup sections; %1 how many
            sectionCount = QCoreApplication::translate("Mivra", "%1 sections").arg(n);
        add(QStringLiteral("omissions"),
            //: Import result chosen omissions disclosure
            QCoreApplication::translate("Mivra", "Left out when this backup was made"),
            sectionCount,
            //: Neutral explanation for intentional backup omissions
            QCoreApplication::translate("Mivra", "Whoever made this backup chose not to include these sections. Nothing failed."), items);
    }
    if (!m_result->patientFailureGroups.isEmpty()) {
        const auto &groups = m_result->patientFailureGroups;
        QVariantList items;
        for (const ArchiveImportPatientFailureGroup &group : groups) {
            const QString reason = groups.size() == 1
                //: Import result reason shared by every skipped patient; %1 how many, %2 the reason
                ? QCoreApplication::translate("Mivra", "All %1 share one cause: %2").arg(locale.toString(group.patientNames.size()), group.reason)
                : group.reason;
            items.append(resultItem(reason, group.patientNames));
        }
        add(QStringLiteral("patients"),
            //: Import result patient failure disclosure
            QCoreApplication::translate("Mivra", "Patients not imported"), locale.toString(m_result->patientsNotImported), {}, items);
    }
    if (m_result->practiceDataFailed)
        add(QStringLiteral("practice"),
            //: Import result practice data disclosure
            QCoreApplication::translate("Mivra", "Practice data not imported"), {},
            //: Archive import summary note when practice-level data fails
            QCoreApplication::translate("Mivra", "Some practice data couldn't be imported because it conflicted with data that already existed. Details were saved to the diagnostic logs."),
            {});
    if (!m_result->attachmentsSkipped.isEmpty())
        add(QStringLiteral("attachments"),
            //: Import result attachment failure disclosure
            QCoreApplication::translate("Mivra", "Attachments not imported"), locale.toString(m_result->attachmentsSkipped.size()),
            //: Import result explanation for skipped attachments
            QCoreApplication::translate("Mivra", "These files were missing from the archive. Their related records were imported without them."),
            {resultItem({}, m_result->attachmentsSkipped)});
    return sections;
}

} // namespace mivra
