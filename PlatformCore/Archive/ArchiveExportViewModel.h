#pragma once

#include "Archive/ArchiveExportInventory.h"
#include "Archive/ArchiveExportSummary.h"
#include "Async/AsyncCall.h"
#include "Domain/Clock.h"

#include <QObject>
#include <QStringList>
#include <QTimer>
#include <QUrl>
#include <QVariantList>

#include <exception>
#include <functional>
#include <optional>

namespace mivra {

// The encrypted export sheet: the export code (hidden until the doctor reveals it; a copy leaves
// the clipboard after a minute), the full or custom scope with its size estimate, the export run
// with its progress, and the outcome with what was left out. Also the backup download, which has
// no scope (code-only mode). GUI thread; the export runs on the thread pool.
class ArchiveExportViewModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool exportMode READ exportMode CONSTANT)
    Q_PROPERTY(bool codeReady READ codeReady NOTIFY codeChanged)
    Q_PROPERTY(bool codeRevealed READ codeRevealed NOTIFY codeChanged)
    // The 12 words while revealed, otherwise empty: hidden words never reach the screen.
    Q_PROPERTY(QStringList words READ visibleWords NOTIFY codeChanged)
    Q_PROPERTY(QString codeLoadError READ codeLoadError NOTIFY codeChanged)
    // "Regenerate code" is offered: a code is shown, no export runs or has finished, and sync is
    // not on (the code is also the key the practice's devices sync with).
    Q_PROPERTY(bool canRegenerateCode READ canRegenerateCode NOTIFY codeChanged)
    // Why the code cannot be regenerated while sync is on; empty otherwise.
    Q_PROPERTY(QString regenerateRefusal READ regenerateRefusal NOTIFY codeChanged)
    Q_PROPERTY(bool showRegenerateConfirm READ showRegenerateConfirm NOTIFY codeChanged)
    Q_PROPERTY(bool customScope READ customScope WRITE setCustomScope NOTIFY scopeChanged)
    Q_PROPERTY(bool includeVisitAttachments READ includeVisitAttachments WRITE setIncludeVisitAttachments NOTIFY scopeChanged)
    Q_PROPERTY(bool includeInsuranceInvoices READ includeInsuranceInvoices WRITE setIncludeInsuranceInvoices NOTIFY scopeChanged)
    Q_PROPERTY(bool includeInsuranceReports READ includeInsuranceReports WRITE setIncludeInsuranceReports NOTIFY scopeChanged)
    Q_PROPERTY(bool includeRecordingAudio READ includeRecordingAudio WRITE setIncludeRecordingAudio NOTIFY scopeChanged)
    // The scope chooser's counts: "Calculating…" while the inventory loads, "Count unavailable"
    // once it failed.
    Q_PROPERTY(bool inventoryLoadFinished READ inventoryLoadFinished NOTIFY scopeChanged)
    Q_PROPERTY(QString requiredCountText READ requiredCountText NOTIFY scopeChanged)
    // The four optional groups in order: group (int), title, hint, countText, checked, enabled.
    Q_PROPERTY(QVariantList optionalGroups READ optionalGroups NOTIFY scopeChanged)
    Q_PROPERTY(QString fullScopeSubtitle READ fullScopeSubtitle NOTIFY scopeChanged)
    Q_PROPERTY(QString consequenceNote READ consequenceNote NOTIFY scopeChanged)
    Q_PROPERTY(QString summaryTitle READ summaryTitle NOTIFY scopeChanged)
    Q_PROPERTY(QString summaryDetail READ summaryDetail NOTIFY scopeChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY runChanged)
    Q_PROPERTY(double progress READ progress NOTIFY progressChanged)
    Q_PROPERTY(QString exportError READ exportError NOTIFY runChanged)
    Q_PROPERTY(bool finished READ finished NOTIFY runChanged)
    // The finished phase: "Export complete" (or "Download complete." for a backup copy), the
    // counts, the groups left out by choice, files that could not be read, and unreadable rows.
    // Each text is empty when its row is not shown.
    Q_PROPERTY(QString outcomeTitle READ outcomeTitle NOTIFY runChanged)
    Q_PROPERTY(QString outcomeCounts READ outcomeCounts NOTIFY runChanged)
    Q_PROPERTY(QString outcomeLeftOut READ outcomeLeftOut NOTIFY runChanged)
    Q_PROPERTY(QStringList outcomeSkippedFiles READ outcomeSkippedFiles NOTIFY runChanged)
    Q_PROPERTY(QString outcomeUnreadable READ outcomeUnreadable NOTIFY runChanged)

