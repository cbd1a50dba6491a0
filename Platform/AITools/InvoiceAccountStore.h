#pragma once

#include "AITools/InvoiceCLIInstaller.h"
#include "Async/AsyncCall.h"
#include "InvoiceReading/CLIRunCancellation.h"
#include "InvoiceReading/ConnectedInvoiceEngine.h"

#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariantMap>

#include <array>
#include <functional>
#include <memory>
#include <optional>

namespace mivra {

// The model behind the AI account cards: each vendor's state (from the doctor's consent, the last
// reading failure and the tool itself), the consent sheet and upgrade alert flags, and the runs
// that set a tool up and sign in, cancel that, or upgrade an outdated tool. Consent and the
// remembered failure live in the settings (InvoiceAccountConsent, InvoiceAccountConnectionState),
// so every store and the invoice reader see the same facts.
//
// Main thread. The tools run on the thread pool; a result that a later change of the same vendor
// overtook (a cancel, a disconnect, a new attempt) is dropped. Vendors are named by their engine's
// text in QML: "claude" (the Claude card) and "codex" (the ChatGPT card).
class InvoiceAccountStore : public QObject
{
    Q_OBJECT
    // A card's look: "state" (the case name), "text", "icon" (symbol name), "tone" ("warning",
    // "success" or "secondary").
    Q_PROPERTY(QVariantMap claude READ claudeCard NOTIFY statesChanged)
    Q_PROPERTY(QVariantMap chatGPT READ chatGPTCard NOTIFY statesChanged)
    // "" while the sheet is informational.
    Q_PROPERTY(QString consentVendor READ consentVendorName NOTIFY consentChanged)
    Q_PROPERTY(bool showingConsent READ showingConsent WRITE setShowingConsent NOTIFY consentChanged)
    Q_PROPERTY(QString consentTitle READ consentTitle NOTIFY consentChanged)
    Q_PROPERTY(QUrl dataSettingsUrl READ dataSettingsUrl NOTIFY consentChanged)
    Q_PROPERTY(bool showingUpgrade READ showingUpgrade WRITE setShowingUpgrade NOTIFY upgradeChanged)
    Q_PROPERTY(QString connectingVendor READ connectingVendorName NOTIFY connectingChanged)

public:
    enum class Status {
        setupFailed,
        checking,
        settingUp,
        notConnected,
        connected,
        signedOut,
        planNeeded,
        usageLimit,
        offline,
        upgradeAvailable,
    };
    Q_ENUM(Status)

    struct State {
        Status status = Status::checking;
        // The doctor's message of a failed setup.
        QString message;

        bool operator==(const State &) const = default;
    };

    // What the store runs; each may block and is called on the thread pool.
    struct Tools {
        std::function<ConnectedInvoiceEngineStatus(ConnectedInvoiceEngine, const CLIRunCancellation &)> status;
        std::function<void(ConnectedInvoiceEngine, const CLIRunCancellation &)> install;
        std::function<void(ConnectedInvoiceEngine, const CLIRunCancellation &)> upgrade;
        std::function<void(ConnectedInvoiceEngine, const CLIRunCancellation &)> signIn;
    };

    static constexpr std::chrono::seconds signInTimeout{120};

    // The status checks and sign-in commands through `runner`, installs and upgrades through an
    // installer over `installerEnvironment`; `temporaryRoot` as the extraction service takes it.
    static Tools toolsOver(std::shared_ptr<InvoiceCLIProcessRunning> runner,
                           InvoiceCLIInstaller::Environment installerEnvironment, QString temporaryRoot = {});
    static Tools defaultTools();

    explicit InvoiceAccountStore(Tools tools = defaultTools(), QObject *parent = nullptr);
    // Stops every run still going.
    ~InvoiceAccountStore() override;

    // One vendor's state as the settings and the tool give it; blocking, changes nothing.
    static State accountState(ConnectedInvoiceEngine vendor, const Tools &tools,
                              const CLIRunCancellation &cancellation = {});
    // The card's status line.
    static QString statusText(const State &state);
    static QString statusIcon(Status status);
    static QString statusTone(Status status);
    static QUrl dataSettingsUrl(ConnectedInvoiceEngine vendor);

