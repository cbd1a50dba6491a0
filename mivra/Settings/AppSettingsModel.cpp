/*
 * Holds the state behind the app and data part of the settings page and carries out what its rows
 * ask for. Most actions follow one pattern: a request raises a flag that QML shows as an alert,
 * and a confirming call lowers it and does the work through the injected services. Storage
 * optimisation and log export do their work away from the main thread and bring the outcome back
 * to it, where the flags and texts are changed. Related properties share one change signal, so
 * fields are set together before it is emitted.
 */
#include "Settings/AppSettingsModel.h"

#include "Async/BackgroundCall.h"
#include "Async/ErrorState.h"
#include "Files/AttachmentCompressionSettings.h"
#include "Infrastructure/AppLogger.h"
#include "Infrastructure/LocalizedStrings.h"
#include "UIKit/Theme.h"

#include <QCoreApplication>
#include <QLocale>
#include <QPointer>
#include <QSaveFile>
#include <QSettings>

#include <stdexcept>

namespace mivra {

namespace {

QString byteText(qint64 bytes)
{
    // SI units count in thousands, with one decimal: 1500000 bytes read "1.5 MB" in an English
    // locale.
    return QLocale().formattedDataSize(bytes, 1, QLocale::DataSizeSIFormat);
}

// Goes by the counts and not the bytes, so a step that changed something without freeing space
// still counts as work.
bool didWork(const StorageOptimizationResult &result)
{
    return result.orphanFilesRemoved != 0 || result.revisionsRemoved != 0 || result.audioFilesTranscoded != 0;
}

// A log file that could not be written; carries no path or text of the doctor's.
class LogFileWriteError : public std::runtime_error
{
public:
    explicit LogFileWriteError(const QString &reason)
        : std::runtime_error(reason.toStdString())
    {
    }
};

} // namespace

AppSettingsModel::AppSettingsModel(Services services, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
{
    // Another window's page may change it: every page shows the one in force.
    connect(Theme::instance(), &Theme::appearanceChanged, this, &AppSettingsModel::appAppearanceChanged);
}

void AppSettingsModel::setAppAppearance(const QString &appearance)
{
    if (appearance == appAppearance())
        return;
    m_services.setAppearance(appearance);
    // If the service also changes the theme, the connection made in the constructor emits this
    // signal too; a second one just makes QML read the value again.
    Q_EMIT appAppearanceChanged();
}

bool AppSettingsModel::optimizeImagesEnabled() const
{
    // Read from the settings at each call, so there is no copy to keep in step. A value that was
    // never stored counts as on.
    return QSettings().value(QLatin1String(AttachmentCompressionSettings::defaultsKey), true).toBool();
}

void AppSettingsModel::setOptimizeImagesEnabled(bool enabled)
{
    if (enabled == optimizeImagesEnabled())
        return;
    QSettings().setValue(QLatin1String(AttachmentCompressionSettings::defaultsKey), enabled);
    Q_EMIT optimizeImagesEnabledChanged();
}

void AppSettingsModel::requestLanguageChange(const QString &language)
{
    if (language == selectedLanguage())
        return;
    // Just remembered here: the stored language, and so selectedLanguage(), stays as it was until
    // the restart is confirmed.
    m_pendingLanguage = language;
    m_showLanguageRestartConfirm = true;
    Q_EMIT languageChanged();
}

void AppSettingsModel::confirmLanguageRestart()
{
    // Without a pending choice there is nothing to relaunch into, and dereferencing the empty
    // optional would be undefined.
    if (!m_pendingLanguage)
        return;
    // The question is closed and QML told before the relaunch is asked for, so the alert is not
    // left open if the app keeps running.
    m_showLanguageRestartConfirm = false;
    Q_EMIT languageChanged();
    m_services.relaunchInLanguage(*m_pendingLanguage);
}

void AppSettingsModel::cancelLanguageRestart()
{
    // Dropping the choice makes a later confirmLanguageRestart() do nothing.
    m_pendingLanguage.reset();
    m_showLanguageRestartConfirm = false;
    Q_EMIT languageChanged();
}

void AppSettingsModel::setShowOptimizeStorageConfirmation(bool showing)
{
    // QML writes this property as well as reading it, so an unchanged value must not emit again.
    // The same guard stands in the setters below.
    if (showing == m_showConfirmation)
        return;
    m_showConfirmation = showing;
    Q_EMIT optimizationChanged();
}

void AppSettingsModel::setShowOptimizeStorageResult(bool showing)
{
    if (showing == m_showResult)
        return;
    m_showResult = showing;
    Q_EMIT optimizationChanged();
}

void AppSettingsModel::setShowOptimizeStorageError(bool showing)
{
    if (showing == m_showError)
        return;
    m_showError = showing;
    Q_EMIT optimizationChanged();
}

QString AppSettingsModel::summary(const StorageOptimizationResult &result)
{
    return LocalizedStrings::storageOptimizationResult(result.orphanFilesRemoved, byteText(result.bytesFreedFromOrphans),
                                                       result.revisionsRemoved, result.audioFilesTranscoded,
                                                       byteText(result.bytesFreedFromAudio));
}

QString AppSettingsModel::stepText(StorageOptimizationStep step)
{
    // Has no default branch, so the compiler can warn when a step is added without a text.
    switch (step) {
    case StorageOptimizationStep::transcodingAudio:
        //: Storage optimization in progress: converting recordings
        return tr("Converting recordings…");
    case StorageOptimizationStep::removingUnusedFiles:
        //: Storage optimization in progress: removing files nothing refers to
        return tr("Removing unused files…");
    case StorageOptimizationStep::pruningRevisions:
        //: Storage optimization in progress: thinning out visit note history
        return tr("Simplifying visit history…");
    }
    Q_UNREACHABLE();
}

void AppSettingsModel::requestStorageOptimization()
{
    if (!m_optimizing)
        setShowOptimizeStorageConfirmation(true);
}

void AppSettingsModel::runStorageOptimization()
{
    if (m_optimizing)
        return;
    // Set before the work is queued, so a second call returns at the check above. Both happen on
    // the main thread, so no lock is needed.
    m_optimizing = true;
    //: Storage optimization in progress, before its first step
    m_step = tr("Optimizing…");
    Q_EMIT optimizationChanged();
    // Written by the run's thread only; read here once the run has ended.
    auto partial = std::make_shared<std::optional<StorageOptimizationResult>>();
    // The run holds only the shared service and goes on when the doctor leaves Settings, so leaving
    // never waits for it; what it tells this screen is checked on the main thread against a guard,
    // and reaches no screen that is gone.
    StorageOptimizationObserver observer;
    // Called on the run's thread, where the screen could disappear between a test of the pointer
    // and its use. The call is therefore posted to the application object, which outlives the
    // screen, and the pointer is tested on the main thread, where the screen is also destroyed.
    observer.stepStarted = [self = QPointer<AppSettingsModel>(this)](StorageOptimizationStep step) {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, step] {
                if (!self)
                    return;
                self->m_step = stepText(step);
                Q_EMIT self->optimizationChanged();
            },
            Qt::QueuedConnection);
    };
    // Each report replaces the one before, so after a failure `partial` holds what the last
    // finished step reported, or nothing if none finished.
    observer.stepFinished = [partial](const StorageOptimizationResult &soFar) { *partial = soFar; };
    const StorageOptimizationOptions options{true, true, true};
    struct Outcome {
        std::optional<StorageOptimizationResult> result;
        std::exception_ptr failure;
    };
    deliverOnOwnerThread<void>(
        this,
        QtConcurrent::run([optimizer = m_services.optimizer, options, observer]() -> Outcome {
            // An exception is caught and carried as a value, so reading the future's result below
            // does not rethrow it and both endings take the same path.
            try {
                return {optimizer->optimize(options, observer), nullptr};
            } catch (...) {
                return {std::nullopt, std::current_exception()};
            }
        }),
        [this, partial](QFuture<Outcome> done, QPromise<void> &promise) {
            // Here the run is over, so reading `partial` no longer races with the thread that
            // wrote it.
            const Outcome outcome = done.result();
            if (outcome.result)
                finishOptimization(outcome.result, {}, std::nullopt);
            else
                finishOptimization(std::nullopt, ErrorState::from(outcome.failure).description, *partial);
            promise.finish();
        });
}