public:
    using Progress = std::function<void(double)>;
    struct Services {
        std::function<QStringList()> currentCode;
        std::function<QStringList()> regenerateCode;
        std::function<QByteArray(const QStringList &)> keyForCode;
        // Whether sync is on for the practice, which derives its sync key from this code.
        std::function<bool()> codeIsSyncKey;
        // Absent: code-only mode (the backup download).
        std::function<ArchiveExportInventory()> loadInventory;
        // Writes the archive to the destination; the summary is absent for a download.
        std::function<std::optional<ArchiveExportSummary>(const QString &, const ArchiveExportScope &,
                                                          const QByteArray &, const Progress &)>
            performExport;
        Clock clock;
        // The name offered when saving; empty: "mivra-encrypted-…" of now (a backup's download
        // offers the backup's own date and time).
        QString fileName;
    };

    explicit ArchiveExportViewModel(Services services, QObject *parent = nullptr);

    static constexpr int clipboardClearMs = 60'000;
    void setClipboardClearDelay(int milliseconds) { m_clipboardTimer.setInterval(milliseconds); }

    bool exportMode() const { return bool(m_services.loadInventory); }
    bool codeReady() const { return !m_words.isEmpty() && m_codeLoadError.isEmpty(); }
    bool codeRevealed() const { return m_revealed; }
    QStringList visibleWords() const { return m_revealed ? m_words : QStringList(); }
    QString codeLoadError() const { return m_codeLoadError; }
    bool canRegenerateCode() const { return codeReady() && !m_busy && !m_finished && !codeIsSyncKey(); }
    QString regenerateRefusal() const;
    bool showRegenerateConfirm() const { return m_showRegenerateConfirm; }
    bool codeIsSyncKey() const { return m_services.codeIsSyncKey && m_services.codeIsSyncKey(); }
    bool customScope() const { return m_customScope; }
    void setCustomScope(bool custom);
    bool includeVisitAttachments() const { return m_scope.includeVisitAttachments; }
    void setIncludeVisitAttachments(bool on);
    bool includeInsuranceInvoices() const { return m_scope.includeInsuranceInvoices; }
    void setIncludeInsuranceInvoices(bool on);
    bool includeInsuranceReports() const { return m_scope.includeInsuranceReports; }
    void setIncludeInsuranceReports(bool on);
    bool includeRecordingAudio() const { return m_scope.includeRecordingAudio; }
    void setIncludeRecordingAudio(bool on);
    // Sets one optional group's flag (an ArchiveContentGroup); ignored for an empty group.
    Q_INVOKABLE void setGroupIncluded(int group, bool on);
    // The scope the export writes: the full one unless custom; a custom one leaves out the groups
    // the inventory shows empty.
    ArchiveExportScope effectiveScope() const;
    // The non-empty groups a custom scope leaves out, in group order.
    QList<ArchiveContentGroup> omittedGroups() const;
    bool inventoryLoadFinished() const { return m_inventoryLoadFinished; }
    const std::optional<ArchiveExportInventory> &inventory() const { return m_inventory; }
    QString requiredCountText() const;
    QString groupCountText(ArchiveContentGroup group) const;
    QVariantList optionalGroups() const;
    QString fullScopeSubtitle() const;
    QString consequenceNote() const;
    QString summaryTitle() const;
    QString summaryDetail() const;
    bool busy() const { return m_busy; }
    double progress() const { return m_progress; }
    QString exportError() const { return m_exportError; }
    bool finished() const { return m_finished; }
    QString outcomeTitle() const;
    QString outcomeCounts() const;
    QString outcomeLeftOut() const;
    QStringList outcomeSkippedFiles() const;
    QString outcomeUnreadable() const;
    const std::optional<ArchiveExportSummary> &summary() const { return m_summary; }

    // Loads the code (hidden) and, in export mode, the inventory.
    Q_INVOKABLE void load();
    Q_INVOKABLE void revealCode();
    Q_INVOKABLE void hideCode();
    // Puts the words on the clipboard; a minute later they are taken off again unless the
    // clipboard holds something else by then.
    Q_INVOKABLE void copyCode();
    // Asks before replacing the code: files already exported open only with the old one.
    // Ignored while an export runs or when no code is offered.
    Q_INVOKABLE void requestRegenerateCode();
    Q_INVOKABLE void cancelRegenerateCode();
    // Replaces the code with a new one once asked; a failure takes the code section's place.
    Q_INVOKABLE void confirmRegenerateCode();
    // "mivra-encrypted-2025-03-07-0905[-partial].mivra": the Gregorian date and 24-hour time in
    // the user's time zone, Western digits, whatever the locale.
    Q_INVOKABLE QString defaultFileName() const;
    // Where the save picker starts: the default name in the home folder (a bare name would place
    // it at the root of the disk).
    Q_INVOKABLE QUrl defaultFileUrl() const;
    // Exports to a local file path or URL; the file there is replaced only once the archive is
    // whole. Ignored while an export runs.
    Q_INVOKABLE void exportTo(const QString &destination);

Q_SIGNALS:
    void codeChanged();
    void scopeChanged();
    void runChanged();
    void progressChanged();

private:
    void setScopeFlag(bool ArchiveExportScope::*flag, bool on);
    bool groupEmpty(ArchiveContentGroup group) const;
    QString unloadedCountText() const;
    void finish(const std::optional<ArchiveExportSummary> &summary);
    void failExport(const std::exception_ptr &error);

    Services m_services;
    QStringList m_words;
    bool m_revealed = false;
    QString m_codeLoadError;
    bool m_showRegenerateConfirm = false;
    std::optional<ArchiveExportInventory> m_inventory;
    bool m_inventoryLoadFinished = false;
    bool m_customScope = false;
    ArchiveExportScope m_scope;
    bool m_busy = false;
    double m_progress = 0;
    QString m_exportError;
    bool m_finished = false;
    std::optional<ArchiveExportSummary> m_summary;
    QString m_copiedText;
    QTimer m_clipboardTimer;
    AsyncCall m_inventoryCall{this};
    AsyncCall m_exportCall{this};
};

} // namespace mivra
