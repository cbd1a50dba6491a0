#pragma once

#include "Archive/ArchiveImportResultPresentation.h"
#include "Archive/ArchiveImportSummary.h"
#include "Async/AsyncCall.h"

#include <QObject>
#include <QSet>
#include <QStringList>
#include <QVariantList>

#include <functional>
#include <optional>
#include <stop_token>

namespace mivra {

class ArchiveImportRuns;

// The import half of the "Encrypted export & import" row: the picked file is checked, confirmed,
// opened with the typed export code (the field is emptied as soon as it is used) and imported
// while a progress shows; one import at a time. The result sheet tells how it ended. Each import
// is one of the application's running imports (ArchiveImportRuns) until it has returned, so that
// quitting stops it at a safe point. GUI thread; the import runs on the thread pool.
class ArchiveImportViewModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(State state READ state NOTIFY stateChanged)
    Q_PROPERTY(QString code READ code WRITE setCode NOTIFY codeChanged)
    Q_PROPERTY(QString alertMessage READ alertMessage NOTIFY stateChanged)
    Q_PROPERTY(QString progressText READ progressText NOTIFY progressChanged)
    Q_PROPERTY(double progress READ progress NOTIFY progressChanged)
    // The result sheet: verdict (0 complete, 1 with issues, 2 failed), title, counts line and the
    // sections to list, each {key, title, count, expanded, intro, items: [{title, lines}]}.
    Q_PROPERTY(int resultVerdict READ resultVerdict NOTIFY stateChanged)
    Q_PROPERTY(QString resultTitle READ resultTitle NOTIFY stateChanged)
    Q_PROPERTY(QString resultCountsText READ resultCountsText NOTIFY stateChanged)
    // What became of the archive's provider profile; empty when it carried none.
    Q_PROPERTY(QString resultProfileNote READ resultProfileNote NOTIFY stateChanged)
    Q_PROPERTY(QVariantList resultSections READ resultSections NOTIFY resultSectionsChanged)
    Q_PROPERTY(bool resultFailed READ resultFailed NOTIFY stateChanged)

public:
    enum class State { idle, rejected, confirming, codePrompt, importing, result };
    Q_ENUM(State)

    using ProgressHandler = std::function<void(const ArchiveImportProgress &)>;
    struct Services {
        std::function<bool(const QString &)> isEncryptedArchive;
        // Throws for words that are no export code.
        std::function<QByteArray(const QString &typed)> keyForCode;
        // Gives up, leaving nothing, once the token is asked to stop.
        std::function<ArchiveImportSummary(const QString &, const QByteArray &, const ProgressHandler &, std::stop_token)>
            importArchive;
        // After a successful import: every screen reloads.
        std::function<void()> imported;
    };

    // `runs` defaults to the application's record.
    explicit ArchiveImportViewModel(Services services, ArchiveImportRuns *runs = nullptr, QObject *parent = nullptr);

    State state() const { return m_state; }
    QString code() const { return m_code; }
    void setCode(const QString &code);
    QString alertMessage() const { return m_alertMessage; }
    QString progressText() const;
    double progress() const;
    const std::optional<ArchiveImportResultPresentation> &result() const { return m_result; }
    int resultVerdict() const { return m_result ? int(m_result->verdict) : 0; }
    QString resultTitle() const;
    QString resultCountsText() const;
    QString resultProfileNote() const;
    QVariantList resultSections() const;
    bool resultFailed() const { return m_result && m_result->verdict == ArchiveImportVerdict::failed; }
    // Opens or closes one of the result's sections ("omissions", "patients", "practice",
    // "attachments"); only the chosen omissions start open.
    Q_INVOKABLE void setSectionExpanded(const QString &key, bool expanded);
    // Where the running (or last) import is.
    const ArchiveImportProgress &importProgress() const { return m_progress; }

    // A file chosen in the open panel (a path or a file URL). Ignored while an import runs.
    Q_INVOKABLE void pickFile(const QString &file);
    Q_INVOKABLE void confirm();
    Q_INVOKABLE void startImport();
    // Closes the alert, prompt or result in front; nothing while importing.
    Q_INVOKABLE void dismiss();

Q_SIGNALS:
    void stateChanged();
    void codeChanged();
    void progressChanged();
    void resultSectionsChanged();

private:
    void setState(State state);
    void showResult(const ArchiveImportResultPresentation &result);

    Services m_services;
    ArchiveImportRuns &m_runs;
    State m_state = State::idle;
    QString m_file;
    QString m_code;
    QString m_alertMessage;
    ArchiveImportProgress m_progress;
    std::optional<ArchiveImportResultPresentation> m_result;
    QSet<QString> m_expandedSections;
    AsyncCall m_import{this, AsyncCall::WorkEnd::onItsOwn};
};

} // namespace mivra
