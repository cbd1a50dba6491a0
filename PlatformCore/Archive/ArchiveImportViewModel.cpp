#include "Archive/ArchiveImportViewModel.h"

#include "Archive/ArchiveImportError.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMetaObject>
#include <QPointer>
#include <QUrl>

namespace mivra {

ArchiveImportViewModel::ArchiveImportViewModel(Services services, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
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
        showFailure(QCoreApplication::translate("Mivra", "That code doesn't look right. Check the 12 words and try again."));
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
    m_import.run([run = m_services.importArchive, file = m_file, key, progress] { return run(file, key, progress); },
                 [this](const ArchiveImportSummary &summary) {
                     showResult(summary);
                     if (m_services.imported)
                         m_services.imported();
                 },
                 [this](const std::exception_ptr &error) { showFailure(ArchiveImportError::describe(error)); });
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
    if (m_progress.phase != ArchiveImportProgress::Phase::importing || m_progress.totalPatients == 0)
        return m_progress.phase == ArchiveImportProgress::Phase::done ? 1.0 : 0.0;
    return double(m_progress.completedPatients) / double(m_progress.totalPatients);
}

void ArchiveImportViewModel::showResult(const ArchiveImportSummary &summary)
{
    m_resultFailed = false;
    //: Import result title
    m_resultTitle = QCoreApplication::translate("Mivra", "Import complete");
    m_resultLines.clear();
    //: Import result; %n patients imported
    m_resultLines.append(QCoreApplication::translate("Mivra", "%n patient(s) imported.", nullptr, int(summary.patientsImported)));
    //: Import result; %n visits imported
    m_resultLines.append(QCoreApplication::translate("Mivra", "%n visit(s) imported.", nullptr, int(summary.visitsImported)));
    //: Import result; %n files restored
    m_resultLines.append(QCoreApplication::translate("Mivra", "%n file(s) restored.", nullptr, int(summary.attachmentsImported)));
    if (summary.patientsSkipped() > 0)
        //: Import result; %n patients that could not be imported
        m_resultLines.append(QCoreApplication::translate("Mivra", "%n patient(s) could not be imported:", nullptr, int(summary.patientsSkipped())));
    for (const SkippedImportPatient &skipped : summary.skippedPatients)
        m_resultLines.append(skipped.displayName + QStringLiteral(" — ") + skipped.reason);
    if (summary.practiceDataFailed)
        //: Import result when the practice-wide data failed
        m_resultLines.append(QCoreApplication::translate("Mivra", "The practice data (profile, templates, invoices, reports) could not be imported."));
    if (!summary.attachmentsSkipped.isEmpty())
        //: Import result; %n files the archive did not hold
        m_resultLines.append(QCoreApplication::translate("Mivra", "%n file(s) were missing from the archive.", nullptr, int(summary.attachmentsSkipped.size())));
    m_resultLines += summary.attachmentsSkipped;
    if (!summary.droppedReferences.isEmpty())
        //: Import result; %n links whose target was not imported
        m_resultLines.append(QCoreApplication::translate("Mivra", "%n link(s) were cleared because their target was not imported.", nullptr, int(summary.droppedReferences.size())));
    setState(State::result);
}

void ArchiveImportViewModel::showFailure(const QString &message)
{
    m_resultFailed = true;
    //: Import result title when the import failed
    m_resultTitle = QCoreApplication::translate("Mivra", "Import failed");
    m_resultLines = {message};
    setState(State::result);
}

} // namespace mivra
