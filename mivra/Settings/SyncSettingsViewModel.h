#pragma once

#include "Async/AsyncCall.h"
#include "Sync/Engine/SyncServerSettings.h"
#include "SyncStatus/LaunchSyncDecision.h"
#include "SyncStatus/SyncMode.h"
#include "SyncStatus/SyncStatusPresentation.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

namespace mivra {

class EventBus;
class SyncStatus;

// The sync section of the settings page: turning sync on and off for the practice (each through
// a confirmation, then a relaunch), how sync stands on this device, "Sync Now", the practice's
// server and this device's way in (address, user, password kept in the keychain, and the
// practice's 12 words when this device joins), and how many patients and visits this device
// holds. The switch never makes this device the one that keeps the practice when it does not
// hold its working copy. Main thread; the counts are read in the background.
class SyncSettingsViewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the settings screens")

    // A server address of the form the field takes, shown as its placeholder and in its error.
    Q_PROPERTY(QString addressExample READ addressExample CONSTANT)
    Q_PROPERTY(bool isSyncOn READ isSyncOn NOTIFY rowChanged)
    Q_PROPERTY(QString rowSubtitle READ rowSubtitle NOTIFY rowChanged)
    Q_PROPERTY(QString rowButtonTitle READ rowButtonTitle NOTIFY rowChanged)
    Q_PROPERTY(bool rowDestructive READ rowDestructive NOTIFY rowChanged)
    // The turn-off is on its way to the server: the row's button waits.
    Q_PROPERTY(bool isTurningOff READ isTurningOff NOTIFY rowChanged)
    Q_PROPERTY(QString notice READ notice NOTIFY noticeChanged)

    Q_PROPERTY(QString tone READ tone NOTIFY statusChanged)
    Q_PROPERTY(QString headline READ headline NOTIFY statusChanged)
    Q_PROPERTY(QString explanation READ explanation NOTIFY statusChanged)
    Q_PROPERTY(bool showsHistory READ showsHistory NOTIFY statusChanged)
    Q_PROPERTY(QString lastSuccessText READ lastSuccessText NOTIFY statusChanged)
    Q_PROPERTY(QString lastAttemptText READ lastAttemptText NOTIFY statusChanged)
    Q_PROPERTY(QString remainingWorkText READ remainingWorkText NOTIFY statusChanged)
    Q_PROPERTY(bool showsSyncNow READ showsSyncNow NOTIFY statusChanged)

    Q_PROPERTY(QString countsText READ countsText NOTIFY countsChanged)

    Q_PROPERTY(QString serverAddress READ serverAddress NOTIFY serverChanged)
    Q_PROPERTY(QString userName READ userName NOTIFY serverChanged)
    Q_PROPERTY(bool hasPassword READ hasPassword NOTIFY serverChanged)
    Q_PROPERTY(bool asksForPracticeWords READ asksForPracticeWords NOTIFY statusChanged)
    // Said under the 12 words' field before they are used: they replace this device's own code.
    Q_PROPERTY(QString practiceWordsNotice READ practiceWordsNotice CONSTANT)
    // The turn-on confirmation's paragraph on the 12 words this device syncs with (made when it
    // had none), or why they could not be read.
    Q_PROPERTY(QString enableConfirmationWords READ enableConfirmationWords NOTIFY enableConfirmationRequested)
    Q_PROPERTY(QString serverMessage READ serverMessage NOTIFY serverMessageChanged)
    Q_PROPERTY(bool serverMessageIsError READ serverMessageIsError NOTIFY serverMessageChanged)

public:
    struct Services {
        std::shared_ptr<SyncStatus> status;
        std::function<SyncMode()> readSyncMode;
        // This run's decision.
        std::function<LaunchSyncDecision()> launchDecision;
        std::function<void()> enableSync;
        // Turns sync off for the practice through the running engine; calls back on the main
        // thread with whether the server holds the turn-off (when not, sync stays on).
        std::function<void(std::function<void(bool held)>)> disableSync;
        std::function<void()> stopSyncEngine;
        // False when no new instance started (this one then keeps running).
        std::function<bool()> relaunch;
        // Run in the background; throw on failure.
        std::function<qint64()> countPatients;
        std::function<qint64()> countVisits;
        // Where rows changed in bulk (an archive import) is told: the counts are read again.
        EventBus *events = nullptr;
        std::function<SyncServerSettings()> loadServer;
        // Run in the background.
        std::function<bool()> hasStoredPassword;
        // Stores the settings and, when not empty, the password; false when the keychain refused.
        std::function<bool(const SyncServerSettings &, const QString &password)> saveServer;
        // Keeps the practice's export code (its 16 bytes) on this device. Throws.
        std::function<void(const QByteArray &entropy)> storePracticeCode;
        // Hands the practice's code to the running sync engine; false when no engine takes it
        // (this run does not sync), so the words apply from the next start.
        std::function<bool(const QByteArray &entropy)> usePracticeCode;
        // The words of this device's code, which becomes the practice's when this device is the
        // first to sync; a new code is made and kept when there is none. Throws.
        std::function<QStringList()> practiceWords;
        // An instant as the doctor reads it (date and time).
        SyncStatusPresentation::TimeFormatter formatTime;
        // What the doctor knows each record by, for sync document ids ("<table>:<uuid>"), in
        // their order; nothing for one whose row is gone. Run in the background; throws.
        std::function<std::vector<std::optional<SyncRecordLabel>>(const QStringList &documentIds)> readRecordLabels;
    };