void AppSettingsModel::finishOptimization(const std::optional<StorageOptimizationResult> &result,
                                          const QString &failure, const std::optional<StorageOptimizationResult> &partial)
{
    // Cleared on success and failure alike, so a new run can be started after either.
    m_optimizing = false;
    m_step.clear();
    if (result) {
        m_summary = summary(*result);
        m_showResult = true;
    } else {
        m_errorMessage = failure;
        // Finished steps are mentioned only if they changed something. With two recordings
        // converted before the failure, the message is the error, a blank line, then "Before the
        // failure:" and the summary; with all counts at 0 it is the error alone.
        if (partial && didWork(*partial)) {
            //: Storage optimization failed part-way; %1 says what the finished steps freed
            m_errorMessage += QLatin1String("\n\n") + tr("Before the failure: %1").arg(summary(*partial));
        }
        m_showError = true;
    }
    // Emitted once, after all the fields are set, so QML does not see a finished run without its
    // result or error.
    Q_EMIT optimizationChanged();
}

QString AppSettingsModel::suggestedLogFileName() const
{
    // Converted to local time before the date is taken: 02:00 UTC on 10 March is still 9 March at
    // UTC-4, which gives "mivra-logs-2026-03-09.txt".
    return QStringLiteral("mivra-logs-") + nowFrom(m_services.clock).toLocalTime().date().toString(QStringLiteral("yyyy-MM-dd"))
           + QStringLiteral(".txt");
}

