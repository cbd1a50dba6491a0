#pragma once

#include "Async/AsyncCall.h"
#include "Domain/Clock.h"
#include "Files/StorageOptimizationService.h"

#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

namespace mivra {

// The app and data half of the settings page: the interface language (a change asks for a
// relaunch), the appearance (applied to every window at once), the photo optimisation switch,
// the storage optimisation run, the diagnostic log export and the request to delete all data.
// Main thread; the optimisation, the log export and its file write run on the thread pool.
class AppSettingsModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the settings screens")

    Q_PROPERTY(QString selectedLanguage READ selectedLanguage NOTIFY languageChanged)
    Q_PROPERTY(QString pendingLanguage READ pendingLanguage NOTIFY languageChanged)
    Q_PROPERTY(bool showLanguageRestartConfirm READ showLanguageRestartConfirm NOTIFY languageChanged)
    Q_PROPERTY(QString appAppearance READ appAppearance WRITE setAppAppearance NOTIFY appAppearanceChanged)
    Q_PROPERTY(bool optimizeImagesEnabled READ optimizeImagesEnabled WRITE setOptimizeImagesEnabled NOTIFY optimizeImagesEnabledChanged)

    Q_PROPERTY(bool isOptimizing READ isOptimizing NOTIFY optimizationChanged)
    // What the running optimisation does now ("" while none runs).
    Q_PROPERTY(QString optimizationStep READ optimizationStep NOTIFY optimizationChanged)
    Q_PROPERTY(bool showOptimizeStorageConfirmation READ showOptimizeStorageConfirmation WRITE setShowOptimizeStorageConfirmation NOTIFY optimizationChanged)
    Q_PROPERTY(bool showOptimizeStorageResult READ showOptimizeStorageResult WRITE setShowOptimizeStorageResult NOTIFY optimizationChanged)
    Q_PROPERTY(bool showOptimizeStorageError READ showOptimizeStorageError WRITE setShowOptimizeStorageError NOTIFY optimizationChanged)
    Q_PROPERTY(QString lastOptimizationSummary READ lastOptimizationSummary NOTIFY optimizationChanged)
    Q_PROPERTY(QString optimizeStorageErrorMessage READ optimizeStorageErrorMessage NOTIFY optimizationChanged)

    Q_PROPERTY(bool isExportingLogs READ isExportingLogs NOTIFY logExportChanged)
    Q_PROPERTY(QString logExportError READ logExportError NOTIFY logExportChanged)
    Q_PROPERTY(QString suggestedLogFileName READ suggestedLogFileName NOTIFY logExportChanged)

    Q_PROPERTY(bool showDeleteAllAlert READ showDeleteAllAlert WRITE setShowDeleteAllAlert NOTIFY deleteAllChanged)

    // The shared texts of these rows and alerts, in the current language.
    Q_PROPERTY(QVariantMap texts READ texts CONSTANT)

public:
    struct Services {
        // The stored "selectedLanguage" ("system", "en" or "es").
        std::function<QString()> language;
        // Stores the language and relaunches; a failed relaunch is the shell's to report.
        std::function<void(const QString &)> relaunchInLanguage;
        // The stored "appAppearance", and its change applied to every window.
        std::function<QString()> appearance;
        std::function<void(const QString &)> setAppearance;
        std::shared_ptr<StorageOptimizationService> optimizer;
        // The whole diagnostic export; blocking.
        std::function<QString()> exportLogs;
        // Asks the main window to confirm and delete all data.
        std::function<void()> requestDeleteAll;
        Clock clock;
    };

    explicit AppSettingsModel(Services services, QObject *parent = nullptr);

    QString selectedLanguage() const { return m_services.language(); }
    QString pendingLanguage() const { return m_pendingLanguage.value_or(QString()); }
    bool showLanguageRestartConfirm() const { return m_showLanguageRestartConfirm; }
    QString appAppearance() const { return m_services.appearance(); }
    void setAppAppearance(const QString &appearance);
    bool optimizeImagesEnabled() const;
    void setOptimizeImagesEnabled(bool enabled);

    bool isOptimizing() const { return m_optimizing; }
    QString optimizationStep() const { return m_step; }
    bool showOptimizeStorageConfirmation() const { return m_showConfirmation; }
    void setShowOptimizeStorageConfirmation(bool showing);
    bool showOptimizeStorageResult() const { return m_showResult; }
    void setShowOptimizeStorageResult(bool showing);
    bool showOptimizeStorageError() const { return m_showError; }
    void setShowOptimizeStorageError(bool showing);
    QString lastOptimizationSummary() const { return m_summary; }
    QString optimizeStorageErrorMessage() const { return m_errorMessage; }

    bool isExportingLogs() const { return m_exportingLogs; }
    QString logExportError() const { return m_logExportError; }
    // "mivra-logs-<yyyy-MM-dd>.txt", today's date.
    QString suggestedLogFileName() const;

    bool showDeleteAllAlert() const { return m_showDeleteAllAlert; }
    void setShowDeleteAllAlert(bool showing);

    QVariantMap texts() const;

    // The summary of a run's result.
    static QString summary(const StorageOptimizationResult &result);
    static QString stepText(StorageOptimizationStep step);

    // The segmented control's pick: the stored language asks nothing; another asks for a relaunch.
    Q_INVOKABLE void requestLanguageChange(const QString &language);
    Q_INVOKABLE void confirmLanguageRestart();
    Q_INVOKABLE void cancelLanguageRestart();

    // "Optimize…": the confirmation, unless a run is going.
    Q_INVOKABLE void requestStorageOptimization();
    // Runs every step; one run at a time. A failure shows what the finished steps freed.
    Q_INVOKABLE void runStorageOptimization();

    // Writes the diagnostic log to the file the doctor chose; a failure is logged and shown.
    Q_INVOKABLE void exportDiagnosticLogs(const QUrl &file);
    Q_INVOKABLE void dismissLogExportError();

    Q_INVOKABLE void requestDeleteAll();
    // The alert's "Delete": hands the deletion to the main window, which asks once more.
    Q_INVOKABLE void confirmDeleteAll();

Q_SIGNALS:
    void languageChanged();
    void appAppearanceChanged();
    void optimizeImagesEnabledChanged();
    void optimizationChanged();
    void logExportChanged();
    void deleteAllChanged();
    // The log file is written.
    void logsExported(const QUrl &file);

private:
    void finishOptimization(const std::optional<StorageOptimizationResult> &result, const QString &failure,
                            const std::optional<StorageOptimizationResult> &partial);

    Services m_services;
    std::optional<QString> m_pendingLanguage;
    bool m_showLanguageRestartConfirm = false;
    bool m_optimizing = false;
    QString m_step;
    bool m_showConfirmation = false;
    bool m_showResult = false;
    bool m_showError = false;
    QString m_summary;
    QString m_errorMessage;
    bool m_exportingLogs = false;
    QString m_logExportError;
    bool m_showDeleteAllAlert = false;
    AsyncCall m_logExport{this};
};

} // namespace mivra