    State state(ConnectedInvoiceEngine vendor) const { return m_states[index(vendor)]; }
    QVariantMap claudeCard() const { return card(ConnectedInvoiceEngine::claude); }
    QVariantMap chatGPTCard() const { return card(ConnectedInvoiceEngine::codex); }
    std::optional<ConnectedInvoiceEngine> consentVendor() const { return m_consentVendor; }
    QString consentVendorName() const;
    bool showingConsent() const { return m_showingConsent; }
    // Closing the sheet by other means than its buttons keeps the pending vendor.
    void setShowingConsent(bool showing);
    QString consentTitle() const;
    QUrl dataSettingsUrl() const;
    std::optional<ConnectedInvoiceEngine> upgradeVendor() const { return m_upgradeVendor; }
    bool showingUpgrade() const { return m_showingUpgrade; }
    void setShowingUpgrade(bool showing);
    std::optional<ConnectedInvoiceEngine> connectingVendor() const { return m_connectingVendor; }
    QString connectingVendorName() const;

    // Resolves both states afresh (Claude first); the last ones stay on screen meanwhile.
    Q_INVOKABLE void refreshStates();
    Q_INVOKABLE void requestConnection(const QString &vendor);
    Q_INVOKABLE void requestUpgrade(const QString &vendor);
    Q_INVOKABLE void showPrivacyDetails();
    Q_INVOKABLE void dismissConsent();
    // Grants the pending vendor's consent and starts its setup and sign-in, stopping any other
    // attempt: that vendor goes back to not connected, its consent withdrawn.
    Q_INVOKABLE void agreeToConsent();
    // Stops the vendor's running attempt; the vendor is left not connected, consent withdrawn.
    Q_INVOKABLE void cancelConnection(const QString &vendor);
    Q_INVOKABLE void confirmUpgrade();
    // Withdraws consent and forgets the remembered failure; the tool is left as it is.
    Q_INVOKABLE void disconnect(const QString &vendor);

    void requestConnection(ConnectedInvoiceEngine vendor);
    void requestUpgrade(ConnectedInvoiceEngine vendor);
    void cancelConnection(ConnectedInvoiceEngine vendor);
    void disconnect(ConnectedInvoiceEngine vendor);
    void upgrade(ConnectedInvoiceEngine vendor);

Q_SIGNALS:
    void statesChanged();
    void consentChanged();
    void upgradeChanged();
    void connectingChanged();

private:
    static int index(ConnectedInvoiceEngine vendor) { return vendor == ConnectedInvoiceEngine::claude ? 0 : 1; }
    static std::optional<ConnectedInvoiceEngine> vendorNamed(const QString &name);
    QVariantMap card(ConnectedInvoiceEngine vendor) const;
    void setState(ConnectedInvoiceEngine vendor, State state);
    void setConnectingVendor(std::optional<ConnectedInvoiceEngine> vendor);
    void stopAttempt();
    void finishAttempt(ConnectedInvoiceEngine vendor, const std::exception_ptr &failure);

    Tools m_tools;
    std::array<State, 2> m_states;
    // Bumped by every change of a vendor's state: a resolution begun before it is not applied.
    std::array<quint64, 2> m_versions{};
    // Only the newest refresh answers: an older one finishing late would bring back a stale state.
    quint64 m_refreshGeneration = 0;
    std::optional<ConnectedInvoiceEngine> m_consentVendor;
    bool m_showingConsent = false;
    std::optional<ConnectedInvoiceEngine> m_upgradeVendor;
    bool m_showingUpgrade = false;
    std::optional<ConnectedInvoiceEngine> m_connectingVendor;
    CLIRunCancellation m_attempt;
    // Upgrades and resolutions; cancelled when the store goes.
    CLIRunCancellation m_lifetime;
    AsyncCall m_connection{this};
};

} // namespace mivra