void AppSettingsModel::exportDiagnosticLogs(const QUrl &file)
{
    // One export at a time, and just to a local file, since the path is taken with toLocalFile().
    if (m_exportingLogs || !file.isLocalFile())
        return;
    m_exportingLogs = true;
    m_logExportError.clear();
    Q_EMIT logExportChanged();
    // The work captures copies of the export function and the path, not `this`, because it runs
    // off the main thread.
    m_logExport.run(
        [exportLogs = m_services.exportLogs, path = file.toLocalFile()] {
            const QByteArray text = exportLogs().toUtf8();
            QSaveFile out(path);
            // QSaveFile writes to a temporary file and puts it in place on commit(), so a failure
            // leaves an existing file as it was. A short write counts as a failure too.
            if (!out.open(QIODevice::WriteOnly) || out.write(text) != text.size() || !out.commit())
                throw LogFileWriteError(out.errorString());
        },
        [this, file] {
            // The flag is lowered and announced before logsExported(), so whoever handles that
            // signal finds the export finished.
            m_exportingLogs = false;
            Q_EMIT logExportChanged();
            Q_EMIT logsExported(file);
        },
        [this](const std::exception_ptr &error) {
            // The log keeps the actual error, while the doctor sees a general text that says what
            // to try next.
            AppLogger::shared().error(AppLogger::appCategory(), QStringLiteral("Log export save failed"), error);
            m_exportingLogs = false;
            //: Shown when the diagnostic log file could not be written
            m_logExportError = tr("The log file could not be saved. Choose another folder and try again.");
            Q_EMIT logExportChanged();
        });
}

void AppSettingsModel::dismissLogExportError()
{
    if (m_logExportError.isEmpty())
        return;
    m_logExportError.clear();
    Q_EMIT logExportChanged();
}

void AppSettingsModel::setShowDeleteAllAlert(bool showing)
{
    if (showing == m_showDeleteAllAlert)
        return;
    m_showDeleteAllAlert = showing;
    Q_EMIT deleteAllChanged();
}

void AppSettingsModel::requestDeleteAll()
{
    setShowDeleteAllAlert(true);
}

void AppSettingsModel::confirmDeleteAll()
{
    // Closed first, so this alert is gone before the main window puts its own question.
    setShowDeleteAllAlert(false);
    m_services.requestDeleteAll();
}

QVariantMap AppSettingsModel::texts() const
{
    // The keys are the names QML looks up, so renaming one means changing the pages too. The
    // property can be constant because a change of language relaunches the app.
    return {{QStringLiteral("cancel"), LocalizedStrings::cancel()},
            {QStringLiteral("ok"), LocalizedStrings::ok()},
            {QStringLiteral("delete"), LocalizedStrings::deleteButton()},
            {QStringLiteral("optimizeImagesOnAttach"), LocalizedStrings::optimizeImagesOnAttach()},
            {QStringLiteral("optimizeMenuItem"), LocalizedStrings::optimizeMenuItem()},
            {QStringLiteral("optimizeStorageTitle"), LocalizedStrings::optimizeStorageTitle()},
            {QStringLiteral("optimizeStorageMessage"), LocalizedStrings::optimizeStorageMessage()},
            {QStringLiteral("optimizeConfirm"), LocalizedStrings::optimizeConfirm()},
            {QStringLiteral("optimizeCompleteTitle"), LocalizedStrings::optimizeCompleteTitle()},
            {QStringLiteral("optimizeFailedTitle"), LocalizedStrings::optimizeFailedTitle()},
            {QStringLiteral("deleteAllMyDataMenuItem"), LocalizedStrings::deleteAllMyDataMenuItem()},
            {QStringLiteral("deleteAllDataConfirmation"), LocalizedStrings::deleteAllDataConfirmation()}};
}

} // namespace mivra
