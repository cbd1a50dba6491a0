/*
 * Keeps one state for each AI account and drives the consent, setup, sign-in, upgrade and cancel
 * flows that change it. accountState() resolves a state on a worker thread from three sources in
 * turn: consent, the remembered reading failure, then the tool itself. Changes go through
 * setState(), whose version count keeps a slower resolution from overwriting them.
 * agreeToConsent() starts an attempt under its own cancellation token, and finishAttempt() settles
 * it unless a canceller already has. Upgrades and resolutions run under m_lifetime, which the
 * destructor cancels.
 */
#include "AITools/InvoiceAccountStore.h"

#include "AITools/FoundationInvoiceCLIProcessRunner.h"
#include "Async/BackgroundCall.h"
#include "Infrastructure/AppLogger.h"
#include "InvoiceReading/ConnectedCLIInvoiceExtractionService.h"
#include "InvoiceReading/InvoiceAccountState.h"

#include <QMetaEnum>
#include <QSet>

#include <utility>

namespace mivra {

namespace {

using ExtractionCase = InsuranceExtractionError::Case;
using Status = InvoiceAccountStore::Status;

const QString insuranceCategory = QStringLiteral("insurance");

// The remembered reading failures that decide a state without running the tool.
std::optional<Status> statusOfStoredFailure(ExtractionCase failure)
{
    switch (failure) {
    case ExtractionCase::engineNotInstalled:
    case ExtractionCase::connectionNotReady:
        return Status::notConnected;
    case ExtractionCase::notSignedIn:
    case ExtractionCase::loginExpired:
        return Status::signedOut;
    case ExtractionCase::rateLimited:
        return Status::usageLimit;
    case ExtractionCase::subscriptionLapsed:
        return Status::planNeeded;
    case ExtractionCase::offline:
        return Status::offline;
    // Other failures say nothing certain about the account, so the empty result sends
    // accountState() on to ask the tool.
    default:
        return std::nullopt;
    }
}

Status statusOfProbe(ConnectedInvoiceEngineStatus status)
{
    // There is no default here, so a compiler that checks enum switches can point out a newly
    // added case. A tool that is not installed shows as not connected, because connecting is also
    // what installs it.
    switch (status) {
    case ConnectedInvoiceEngineStatus::connected:
        return Status::connected;
    case ConnectedInvoiceEngineStatus::notInstalled:
        return Status::notConnected;
    case ConnectedInvoiceEngineStatus::notSignedIn:
        return Status::signedOut;
    case ConnectedInvoiceEngineStatus::upgradeAvailable:
        return Status::upgradeAvailable;
    }
    Q_UNREACHABLE();
}

// The installer's own message, or the general one.
QString setupFailureMessage(const std::exception_ptr &failure)
{
    // Rethrowing is the only way to get at the type behind an exception_ptr. The pointer must not
    // be null; finishAttempt() calls this only after testing it. A failed sign-in or a tool that
    // timed out is no installation error and so gets the general message.
    try {
        std::rethrow_exception(failure);
    } catch (const InvoiceCLIInstallationError &error) {
        return error.errorDescription();
    } catch (...) {
        return InvoiceCLIInstallationError(InvoiceCLIInstallationError::Case::installFailed).errorDescription();
    }
}

} // namespace

InvoiceAccountStore::Tools InvoiceAccountStore::toolsOver(std::shared_ptr<InvoiceCLIProcessRunning> runner,
                                                          InvoiceCLIInstaller::Environment installerEnvironment,
                                                          QString temporaryRoot)
{
    // One installer serves both the install and the upgrade function. The shared pointers keep it
    // and the runner alive for a background run that still holds a copy of these functions after
    // the store is gone.
    const auto installer = std::make_shared<InvoiceCLIInstaller>(std::move(installerEnvironment));
    Tools tools;
    tools.status = [runner, temporaryRoot](ConnectedInvoiceEngine vendor, const CLIRunCancellation &cancellation) {
        const ConnectedCLIInvoiceExtractionService service(vendor, runner, [] { return QSet<QString>(); }, temporaryRoot);
        return service.connectionStatus(cancellation);
    };
    tools.install = [installer](ConnectedInvoiceEngine vendor, const CLIRunCancellation &cancellation) {
        installer->install(vendor, cancellation);
    };
    tools.upgrade = [installer](ConnectedInvoiceEngine vendor, const CLIRunCancellation &cancellation) {
        installer->upgrade(vendor, cancellation);
    };
    // "env" looks the tool up in the PATH of the child, which the runner sets. With the default
    // runner the application's tool folder comes first there, so the copy just installed is the
    // one that signs in. The output is not used; failure is reported by exception.
    tools.signIn = [runner](ConnectedInvoiceEngine vendor, const CLIRunCancellation &cancellation) {
        runner->run({QStringLiteral("/usr/bin/env"), ConnectedInvoiceEngineCommands::loginArguments(vendor),
                     std::nullopt, signInTimeout, cancellation});
    };
    return tools;
}

InvoiceAccountStore::Tools InvoiceAccountStore::defaultTools()
{
    // This runner and the one inside the installer's environment both use the default tool folder,
    // so status checks and sign-ins find what the installer put there.
    return toolsOver(std::make_shared<FoundationInvoiceCLIProcessRunner>(), InvoiceCLIInstaller::defaultEnvironment());
}

InvoiceAccountStore::InvoiceAccountStore(Tools tools, QObject *parent)
    : QObject(parent)
    , m_tools(std::move(tools))
{
}

InvoiceAccountStore::~InvoiceAccountStore()
{
    // Two tokens, because m_attempt covers only the setup and sign-in run, while refreshes and
    // upgrades captured m_lifetime.
    m_attempt.cancel();
    m_lifetime.cancel();
}

InvoiceAccountStore::State InvoiceAccountStore::accountState(ConnectedInvoiceEngine vendor, const Tools &tools,
                                                             const CLIRunCancellation &cancellation)
{
    // Consent comes first: without it neither the remembered failure nor the tool is consulted, so
    // an installed and signed-in tool still shows as not connected.
    if (!InvoiceAccountConsent::isGranted(vendor))
        return {Status::notConnected, {}};
    // A remembered failure that maps to a state wins over the tool. A stored rateLimited, for
    // example, gives usageLimit without starting a process, and does so until the stored value is
    // changed or cleared.
    if (const std::optional<ExtractionCase> stored = InvoiceAccountConnectionState::load(vendor)) {
        if (const std::optional<Status> status = statusOfStoredFailure(*stored))
            return {*status, {}};
    }
    return {statusOfProbe(tools.status(vendor, cancellation)), {}};
}

QString InvoiceAccountStore::statusText(const State &state)
{
    switch (state.status) {
    case Status::checking:
        return tr("Checking…");
    case Status::settingUp:
        return tr("Setting up…");
    case Status::notConnected:
        return tr("Use your plan to read photographed invoices.");
    case Status::connected:
        return tr("Connected");
    case Status::signedOut:
        return tr("Signed out — sign in to keep reading invoices.");
    case Status::planNeeded:
        return tr("Plan needed");
    case Status::usageLimit:
        return tr("Usage limit reached — try again after it resets.");
    case Status::offline:
        return tr("Offline — reconnect and try again.");
    case Status::upgradeAvailable:
        return tr("An update is available. You can connect with this version or install Mivra’s verified version.");
    case Status::setupFailed:
        return state.message; // already in the doctor's language
    }
    Q_UNREACHABLE();
}

QString InvoiceAccountStore::statusIcon(Status status)
{
    // The default covers checking, settingUp, notConnected and upgradeAvailable. A status added
    // later would land there silently, here and in statusTone().
    switch (status) {
    case Status::connected:
        return QStringLiteral("checkmark.circle.fill");
    case Status::signedOut:
    case Status::planNeeded:
    case Status::offline:
    case Status::setupFailed:
        return QStringLiteral("exclamationmark.circle");
    case Status::usageLimit:
        return QStringLiteral("clock");
    default:
        return QStringLiteral("circle.dashed");
    }
}

QString InvoiceAccountStore::statusTone(Status status)
{
    switch (status) {
    case Status::connected:
        return QStringLiteral("success");
    case Status::usageLimit:
        return QStringLiteral("secondary");
    default:
        return QStringLiteral("warning");
    }
}

QUrl InvoiceAccountStore::dataSettingsUrl(ConnectedInvoiceEngine vendor)
{
    return vendor == ConnectedInvoiceEngine::claude ? QUrl(QStringLiteral("https://claude.ai/settings/data-privacy-controls"))
                                                    : QUrl(QStringLiteral("https://chatgpt.com/#settings/DataControls"));
}

QVariantMap InvoiceAccountStore::card(ConnectedInvoiceEngine vendor) const
{
    const State &current = m_states[index(vendor)];
    // Q_ENUM makes the case names available at run time, so renaming a Status case also changes
    // the text that QML compares. A usageLimit state gives "usageLimit" with the icon "clock" and
    // the tone "secondary".
    const QMetaEnum statuses = QMetaEnum::fromType<Status>();
    return {{QStringLiteral("state"), QString::fromLatin1(statuses.valueToKey(int(current.status)))},
            {QStringLiteral("text"), statusText(current)},
            {QStringLiteral("icon"), statusIcon(current.status)},
            {QStringLiteral("tone"), statusTone(current.status)}};
}

std::optional<ConnectedInvoiceEngine> InvoiceAccountStore::vendorNamed(const QString &name)
{
    // The QML-facing overloads do nothing when the name gives no engine.
    return fromText<ConnectedInvoiceEngine>(name);
}

QString InvoiceAccountStore::consentVendorName() const
{
    return m_consentVendor ? toText(*m_consentVendor) : QString();
}

QString InvoiceAccountStore::connectingVendorName() const
{
    return m_connectingVendor ? toText(*m_connectingVendor) : QString();
}

QString InvoiceAccountStore::consentTitle() const
{
    if (!m_consentVendor)
        return tr("What's shared with your account");
    // Product names stay outside the translated sentence and are filled in for %1.
    const QString name = *m_consentVendor == ConnectedInvoiceEngine::claude ? QStringLiteral("Claude")
                                                                            : QStringLiteral("ChatGPT");
    return tr("Send invoice photos to your %1 account?").arg(name);
}

QUrl InvoiceAccountStore::dataSettingsUrl() const
{
    // The informational sheet speaks of ChatGPT's controls.
    return dataSettingsUrl(m_consentVendor.value_or(ConnectedInvoiceEngine::codex));
}

void InvoiceAccountStore::setShowingConsent(bool showing)
{
    if (showing == m_showingConsent)
        return;
    m_showingConsent = showing;
    Q_EMIT consentChanged();
}

void InvoiceAccountStore::setShowingUpgrade(bool showing)
{
    if (showing == m_showingUpgrade)
        return;
    m_showingUpgrade = showing;
    Q_EMIT upgradeChanged();
}

void InvoiceAccountStore::setState(ConnectedInvoiceEngine vendor, State state)
{
    // Counted even when the state stays equal. Cancelling a vendor that is already notConnected
    // must still invalidate a refresh that began earlier, or that refresh could bring back
    // "Connected" after the consent was withdrawn.
    ++m_versions[index(vendor)];
    if (m_states[index(vendor)] == state)
        return;
    m_states[index(vendor)] = std::move(state);
    Q_EMIT statesChanged();
}

void InvoiceAccountStore::setConnectingVendor(std::optional<ConnectedInvoiceEngine> vendor)
{
    if (vendor == m_connectingVendor)
        return;
    m_connectingVendor = vendor;
    Q_EMIT connectingChanged();
}

void InvoiceAccountStore::refreshStates()
{
    // Both values are taken on the main thread before the work starts, so that the result can be
    // checked against what happened meanwhile. If Claude's version was 3 here and a cancel made it
    // 4, Claude's result is dropped while the other vendor's is still applied.
    const std::array<quint64, 2> versions = m_versions;
    const quint64 generation = ++m_refreshGeneration;
    runInBackground(
        this,
        [tools = m_tools, cancellation = m_lifetime] {
            return std::array<State, 2>{accountState(ConnectedInvoiceEngine::claude, tools, cancellation),
                                        accountState(ConnectedInvoiceEngine::codex, tools, cancellation)};
        },
        [this, versions, generation](const std::array<State, 2> &states) {
            // This check covers the case the versions cannot: two refreshes with no state change
            // between them, where the older one finishes last.
            if (generation != m_refreshGeneration)
                return;
            for (const ConnectedInvoiceEngine vendor : {ConnectedInvoiceEngine::claude, ConnectedInvoiceEngine::codex}) {
                // A cancel, disconnect or new attempt since then decides.
                if (m_versions[index(vendor)] == versions[index(vendor)])
                    setState(vendor, states[index(vendor)]);
            }
        });
}

void InvoiceAccountStore::requestConnection(const QString &vendor)
{
    if (const auto engine = vendorNamed(vendor))
        requestConnection(*engine);
}

void InvoiceAccountStore::requestConnection(ConnectedInvoiceEngine vendor)
{
    // The vendor is set before the sheet opens, so the title is right from the start. The signal
    // is sent here as well because setShowingConsent() stays silent when the sheet is already
    // open, for instance when the vendor changes under it.
    m_consentVendor = vendor;
    Q_EMIT consentChanged();
    setShowingConsent(true);
}

void InvoiceAccountStore::requestUpgrade(const QString &vendor)
{
    if (const auto engine = vendorNamed(vendor))
        requestUpgrade(*engine);
}

void InvoiceAccountStore::requestUpgrade(ConnectedInvoiceEngine vendor)
{
    // Set before the alert opens, and not cleared when it closes, so confirmUpgrade() works
    // whether the alert's flag drops before or after the button is handled.
    m_upgradeVendor = vendor;
    setShowingUpgrade(true);
}

void InvoiceAccountStore::showPrivacyDetails()
{
    // Without a pending vendor the sheet only informs, and agreeToConsent() returns at once.
    m_consentVendor.reset();
    Q_EMIT consentChanged();
    setShowingConsent(true);
}

void InvoiceAccountStore::dismissConsent()
{
    // The sheet is closed before the vendor is cleared; the other way round an open sheet would
    // briefly turn into the informational one.
    setShowingConsent(false);
    if (m_consentVendor) {
        m_consentVendor.reset();
        Q_EMIT consentChanged();
    }
}

void InvoiceAccountStore::stopAttempt()
{
    // The token tells the running tool to stop; m_connection is the call whose callbacks lead to
    // finishAttempt().
    m_attempt.cancel();
    m_connection.cancel();
}

void InvoiceAccountStore::agreeToConsent()
{
    if (!m_consentVendor)
        return; // the informational sheet
    // Copied because dismissConsent() clears m_consentVendor.
    const ConnectedInvoiceEngine vendor = *m_consentVendor;
    // Granted before the run, since the refresh after a successful attempt would otherwise resolve
    // to notConnected. A failed or cancelled attempt withdraws it again.
    InvoiceAccountConsent::setGranted(true, vendor);
    dismissConsent();
    // Another vendor's attempt ends as if its Cancel were pressed: it must not stay "Setting up…"
    // with its consent granted and nothing running.
    if (m_connectingVendor && *m_connectingVendor != vendor) {
        InvoiceAccountConsent::setGranted(false, *m_connectingVendor);
        setState(*m_connectingVendor, {Status::notConnected, {}});
    }
    // The old token is cancelled before it is replaced, as afterwards the earlier run could no
    // longer be reached through m_attempt. The new attempt needs a fresh one: with a cancelled
    // token finishAttempt() would ignore its result and leave the card at "Setting up…".
    stopAttempt();
    m_attempt = CLIRunCancellation();
    setConnectingVendor(vendor);
    setState(vendor, {Status::settingUp, {}});
    m_connection.run(
        [tools = m_tools, vendor, cancellation = m_attempt] {
            // Setup comes first because signing in runs the installed tool. An exception from it
            // skips the sign-in and goes to the failure callback.
            tools.install(vendor, cancellation);
            tools.signIn(vendor, cancellation);
        },
        [this, vendor] { finishAttempt(vendor, nullptr); },
        [this, vendor](const std::exception_ptr &failure) { finishAttempt(vendor, failure); });
}

void InvoiceAccountStore::finishAttempt(ConnectedInvoiceEngine vendor, const std::exception_ptr &failure)
{
    if (m_attempt.isCancelled())
        return; // the canceller decided
    setConnectingVendor(std::nullopt);
    if (!failure) {
        // The remembered failure is cleared before the refresh, because accountState() reads it
        // before asking the tool: an old notSignedIn would show the vendor as signed out right
        // after a successful sign-in. The card keeps "Setting up…" until the refresh answers.
        InvoiceAccountConnectionState::save(std::nullopt, vendor);
        refreshStates();
        return;
    }
    AppLogger::shared().error(insuranceCategory, QStringLiteral("Invoice account connect failed"), failure);
    InvoiceAccountConsent::setGranted(false, vendor);
    setState(vendor, {Status::setupFailed, setupFailureMessage(failure)});
}

void InvoiceAccountStore::cancelConnection(const QString &vendor)
{
    if (const auto engine = vendorNamed(vendor))
        cancelConnection(*engine);
}

void InvoiceAccountStore::cancelConnection(ConnectedInvoiceEngine vendor)
{
    // Only this vendor's attempt: stopping another's would leave that one "Setting up…".
    if (m_connectingVendor == vendor) {
        stopAttempt();
        setConnectingVendor(std::nullopt);
    }
    // Done even when no attempt is running for this vendor, so the result is the same either way:
    // consent withdrawn and the card at not connected.
    InvoiceAccountConsent::setGranted(false, vendor);
    setState(vendor, {Status::notConnected, {}});
}

void InvoiceAccountStore::disconnect(const QString &vendor)
{
    if (const auto engine = vendorNamed(vendor))
        disconnect(*engine);
}

void InvoiceAccountStore::disconnect(ConnectedInvoiceEngine vendor)
{
    InvoiceAccountConsent::setGranted(false, vendor);
    // Clearing the failure lets a later connection start from the tool's real state instead of an
    // old error.
    InvoiceAccountConnectionState::save(std::nullopt, vendor);
    setState(vendor, {Status::notConnected, {}});
}

void InvoiceAccountStore::confirmUpgrade()
{
    if (m_upgradeVendor)
        upgrade(*m_upgradeVendor);
}

void InvoiceAccountStore::upgrade(ConnectedInvoiceEngine vendor)
{
    setState(vendor, {Status::settingUp, {}});
    runInBackground(
        this, [tools = m_tools, vendor, cancellation = m_lifetime] { tools.upgrade(vendor, cancellation); },
        [this, vendor](QFuture<void> done) {
            try {
                // The future carries the exception of the background run, and waiting on it is
                // what rethrows it here on the main thread.
                done.waitForFinished();
            } catch (...) {
                AppLogger::shared().error(insuranceCategory, QStringLiteral("Invoice CLI upgrade failed"),
                                          std::current_exception());
                // A cancel or disconnect during the upgrade has already set another state, which
                // must stay. Otherwise the upgrade is offered again.
                if (m_states[index(vendor)].status == Status::settingUp)
                    setState(vendor, {Status::upgradeAvailable, {}});
            }
            // Runs after success and failure alike, and must follow setState() above: a refresh
            // begun before it would hold the older version number and have its result for this
            // vendor dropped.
            refreshStates();
        });
}

} // namespace mivra
