/*
 * Holds the state behind an export screen: the code words, the choice of content, the running
 * export and its outcome. load() resets the code and the choice and then asks for the inventory,
 * which arrives later through a callback; until then no group counts as empty. The ticked flags
 * and the inventory meet in effectiveScope(), which feeds the summary texts as well as the scope
 * exportTo() hands to the worker. exportTo() turns the words into a key, starts the run and ends
 * in finish() or failExport(). The texts are computed from the members on request, so a change to
 * a member must be followed by the matching signal.
 */
#include "Archive/ArchiveExportViewModel.h"

#include "Archive/ArchiveGroupText.h"
#include "Infrastructure/AppLogger.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QLocale>
#include <QMetaObject>
#include <QPointer>
#include <QTimeZone>

#include <climits>

namespace mivra {

namespace {

// SI units count in thousands, with one decimal: 52,000,000 bytes reads "52.0 MB" in an English
// locale.
QString byteCountText(qint64 bytes)
{
    return QLocale().formattedDataSize(bytes, 1, QLocale::DataSizeSIFormat);
}

QString approximateSizeText(qint64 bytes)
{
    //: Approximate backup size; %1 the size, such as 52.0 MB
    return QCoreApplication::translate("Mivra", "About %1.").arg(byteCountText(bytes));
}

// The size inside the summary line, written as everywhere else: lower-casing the sentence would
// turn "kB" and "MB" into units of bits.
QString approximateSizeInLine(qint64 bytes)
{
    //: Approximate backup size inside the export summary line, after " · "; %1 the size, such as 52.0 MB
    return QCoreApplication::translate("Mivra", "about %1").arg(byteCountText(bytes));
}

// Sets the order of the rows and of the titles in the summary line. Each entry needs a flag in
// flagOf(), because effectiveScope() and optionalGroups() use the returned pointer without a null
// check; that is why patientsVisitsAgenda is not in the list.
const ArchiveContentGroup optionalGroupOrder[] = {ArchiveContentGroup::visitAttachments, ArchiveContentGroup::insuranceInvoices,
                                                  ArchiveContentGroup::insuranceReports, ArchiveContentGroup::recordingAudio};

// Maps a group to the member that switches it, so that reading and setting a choice need no switch
// of their own. The result is null for patientsVisitsAgenda, which has no flag here, and for a
// number outside the enum, which setGroupIncluded() may pass in.
bool ArchiveExportScope::*flagOf(ArchiveContentGroup group)
{
    switch (group) {
    case ArchiveContentGroup::visitAttachments:
        return &ArchiveExportScope::includeVisitAttachments;
    case ArchiveContentGroup::insuranceInvoices:
        return &ArchiveExportScope::includeInsuranceInvoices;
    case ArchiveContentGroup::insuranceReports:
        return &ArchiveExportScope::includeInsuranceReports;
    case ArchiveContentGroup::recordingAudio:
        return &ArchiveExportScope::includeRecordingAudio;
    case ArchiveContentGroup::patientsVisitsAgenda:
        break;
    }
    return nullptr;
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
        // The clipboard is cleared only while it still holds the code. Whatever the user has
        // copied since then stays.
        if (clipboard && clipboard->text() == m_copiedText)
            clipboard->clear();
        m_copiedText.clear();
    });
}

