#include "Settings/SyncSettingsViewModel.h"

#include "Crypto/RecoveryPhrase.h"
#include "Infrastructure/EventBus.h"
#include "SyncStatus/SyncStatus.h"

#include <QRegularExpression>

namespace mivra {

namespace {

QString toneName(SyncStatusPresentation::Tone tone)
{
    switch (tone) {
    case SyncStatusPresentation::Tone::neutral:
        return QStringLiteral("neutral");
    case SyncStatusPresentation::Tone::progress:
        return QStringLiteral("progress");
    case SyncStatusPresentation::Tone::success:
        return QStringLiteral("success");
    case SyncStatusPresentation::Tone::attention:
        return QStringLiteral("attention");
    case SyncStatusPresentation::Tone::failure:
        return QStringLiteral("failure");
    }
    return {};
}

} // namespace

SyncSettingsViewModel::SyncSettingsViewModel(Services services, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
{
    SyncStatus *status = m_services.status.get();
    for (auto signal : {&SyncStatus::launchStateChanged, &SyncStatus::accountChanged, &SyncStatus::engineActivityChanged,
                        &SyncStatus::attemptPhaseChanged, &SyncStatus::diagnosticsChanged,
                        &SyncStatus::historyAvailableChanged, &SyncStatus::remainingWorkChanged,
                        &SyncStatus::nextAutomaticAttemptAtChanged})
        connect(status, signal, this, &SyncSettingsViewModel::refreshStatus);
    connect(status, &SyncStatus::launchStateChanged, this, &SyncSettingsViewModel::rowChanged);
    // Each finished attempt may have brought or sent rows: the counts are read again.
    connect(status, &SyncStatus::diagnosticsChanged, this, [this] {
        if (m_services.status->diagnostics().lastAttempt != m_countedAttempt)
            loadCounts();
    });
    if (m_services.events) {
        m_services.events->subscribe(this, [this](const AppEvent &event) {
            if (event.kind() == AppEvent::Kind::dataReloadRequested)
                loadCounts();
        });
    }
    refreshStatus();
}

void SyncSettingsViewModel::load()
{
    m_mode = m_services.readSyncMode ? m_services.readSyncMode() : SyncMode::unset();
    if (m_services.loadServer)
        m_server = m_services.loadServer();
    Q_EMIT serverChanged();
    if (m_services.hasStoredPassword)
        m_passwordCheck.run(m_services.hasStoredPassword,
                            [this](bool stored) {
                                m_hasPassword = stored;
                                Q_EMIT serverChanged();
                            },
                            [](ErrorState) {});
    Q_EMIT rowChanged();
    refreshStatus();
    loadCounts();
}

bool SyncSettingsViewModel::launchIsSynced() const
{
    return m_services.status->launchState().kind == SyncStatus::LaunchState::Kind::started
        || (m_services.launchDecision && m_services.launchDecision().kind == LaunchSyncDecision::Kind::synced);
}

SyncSettingsViewModel::RowState SyncSettingsViewModel::rowState() const
{
    const bool launchedOff = m_services.status->launchState().kind == SyncStatus::LaunchState::Kind::off;
    switch (m_mode.kind) {
    case SyncMode::Kind::enabled:
        return launchIsSynced() ? RowState::on : RowState::onButNotHere;
    case SyncMode::Kind::disabled:
        if (launchIsSynced())
            return RowState::turnedOffElsewhere;
        return launchedOff ? RowState::off : RowState::on;
    case SyncMode::Kind::unset:
        return launchedOff ? RowState::off : RowState::on;
    }
    return RowState::off;
}

bool SyncSettingsViewModel::isSyncOn() const
{
    return rowState() != RowState::off;
}

QString SyncSettingsViewModel::rowSubtitle() const
{
    if (m_turningOff)
        //: Sync row subtitle while the turn-off is sent to the server
        return tr("Telling your other devices that sync is off…");
    switch (rowState()) {
    case RowState::off:
        //: Sync off subtitle
        return tr("Off — data stays only on this device.");
    case RowState::on:
        //: Sync on subtitle
        return tr("On — your encrypted records sync across your practice's devices.");
    case RowState::turnedOffElsewhere:
        //: Sync row subtitle when another device turned sync off after this launch started syncing
        return tr("Turned off on another device, which now keeps the practice's records. This device stops syncing when Mivra restarts.");
    case RowState::onButNotHere:
        //: Sync row subtitle when sync is on for the practice but this launch runs without it
        return tr("On for your practice, but not running on this device. Restart Mivra to start syncing here.");
    }
    return {};
}

QString SyncSettingsViewModel::rowButtonTitle() const
{
    switch (rowState()) {
    case RowState::off:
        //: Turn on sync button
        return tr("Turn on");
    case RowState::on:
    case RowState::turnedOffElsewhere:
        //: Turn off sync button
        return tr("Turn off");
    case RowState::onButNotHere:
        //: Sync row button: restart Mivra so this device starts syncing
        return tr("Restart");
    }
    return {};
}

bool SyncSettingsViewModel::rowDestructive() const
{
    const RowState state = rowState();
    return state == RowState::on || state == RowState::turnedOffElsewhere;
}

void SyncSettingsViewModel::rowAction()
{
    if (m_turningOff)
        return;
    setNotice({});
    switch (rowState()) {
    case RowState::off:
        // The words exist before sync is turned on: the first device to sync needs no export
        // sheet to have them, and the doctor reads them here for the practice's other devices.
        m_wordsForEnabling.clear();
        try {
            if (m_services.practiceWords)
                m_wordsForEnabling = m_services.practiceWords();
        } catch (...) {
        }
        Q_EMIT enableConfirmationRequested();
        return;
    case RowState::on:
        Q_EMIT disableConfirmationRequested();
        return;
    case RowState::turnedOffElsewhere:
        // Turning off here would make this device the one that keeps the practice and lock out
        // the device that holds its working copy.
        //: Sync: why turning sync off is refused after another device turned it off
        setNotice(tr("Sync is already off: another device turned it off and keeps the practice's records. Turning it off here would lock that device out. Restart Mivra to apply the change."));
        return;
    case RowState::onButNotHere:
        relaunch();
        return;
    }
}

void SyncSettingsViewModel::confirmEnableSync()
{
    if (m_services.enableSync)
        m_services.enableSync();
    relaunch();
}

void SyncSettingsViewModel::confirmDisableSync()
{
    // The mode may have changed while the dialog was open.
    if (m_services.readSyncMode)
        m_mode = m_services.readSyncMode();
    if (rowState() != RowState::on) {
        Q_EMIT rowChanged();
        rowAction();
        return;
    }
    if (m_turningOff || !m_services.disableSync)
        return;
    setNotice({});
    m_turningOff = true;
    Q_EMIT rowChanged();
    // The other devices learn of the turn-off only from the server: the engine stops once the
    // server holds it, never before.
    m_services.disableSync([self = QPointer(this)](bool held) {
        if (!self)
            return;
        self->m_turningOff = false;
        Q_EMIT self->rowChanged();
        if (!held) {
            //: Sync: turning sync off failed because the server could not be reached
            self->setNotice(tr("Sync is still on: the server could not be reached, so your other devices would not learn that sync is off. Check this computer's connection to the server and try again."));
            return;
        }
        if (self->m_services.stopSyncEngine)
            self->m_services.stopSyncEngine();
        self->relaunch();
    });
}

void SyncSettingsViewModel::relaunch()
{
    if (m_services.relaunch && m_services.relaunch())
        return;
    //: Sync: Mivra could not restart itself after a sync change
    setNotice(tr("Mivra could not restart itself. Quit Mivra and open it again to apply the change."));
}

void SyncSettingsViewModel::syncNow()
{
    if (showsSyncNow())
        m_services.status->requestAttempt();
}

QString SyncSettingsViewModel::tone() const
{
    return toneName(m_presentation.tone);
}

QString SyncSettingsViewModel::lastSuccessText() const
{
    return m_presentation.lastSuccessText(m_services.formatTime);
}

QString SyncSettingsViewModel::lastAttemptText() const
{
    return m_presentation.lastAttemptText(m_services.formatTime).value_or(QString());
}

bool SyncSettingsViewModel::showsSyncNow() const
{
    return m_presentation.canRetry && !m_services.status->isAttemptRunning();
}

bool SyncSettingsViewModel::asksForPracticeWords() const
{
    return m_services.status->launchState().kind == SyncStatus::LaunchState::Kind::started
        && m_services.status->account() == SyncAccountState::identityUnknown;
}

QString SyncSettingsViewModel::practiceWordsNotice()
{
    //: Sync settings: said before the practice's 12 words are used on a device that joins
    return tr("Using the practice's 12 words replaces this device's own export code. Archives this device exported before then open only with its old 12 words: write them down first (Export) if you still need them.");
}

QString SyncSettingsViewModel::enableConfirmationWords() const
{
    if (m_wordsForEnabling.isEmpty())
        //: Enable sync: this device's 12 words could not be read from the keyring
        return tr("This device's 12 words could not be read from the keyring. Unlock the keyring before turning sync on.");
    //: Enable sync: the 12 words the practice syncs with; %1 the words
    return tr("The practice's 12 words: %1\n\nWrite them down. Each other device of your practice needs them, typed in Settings → Sync. If your practice already syncs from another device, type that device's 12 words here after the restart instead.")
        .arg(m_wordsForEnabling.join(QLatin1Char(' ')));
}

QString SyncSettingsViewModel::countsText() const
{
    // A count that could not be read shows as a dash.
    //: Settings: the number of patients on this device could not be read
    QString patients = tr("— patients");
    if (m_patientCount)
        //: Settings: how many patients this device's database holds
        patients = tr("%Ln patients", nullptr, int(*m_patientCount));
    //: Settings: the number of visits on this device could not be read
    QString visits = tr("— visits");
    if (m_visitCount)
        //: Settings: how many visits this device's database holds
        visits = tr("%Ln visits", nullptr, int(*m_visitCount));
    //: Settings: the rows this device's database holds; %1 the patients, %2 the visits
    return tr("%1 · %2 on this device").arg(patients, visits);
}

void SyncSettingsViewModel::refreshStatus()
{
    SyncStatusPresentation::Inputs inputs = SyncStatusPresentation::inputsOf(*m_services.status);
    const std::optional<SyncAttempt> &attempt = inputs.diagnostics.lastAttempt;
    if (attempt && attempt->outcome.kind == SyncAttemptOutcome::Kind::failed
        && attempt->outcome.failure.kind == SyncFailure::Kind::recordsTooLarge && !attempt->outcome.failure.records.isEmpty()) {
        // Read again for every attempt: a record renamed since is named as it stands now.
        if (attempt != m_labelledAttempt) {
            m_labelledAttempt = attempt;
            readRefusedRecords(attempt->outcome.failure.records);
        } else {
            for (const std::optional<SyncRecordLabel> &label : m_recordLabels)
                inputs.recordNames << (label ? SyncStatusPresentation::recordName(*label, m_services.formatTime) : QString());
        }
    }
    m_presentation = SyncStatusPresentation::make(inputs);
    Q_EMIT statusChanged();
}

void SyncSettingsViewModel::readRefusedRecords(const QStringList &documentIds)
{
    m_recordLabels.clear();
    if (!m_services.readRecordLabels)
        return;
    // Until they are read (or when they cannot be), the records are named by their kinds.
    m_labels.run([read = m_services.readRecordLabels, documentIds] { return read(documentIds); },
                 [this](std::vector<std::optional<SyncRecordLabel>> labels) {
                     m_recordLabels = std::move(labels);
                     refreshStatus();
                 },
                 [](ErrorState) {});
}

void SyncSettingsViewModel::loadCounts()
{
    m_countedAttempt = m_services.status->diagnostics().lastAttempt;
    if (!m_services.countPatients || !m_services.countVisits)
        return;
    struct Counts {
        std::optional<qint64> patients;
        std::optional<qint64> visits;
    };
    m_counts.run(
        [patients = m_services.countPatients, visits = m_services.countVisits] {
            Counts counts;
            try {
                counts.patients = patients();
            } catch (...) {
            }
            try {
                counts.visits = visits();
            } catch (...) {
            }
            return counts;
        },
        [this](Counts counts) {
            m_patientCount = counts.patients;
            m_visitCount = counts.visits;
            Q_EMIT countsChanged();
        },
        [](ErrorState) {});
}

bool SyncSettingsViewModel::saveServer(const QString &address, const QString &user, const QString &password)
{
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty()
        || (url.scheme() != QLatin1String("https") && url.scheme() != QLatin1String("http"))) {
        //: Sync settings: the server address is not a web address; %1 is an example address
        setServerMessage(tr("Enter the server's address, for example %1.").arg(addressExample()), true);
        return false;
    }
    if (!url.userInfo().isEmpty()) {
        //: Sync settings: a user name or password was typed into the address
        setServerMessage(tr("Enter the user name and password in their own fields, not in the address."), true);
        return false;
    }
    if (!SyncServerSettings::isTransportAllowed(url)) {
        //: Sync settings: plain http to another computer is refused
        setServerMessage(tr("Use an https:// address: plain http is allowed only to this computer."), true);
        return false;
    }
    if (user.trimmed().isEmpty()) {
        //: Sync settings: the user name is missing
        setServerMessage(tr("Enter the user name the server knows you by."), true);
        return false;
    }
    SyncServerSettings server = m_server;
    server.address = url;
    server.user = user.trimmed();
    if (!m_services.saveServer || !m_services.saveServer(server, password)) {
        //: Sync settings: the keyring refused to store the password
        setServerMessage(tr("The password could not be stored in the keyring. Unlock the keyring and try again."), true);
        return false;
    }
    m_server = server;
    m_hasPassword = m_hasPassword || !password.isEmpty();
    Q_EMIT serverChanged();
    //: Sync settings: the server settings were stored
    setServerMessage(tr("Saved. Mivra uses these settings from its next start."), false);
    return true;
}

bool SyncSettingsViewModel::savePracticeWords(const QString &text)
{
    const QStringList words =
        text.simplified().toLower().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QByteArray entropy;
    try {
        entropy = RecoveryPhrase::entropy(words);
    } catch (const RecoveryPhrase::PhraseError &error) {
        switch (error.code()) {
        case RecoveryPhrase::PhraseError::Code::wrongWordCount:
            //: Sync settings: the practice's code needs 12 words
            setServerMessage(tr("Enter exactly 12 words."), true);
            break;
        case RecoveryPhrase::PhraseError::Code::unknownWord:
            //: Sync settings: a word of the practice's code is misspelled
            setServerMessage(tr("One of the words is not a code word. Check its spelling."), true);
            break;
        case RecoveryPhrase::PhraseError::Code::badChecksum:
            //: Sync settings: the 12 words do not form a valid code
            setServerMessage(tr("These 12 words are not a valid code. Check their order and spelling."), true);
            break;
        }
        return false;
    }
    try {
        if (!m_services.storePracticeCode)
            throw std::runtime_error("no store");
        m_services.storePracticeCode(entropy);
    } catch (...) {
        //: Sync settings: the practice's code could not be kept in the keyring
        setServerMessage(tr("The code could not be stored in the keyring. Unlock the keyring and try again."), true);
        return false;
    }
    if (m_services.usePracticeCode && m_services.usePracticeCode(entropy)) {
        //: Sync settings: the practice's 12 words were stored and sync uses them at once
        setServerMessage(tr("The practice's code is kept on this device, and sync uses it now."), false);
        return true;
    }
    //: Sync settings: the practice's 12 words were stored
    setServerMessage(tr("The practice's code is kept on this device. Restart Mivra to sync with it."), false);
    return true;
}

void SyncSettingsViewModel::setNotice(const QString &notice)
{
    if (m_notice == notice)
        return;
    m_notice = notice;
    Q_EMIT noticeChanged();
}

void SyncSettingsViewModel::setServerMessage(const QString &message, bool isError)
{
    m_serverMessage = message;
    m_serverMessageIsError = isError;
    Q_EMIT serverMessageChanged();
}

} // namespace mivra