    explicit SyncSettingsViewModel(Services services, QObject *parent = nullptr);

    static QString addressExample() { return QStringLiteral("https://sync.example.org:6984"); }
    bool isSyncOn() const;
    QString rowSubtitle() const;
    QString rowButtonTitle() const;
    bool rowDestructive() const;
    bool isTurningOff() const { return m_turningOff; }
    QString notice() const { return m_notice; }

    QString tone() const;
    QString headline() const { return m_presentation.headline; }
    QString explanation() const { return m_presentation.explanation.value_or(QString()); }
    bool showsHistory() const { return m_presentation.showsHistory; }
    QString lastSuccessText() const;
    QString lastAttemptText() const;
    QString remainingWorkText() const { return m_presentation.remainingWorkText(); }
    bool showsSyncNow() const;
    QString countsText() const;

    QString serverAddress() const { return m_server.address.toString(); }
    QString userName() const { return m_server.user; }
    bool hasPassword() const { return m_hasPassword; }
    bool asksForPracticeWords() const;
    static QString practiceWordsNotice();
    QString enableConfirmationWords() const;
    QString serverMessage() const { return m_serverMessage; }
    bool serverMessageIsError() const { return m_serverMessageIsError; }

    // The section came on screen: the mode, the server settings and the counts are read.
    Q_INVOKABLE void load();
    // The row's button: asks for one of the confirmations, restarts, or explains why not.
    Q_INVOKABLE void rowAction();
    Q_INVOKABLE void confirmEnableSync();
    // Sends the turn-off; once the server holds it the engine stops and Mivra relaunches. When
    // it cannot be sent, sync stays on and the notice says why.
    Q_INVOKABLE void confirmDisableSync();
    Q_INVOKABLE void syncNow();
    // Checks and stores the server settings; an empty password keeps the stored one.
    Q_INVOKABLE bool saveServer(const QString &address, const QString &user, const QString &password);
    // Checks the 12 words and keeps them as the practice's code on this device.
    Q_INVOKABLE bool savePracticeWords(const QString &text);

Q_SIGNALS:
    void rowChanged();
    void noticeChanged();
    void statusChanged();
    void countsChanged();
    void serverChanged();
    void serverMessageChanged();
    void enableConfirmationRequested();
    void disableConfirmationRequested();

private:
    enum class RowState { off, on, turnedOffElsewhere, onButNotHere };
    RowState rowState() const;
    bool launchIsSynced() const;
    void refreshStatus();
    // The records the last attempt's server refused as too large, read in the background so the
    // explanation says which they are.
    void readRefusedRecords(const QStringList &documentIds);
    void loadCounts();
    void setNotice(const QString &notice);
    void setServerMessage(const QString &message, bool isError);
    void relaunch();

    Services m_services;
    SyncMode m_mode;
    QStringList m_wordsForEnabling; // empty: they could not be read or made
    SyncStatusPresentation m_presentation;
    std::optional<qint64> m_patientCount;
    std::optional<qint64> m_visitCount;
    SyncServerSettings m_server;
    bool m_hasPassword = false;
    bool m_turningOff = false;
    QString m_notice;
    QString m_serverMessage;
    bool m_serverMessageIsError = false;
    std::optional<SyncAttempt> m_countedAttempt;
    std::optional<SyncAttempt> m_labelledAttempt; // whose refused records m_recordLabels are (or are being read)
    std::vector<std::optional<SyncRecordLabel>> m_recordLabels;
    AsyncCall m_counts{this};
    AsyncCall m_labels{this};
    AsyncCall m_passwordCheck{this};
};

} // namespace mivra