// Puts the choice back to the full backup and drops the old inventory before the new one is
// requested, so the screen shows placeholders and not counts from an earlier load. Code and
// inventory fail independently: an error in one does not keep the other from loading.
void ArchiveExportViewModel::load()
{
    m_customScope = false;
    m_scope = ArchiveExportScope::full();
    m_inventory.reset();
    m_inventoryLoadFinished = false;
    try {
        m_words = m_services.currentCode();
        m_codeLoadError.clear();
    } catch (const std::exception &) {
        // Words from an earlier load must not stay beside the error message.
        m_words.clear();
        //: Export code load error
        m_codeLoadError = QCoreApplication::translate("Mivra", "Couldn't load your export code. Try again.");
    }
    // A freshly loaded code starts out hidden, even if the previous one was showing.
    m_revealed = false;
    Q_EMIT codeChanged();
    Q_EMIT scopeChanged();
    if (!m_services.loadInventory)
        return;
    // Both callbacks mark the load as finished, and only the first leaves an inventory behind.
    // That pair of states is how unloadedCountText() tells "Calculating…" from "Count
    // unavailable". A failed count does not block the export; it only leaves counts and sizes out
    // of the texts.
    m_inventoryCall.run(m_services.loadInventory,
                        [this](const ArchiveExportInventory &inventory) {
                            m_inventory = inventory;
                            m_inventoryLoadFinished = true;
                            Q_EMIT scopeChanged();
                        },
                        [this](const std::exception_ptr &) {
                            m_inventory.reset();
                            m_inventoryLoadFinished = true;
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

// Works whether or not the words are revealed, and puts them on the clipboard joined by single
// spaces.
void ArchiveExportViewModel::copyCode()
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (!codeReady() || !clipboard)
        return;
    // Kept so that the timer can recognise its own text later.
    m_copiedText = m_words.join(QLatin1Char(' '));
    clipboard->setText(m_copiedText);
    // Starting a running timer begins its interval anew, so a second copy gets the full time
    // again.
    m_clipboardTimer.start();
}

// First of two steps: this only opens the question. The code changes in confirmRegenerateCode(),
// and cancelRegenerateCode() closes the question without touching it.
void ArchiveExportViewModel::requestRegenerateCode()
{
    if (m_showRegenerateConfirm || !canRegenerateCode())
        return;
    m_showRegenerateConfirm = true;
    Q_EMIT codeChanged();
}

// Gives a reason only when sync is what stands in the way. With no code ready, or once an export
// has finished, the text is empty even if the code is the sync key.
QString ArchiveExportViewModel::regenerateRefusal() const
{
    if (!codeReady() || m_finished || !codeIsSyncKey())
        return {};
    //: Export sheet: why the code cannot be replaced while sync is on
    return QCoreApplication::translate("Mivra", "This code is also the key your practice's devices sync with, so it can't be replaced while sync is on.");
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
    // Asked again because the answer may have changed while the question was open, for example
    // when an export has started. The signal is still needed here, since the question has just
    // been closed.
    if (!canRegenerateCode()) {
        Q_EMIT codeChanged();
        return;
    }
    try {
        // If this throws, the assignment does not happen and the previous words stay in place.
        m_words = m_services.regenerateCode();
    } catch (const std::exception &) {
        //: Export code regenerate error
        m_codeLoadError = QCoreApplication::translate("Mivra", "Couldn't generate a new code. Try again.");
    }
    Q_EMIT codeChanged();
}

// The ticks in m_scope are left alone, so switching to the full backup and back brings the earlier
// selection up again.
void ArchiveExportViewModel::setCustomScope(bool custom)
{
    if (custom == m_customScope)
        return;
    m_customScope = custom;
    Q_EMIT scopeChanged();
}

// Shared by the setters below; the signal goes out only on a real change, so a control bound to
// the value does not set off a loop of updates.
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

// Takes the number that optionalGroups() puts under "group". A group without a flag is ignored,
// and so is an empty one, whose row is disabled; its stored tick keeps its value.
void ArchiveExportViewModel::setGroupIncluded(int group, bool on)
{
    const auto flag = flagOf(ArchiveContentGroup(group));
    if (flag && !groupEmpty(ArchiveContentGroup(group)))
        setScopeFlag(flag, on);
}

// An inventory that is missing or still loading gives false: unknown content is treated as
// present, so it is neither disabled nor dropped from the scope.
bool ArchiveExportViewModel::groupEmpty(ArchiveContentGroup group) const
{
    return m_inventory && m_inventory->groupInventory(group).itemCount <= 0;
}

// The scope an export would use now. In custom mode, groups known to be empty are switched off
// whatever their tick says; m_scope itself is not changed.
ArchiveExportScope ArchiveExportViewModel::effectiveScope() const
{
    if (!m_customScope)
        return ArchiveExportScope::full();
    ArchiveExportScope scope = m_scope;
    for (ArchiveContentGroup group : optionalGroupOrder) {
        if (groupEmpty(group))
            scope.*flagOf(group) = false;
    }
    return scope;
}

// Groups that hold something and are still left out. With 12 invoices unticked and no recordings
// at all, the result is the invoices alone, because leaving out nothing is no omission. A custom
// choice with everything ticked therefore counts as a full backup.
QList<ArchiveContentGroup> ArchiveExportViewModel::omittedGroups() const
{
    QList<ArchiveContentGroup> omitted;
    if (!m_customScope)
        return omitted;
    const ArchiveExportScope scope = effectiveScope();
    for (ArchiveContentGroup group : optionalGroupOrder) {
        if (!scope.includes(group) && !groupEmpty(group))
            omitted.append(group);
    }
    return omitted;
}

QString ArchiveExportViewModel::unloadedCountText() const
{
    if (m_inventoryLoadFinished)
        //: Backup count unavailable
        return QCoreApplication::translate("Mivra", "Count unavailable");
    //: Backup count placeholder
    return QCoreApplication::translate("Mivra", "Calculating…");
}

QString ArchiveExportViewModel::requiredCountText() const
{
    if (!m_inventory)
        return unloadedCountText();
    //: Required backup group patient and visit count; %1 patients, %2 visits
    return QCoreApplication::translate("Mivra", "%1 patients · %2 visits")
        .arg(QLocale().toString(m_inventory->patientCount), QLocale().toString(m_inventory->visitCount));
}

// Count, then the size if there is an estimate, such as "1,250 · 52.0 MB" in an English locale. A
// negative estimate is shown as zero.
QString ArchiveExportViewModel::groupCountText(ArchiveContentGroup group) const
{
    if (!m_inventory)
        return unloadedCountText();
    const ArchiveExportGroupInventory entry = m_inventory->groupInventory(group);
    if (entry.itemCount <= 0)
        //: Empty backup group
        return QCoreApplication::translate("Mivra", "None on this computer");
    QString text = QLocale().toString(entry.itemCount);
    if (entry.estimatedBytes)
        text += QStringLiteral(" · ") + byteCountText(std::max<qint64>(*entry.estimatedBytes, 0));
    return text;
}

// An empty group shows as unticked and disabled although its flag in m_scope may still be on,
// which matches what effectiveScope() makes of it.
QVariantList ArchiveExportViewModel::optionalGroups() const
{
    QVariantList rows;
    for (ArchiveContentGroup group : optionalGroupOrder) {
        const bool empty = groupEmpty(group);
        rows.append(QVariantMap{{QStringLiteral("group"), int(group)},
                                {QStringLiteral("title"), ArchiveGroupText::title(group)},
                                {QStringLiteral("hint"), ArchiveGroupText::hint(group)},
                                {QStringLiteral("countText"), groupCountText(group)},
                                {QStringLiteral("checked"), !empty && m_scope.*flagOf(group)},
                                {QStringLiteral("enabled"), !empty}});
    }
    return rows;
}

QString ArchiveExportViewModel::fullScopeSubtitle() const
{
    //: Full backup contents description
    QString text = QCoreApplication::translate(
        "Mivra", "Patients, Visits & Agenda; Visit Attachments; Insurance Invoices; Insurance Reports; and Recording Audio.");
    // The size of the full scope, even while a custom choice is active, since this text describes
    // the full option.
    if (m_inventory)
        text += QLatin1Char(' ') + approximateSizeText(m_inventory->estimatedBytes(ArchiveExportScope::full()));
    return text;
}

// Invoices and reports refer to each other, so a note is due only when exactly one of the two is
// included. With both or neither the text is empty.
QString ArchiveExportViewModel::consequenceNote() const
{
    if (!m_customScope)
        return {};
    const ArchiveExportScope scope = effectiveScope();
    if (scope.includeInsuranceInvoices && !scope.includeInsuranceReports)
        //: Consequence of excluding reports but including invoices
        return QCoreApplication::translate(
            "Mivra", "Invoices will keep their sent and paid status, but won't be grouped under their reports in the restored copy.");
    if (!scope.includeInsuranceInvoices && scope.includeInsuranceReports)
        //: Consequence of excluding invoices but including reports
        return QCoreApplication::translate(
            "Mivra", "Reports will keep their totals and payment status, but their invoice lists will be empty in the restored copy.");
    return {};
}

QString ArchiveExportViewModel::summaryTitle() const
{
    if (!exportMode())
        return {};
    if (omittedGroups().isEmpty())
        //: Full backup summary
        return QCoreApplication::translate("Mivra", "Full backup");
    //: Partial backup summary
    return QCoreApplication::translate("Mivra", "Partial backup");
}

QString ArchiveExportViewModel::summaryDetail() const
{
    if (!exportMode())
        return {};
    const QList<ArchiveContentGroup> omitted = omittedGroups();
    QString detail;
    if (omitted.isEmpty()) {
        //: Full backup scope summary
        detail = QCoreApplication::translate("Mivra", "everything on this computer");
    } else {
        QStringList titles;
        for (ArchiveContentGroup group : omitted)
            titles.append(ArchiveGroupText::title(group));
        //: Partial export omissions summary; %1 the groups left out, as a list
        detail = QCoreApplication::translate("Mivra", "leaves out %1").arg(QLocale().createSeparatedList(titles));
    }
    // The estimate follows the effective scope, so it changes with each tick, and it is left off
    // until the inventory is there.
    if (m_inventory)
        detail += QStringLiteral(" · ") + approximateSizeInLine(m_inventory->estimatedBytes(effectiveScope()));
    return detail;
}

// A name given by the services wins. Otherwise the name carries the local time to the minute, and
// "-partial" when content was left out by choice.
QString ArchiveExportViewModel::defaultFileName() const
{
    if (!m_services.fileName.isEmpty())
        return m_services.fileName;
    const QDateTime now = nowFrom(m_services.clock).toTimeZone(QTimeZone::systemTimeZone());
    // QDateTime::toString with a format is Gregorian with Western digits in every locale.
    const bool partial = m_summary ? m_summary->contentGroups.hasOmissionsByChoice() : !omittedGroups().isEmpty();
    return QStringLiteral("mivra-encrypted-") + now.toString(QStringLiteral("yyyy-MM-dd-HHmm"))
        + (partial ? QStringLiteral("-partial") : QString()) + QStringLiteral(".mivra");
}

QUrl ArchiveExportViewModel::defaultFileUrl() const
{
    return QUrl::fromLocalFile(QDir::home().filePath(defaultFileName()));
}

void ArchiveExportViewModel::exportTo(const QString &destination)
{
    if (m_busy || !codeReady())
        return;
    const QUrl url(destination);
    const QString path = url.isLocalFile() ? url.toLocalFile() : destination;
    QByteArray key;
    try {
        // Done before the run is marked as busy, so a key that cannot be made ends in failExport()
        // without any work having started.
        key = m_services.keyForCode(m_words);
    } catch (...) {
        failExport(std::current_exception());
        return;
    }
    m_busy = true;
    m_exportError.clear();
    m_progress = 0;
    Q_EMIT runChanged();
    Q_EMIT progressChanged();
    // Whether the code can be replaced follows the run.
    Q_EMIT codeChanged();
    // Progress is reported from the working thread. The queued call carries the fraction over to
    // this object's thread, where m_progress is changed and the signal sent; self is tested there
    // because the object may be gone by the time the call is handled.
    QPointer<ArchiveExportViewModel> self(this);
    const Progress progress = [self](double fraction) {
        QMetaObject::invokeMethod(self, [self, fraction] {
            // Only a larger fraction counts, so the bar does not run backwards: 0.4 arriving after
            // 0.5 is dropped.
            if (self && fraction > self->m_progress) {
                self->m_progress = fraction;
                Q_EMIT self->progressChanged();
            }
        }, Qt::QueuedConnection);
    };
    // The worker gets its own copies of the function, path, scope and key. The scope is fixed at
    // this moment, and ticks changed during the run do not affect it.
    m_exportCall.run([perform = m_services.performExport, path, scope = effectiveScope(), key, progress] {
                         return perform(path, scope, key, progress);
                     },
                     [this](const std::optional<ArchiveExportSummary> &summary) { finish(summary); },
                     [this](const std::exception_ptr &error) { failExport(error); });
}

// Every failure reads the same to the doctor; what went wrong goes to the log as a safe description.
void ArchiveExportViewModel::failExport(const std::exception_ptr &error)
{
    AppLogger::shared().error(AppLogger::appCategory(), QStringLiteral("Archive export failed"), error);
    // m_finished is not set here, so after a failed first run the outcome texts stay empty and
    // exportTo() can be called again.
    m_busy = false;
    //: Export error
    m_exportError = QCoreApplication::translate("Mivra", "Something went wrong creating the export. Try again.");
    Q_EMIT runChanged();
    Q_EMIT codeChanged();
}

// A missing summary still means success. outcomeTitle() then uses its download wording, and the
// counts, omissions and skipped lines stay empty.
void ArchiveExportViewModel::finish(const std::optional<ArchiveExportSummary> &summary)
{
    m_busy = false;
    m_finished = true;
    m_summary = summary;
    Q_EMIT runChanged();
    Q_EMIT codeChanged();
}

QString ArchiveExportViewModel::outcomeTitle() const
{
    if (!m_finished)
        return {};
    if (!m_summary)
        //: Backup download success summary
        return QCoreApplication::translate("Mivra", "Download complete.");
    //: Export completion title
    return QCoreApplication::translate("Mivra", "Export complete");
}

QString ArchiveExportViewModel::outcomeCounts() const
{
    if (!m_finished || !m_summary)
        return {};
    // Each count takes its own plural form; the sentence only joins them.
    //: Export success summary; %1 the patients, %2 the visits, %3 the attachments, %4 the invoices, each with its count
    return QCoreApplication::translate("Mivra", "Exported %1, %2, %3 and %4.")
        .arg(ArchiveGroupText::patients(m_summary->patientsExported), ArchiveGroupText::visits(m_summary->visitsExported),
             ArchiveGroupText::attachments(m_summary->attachmentsExported),
             ArchiveGroupText::invoices(m_summary->insuranceInvoicesExported));
}

// Reads the finished export's summary and not the current ticks, giving items such as "Recording
// Audio (12)" if that is the group's title.
QString ArchiveExportViewModel::outcomeLeftOut() const
{
    if (!m_finished || !m_summary)
        return {};
    QStringList items;
    for (const ArchiveChosenOmission &omission : m_summary->contentGroups.groupsLeftOutByChoice({}))
        // Plain digits: a count in parentheses reads oddly with a grouping separator.
        items.append(ArchiveGroupText::title(omission.group) + QStringLiteral(" (") + QString::number(omission.itemCount)
                     + QLatin1Char(')'));
    if (items.isEmpty())
        return {};
    //: Export completion chosen omissions; %1 the groups left out with their counts, as a list
    return QCoreApplication::translate("Mivra", "Left out by your choice: %1.").arg(QLocale().createSeparatedList(items));
}

// One line for each kind of file with at least one skipped; kinds with none add no line.
QStringList ArchiveExportViewModel::outcomeSkippedFiles() const
{
    QStringList lines;
    if (!m_finished || !m_summary)
        return lines;
    // The macro only marks the texts for translation. They are looked up in the loop below, where
    // the count selects the plural form.
    const struct {
        qint64 count;
        const char *text;
    } skipped[] = {
        //: Export outcome: attachments left out because their files were missing or unreadable
        {m_summary->attachmentsSkipped.size(), QT_TRANSLATE_N_NOOP("Mivra", "%n attachment(s) could not be included.")},
        //: Export outcome: recordings whose audio was missing or unreadable
        {m_summary->recordingsSkipped.size(), QT_TRANSLATE_N_NOOP("Mivra", "%n recording(s) could not be included.")},
        //: Export outcome: invoices whose files were missing or unreadable
        {m_summary->insuranceInvoicesSkipped.size(), QT_TRANSLATE_N_NOOP("Mivra", "%n insurance invoice(s) could not be included.")},
    };
    for (const auto &entry : skipped) {
        if (entry.count > 0)
            lines.append(QCoreApplication::translate("Mivra", entry.text, nullptr, ArchiveGroupText::pluralCount(entry.count)));
    }
    return lines;
}

// Separate from the skipped files: this counts records missing from the archive, and it stays
// empty when there are none.
QString ArchiveExportViewModel::outcomeUnreadable() const
{
    if (!m_finished || !m_summary || m_summary->recordsSkipped <= 0)
        return {};
    const int records = ArchiveGroupText::pluralCount(m_summary->recordsSkipped);
    //: Export completion: database rows that could not be decoded
    return QCoreApplication::translate("Mivra",
                                       "%n record(s) couldn't be read and aren't in this export. Details are in the diagnostic logs.",
                                       nullptr, records);
}

} // namespace mivra
