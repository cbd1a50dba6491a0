#include "Archive/ArchiveExportViewModel.h"

#include "Archive/ArchiveImportError.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLocale>
#include <QMetaObject>
#include <QPointer>
#include <QTimeZone>
#include <QUrl>

namespace mivra {

namespace {

QString groupName(ArchiveContentGroup group)
{
    switch (group) {
    case ArchiveContentGroup::patientsVisitsAgenda:
        //: Export scope: the group that always travels
        return QCoreApplication::translate("Mivra", "Patients, visits and agenda");
    case ArchiveContentGroup::visitAttachments:
        //: Export scope group
        return QCoreApplication::translate("Mivra", "Visit attachments");
    case ArchiveContentGroup::insuranceInvoices:
        //: Export scope group
        return QCoreApplication::translate("Mivra", "Insurance invoices");
    case ArchiveContentGroup::insuranceReports:
        //: Export scope group
        return QCoreApplication::translate("Mivra", "Insurance reports");
    case ArchiveContentGroup::recordingAudio:
        //: Export scope group
        return QCoreApplication::translate("Mivra", "Recording audio");
    }
    return {};
}

} // namespace

ArchiveExportViewModel::ArchiveExportViewModel(Services services, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
{
    m_clipboardTimer.setSingleShot(true);
    m_clipboardTimer.setInterval(clipboardClearMs);
    connect(&m_clipboardTimer, &QTimer::timeout, this, [this] {
        QClipboard *clipboard = QGuiApplication::clipboard();
        if (clipboard && clipboard->text() == m_copiedText)
            clipboard->clear();
        m_copiedText.clear();
    });
}

void ArchiveExportViewModel::load()
{
    m_customScope = false;
    m_scope = ArchiveExportScope::full();
    try {
        m_words = m_services.currentCode();
        m_codeLoadError.clear();
    } catch (const std::exception &) {
        m_words.clear();
        //: Export code load error
        m_codeLoadError = QCoreApplication::translate("Mivra", "Couldn't load your export code. Try again.");
    }
    m_revealed = false;
    Q_EMIT codeChanged();
    Q_EMIT scopeChanged();
    if (!m_services.loadInventory)
        return;
    m_inventoryCall.run(m_services.loadInventory,
                        [this](const ArchiveExportInventory &inventory) {
                            m_inventory = inventory;
                            Q_EMIT scopeChanged();
                        },
                        [this](const std::exception_ptr &) {
                            m_inventory.reset();
                            Q_EMIT scopeChanged();
                        });
}

void ArchiveExportViewModel::revealCode()
{
    if (m_revealed || !codeReady())
        return;
    m_revealed = true;
    Q_EMIT codeChanged();
}

void ArchiveExportViewModel::hideCode()
{
    if (!m_revealed)
        return;
    m_revealed = false;
    Q_EMIT codeChanged();
}

void ArchiveExportViewModel::copyCode()
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (!codeReady() || !clipboard)
        return;
    m_copiedText = m_words.join(QLatin1Char(' '));
    clipboard->setText(m_copiedText);
    m_clipboardTimer.start();
}

void ArchiveExportViewModel::requestRegenerateCode()
{
    if (m_showRegenerateConfirm || !canRegenerateCode())
        return;
    m_showRegenerateConfirm = true;
    Q_EMIT codeChanged();
}

void ArchiveExportViewModel::cancelRegenerateCode()
{
    if (!m_showRegenerateConfirm)
        return;
    m_showRegenerateConfirm = false;
    Q_EMIT codeChanged();
}

void ArchiveExportViewModel::confirmRegenerateCode()
{
    if (!m_showRegenerateConfirm)
        return;
    m_showRegenerateConfirm = false;
    if (!canRegenerateCode()) {
        Q_EMIT codeChanged();
        return;
    }
    try {
        m_words = m_services.regenerateCode();
    } catch (const std::exception &) {
        //: Export code regenerate error
        m_codeLoadError = QCoreApplication::translate("Mivra", "Couldn't generate a new code. Try again.");
    }
    Q_EMIT codeChanged();
}

void ArchiveExportViewModel::setCustomScope(bool custom)
{
    if (custom == m_customScope)
        return;
    m_customScope = custom;
    Q_EMIT scopeChanged();
}

void ArchiveExportViewModel::setScopeFlag(bool ArchiveExportScope::*flag, bool on)
{
    if (m_scope.*flag == on)
        return;
    m_scope.*flag = on;
    Q_EMIT scopeChanged();
}

void ArchiveExportViewModel::setIncludeVisitAttachments(bool on)
{
    setScopeFlag(&ArchiveExportScope::includeVisitAttachments, on);
}

void ArchiveExportViewModel::setIncludeInsuranceInvoices(bool on)
{
    setScopeFlag(&ArchiveExportScope::includeInsuranceInvoices, on);
}

void ArchiveExportViewModel::setIncludeInsuranceReports(bool on)
{
    setScopeFlag(&ArchiveExportScope::includeInsuranceReports, on);
}

void ArchiveExportViewModel::setIncludeRecordingAudio(bool on)
{
    setScopeFlag(&ArchiveExportScope::includeRecordingAudio, on);
}

ArchiveExportScope ArchiveExportViewModel::effectiveScope() const
{
    return m_customScope ? m_scope : ArchiveExportScope::full();
}

QString ArchiveExportViewModel::scopeSummary() const
{
    if (!exportMode())
        return {};
    const ArchiveExportScope scope = effectiveScope();
    QStringList left;
    for (ArchiveContentGroup group : allCases<ArchiveContentGroup>()) {
        if (!scope.includes(group))
            left.append(groupName(group));
    }
    QString size;
    if (m_inventory)
        size = QLocale().formattedDataSize(m_inventory->estimatedBytes(scope), 1, QLocale::DataSizeTraditionalFormat);
    if (left.isEmpty())
        //: Export scope summary; %1 the estimated size of the files
        return m_inventory ? QCoreApplication::translate("Mivra", "Everything, about %1 of files").arg(size)
                           : QCoreApplication::translate("Mivra", "Everything");
    //: Export scope summary; %1 the groups left out, %2 the estimated size of the files
    return QCoreApplication::translate("Mivra", "Leaves out: %1. About %2 of files")
        .arg(left.join(QStringLiteral(", ")), m_inventory ? size : QStringLiteral("?"));
}

QString ArchiveExportViewModel::defaultFileName() const
{
    if (!m_services.fileName.isEmpty())
        return m_services.fileName;
    const QDateTime now = nowFrom(m_services.clock).toTimeZone(QTimeZone::systemTimeZone());
    // QDateTime::toString with a format is Gregorian with Western digits in every locale.
    const bool partial = m_summary ? m_summary->contentGroups.hasOmissionsByChoice() : effectiveScope() != ArchiveExportScope::full();
    return QStringLiteral("mivra-encrypted-") + now.toString(QStringLiteral("yyyy-MM-dd-HHmm"))
        + (partial ? QStringLiteral("-partial") : QString()) + QStringLiteral(".mivra");
}

void ArchiveExportViewModel::exportTo(const QString &destination)
{
    if (m_busy || !codeReady())
        return;
    const QUrl url(destination);
    const QString path = url.isLocalFile() ? url.toLocalFile() : destination;
    QByteArray key;
    try {
        key = m_services.keyForCode(m_words);
    } catch (const std::exception &) {
        m_exportError = QCoreApplication::translate("Mivra", "Couldn't load your export code. Try again.");
        Q_EMIT runChanged();
        return;
    }
    m_busy = true;
    m_exportError.clear();
    m_progress = 0;
    Q_EMIT runChanged();
    Q_EMIT progressChanged();
    // Whether the code can be replaced follows the run.
    Q_EMIT codeChanged();
    QPointer<ArchiveExportViewModel> self(this);
    const Progress progress = [self](double fraction) {
        QMetaObject::invokeMethod(self, [self, fraction] {
            if (self && fraction > self->m_progress) {
                self->m_progress = fraction;
                Q_EMIT self->progressChanged();
            }
        }, Qt::QueuedConnection);
    };
    m_exportCall.run([perform = m_services.performExport, path, scope = effectiveScope(), key, progress] {
                         return perform(path, scope, key, progress);
                     },
                     [this](const std::optional<ArchiveExportSummary> &summary) { finish(summary); },
                     [this](const std::exception_ptr &error) {
                         m_busy = false;
                         m_exportError = ArchiveImportError::describe(error);
                         Q_EMIT runChanged();
                         Q_EMIT codeChanged();
                     });
}

void ArchiveExportViewModel::finish(const std::optional<ArchiveExportSummary> &summary)
{
    m_busy = false;
    m_finished = true;
    m_summary = summary;
    m_outcomeLines.clear();
    if (!summary) {
        //: Backup download success summary
        m_outcomeLines.append(QCoreApplication::translate("Mivra", "Download complete."));
    } else {
        //: Export outcome; %n patients in the archive
        m_outcomeLines.append(QCoreApplication::translate("Mivra", "Export complete: %n patient(s).", nullptr, int(summary->patientsExported)));
        const struct {
            qint64 count;
            const char *text;
        } skipped[] = {
            //: Export outcome: attachments left out because their files were missing or unreadable
            {summary->attachmentsSkipped.size(), QT_TRANSLATE_N_NOOP("Mivra", "%n attachment(s) could not be included.")},
            //: Export outcome: recordings whose audio was missing or unreadable
            {summary->recordingsSkipped.size(), QT_TRANSLATE_N_NOOP("Mivra", "%n recording(s) could not be included.")},
            //: Export outcome: invoices whose files were missing or unreadable
            {summary->insuranceInvoicesSkipped.size(), QT_TRANSLATE_N_NOOP("Mivra", "%n insurance invoice(s) could not be included.")},
            //: Export outcome: damaged or orphaned rows left out
            {summary->recordsSkipped, QT_TRANSLATE_N_NOOP("Mivra", "%n damaged record(s) were left out.")},
        };
        for (const auto &entry : skipped) {
            if (entry.count > 0)
                m_outcomeLines.append(QCoreApplication::translate("Mivra", entry.text, nullptr, int(entry.count)));
        }
        for (const SkippedExportFile &file : summary->attachmentsSkipped + summary->recordingsSkipped + summary->insuranceInvoicesSkipped)
            m_outcomeLines.append(file.patientName ? *file.patientName + QStringLiteral(": ") + file.filename : file.filename);
    }
    Q_EMIT runChanged();
    Q_EMIT codeChanged();
}

} // namespace mivra
