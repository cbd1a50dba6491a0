#pragma once

#include "Domain/TracedError.h"
#include "InvoiceReading/CLIRunCancellation.h"
#include "InvoiceReading/ConnectedInvoiceEngine.h"
#include "InvoiceReading/InvoiceCLIProcessRunning.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <chrono>

#include <functional>
#include <memory>
#include <optional>

namespace mivra {

// Why a tool could not be set up; the message is for the doctor.
class InvoiceCLIInstallationError : public TracedError
{
public:
    enum class Case { downloadFailed, verificationFailed, installFailed };

    explicit InvoiceCLIInstallationError(Case errorCase);
    Case errorCase() const { return m_case; }
    QString errorDescription() const;

private:
    Case m_case;
};

// One pinned release of an engine's tool: the npm package and, for machines without npm, the
// package that carries the native binary for this processor with its published SHA-512
// integrity, checked before anything is unpacked.
struct InvoiceCLIPackage {
    QString name;     // "@openai/codex"
    QString version;  // "0.171.0"
    QString command;  // "codex"
    QString tarballPath;       // below the registry; empty when no binary is pinned for this processor
    QByteArray integrity;      // "sha512-<base64>"
    // The executable inside the tarball. It stays beside the files the package brings with it
    // (Codex finds its sandbox helper next to itself), so the package is kept whole.
    QString executableInPackage; // "package/vendor/x86_64-unknown-linux-musl/bin/codex"
};

// Installs the doctor's AI tools into the application's own tool folder (on the search path of
// every tool run before the system's), without a terminal: with npm, `npm install -g --prefix
// <tool folder>` of the pinned version (npm links it into <tool folder>/bin); without npm, the
// pinned binary package downloaded from the registry, its SHA-512 checked against the pinned
// integrity, unpacked whole into <tool folder>/packages/<command>-<version> and linked as
// <tool folder>/<command>, out of npm's way. Nothing downloaded is run before it was checked,
// and no script is piped into a shell. Blocks while it works: call it off the GUI thread.
class InvoiceCLIInstaller
{
public:
    // Everything the installer touches, so tests can put fakes in its place.
    struct Environment {
        QString toolFolder;
        std::shared_ptr<InvoiceCLIProcessRunning> runner;
        QString npmExecutable; // empty: no npm on this machine
        QUrl registry;
        // The body of an HTTPS answer with status 200; throws downloadFailed otherwise.
        std::function<QByteArray(const QUrl &)> download;
        std::function<ConnectedInvoiceEngineStatus(ConnectedInvoiceEngine)> status;
        // The release to install; the pinned one for this processor.
        std::function<InvoiceCLIPackage(ConnectedInvoiceEngine)> packages;
    };

    static constexpr std::chrono::seconds npmTimeout{600};
    static constexpr std::chrono::seconds unpackTimeout{120};

    // The application's tool folder, the public registry, npm when installed and the real status
    // checks.
    static Environment defaultEnvironment();
    // `architecture` as QSysInfo::currentCpuArchitecture() names it.
    static InvoiceCLIPackage pinnedPackage(ConnectedInvoiceEngine engine, const QString &architecture);

    explicit InvoiceCLIInstaller(Environment environment);

    // Installs the tool only when it is not installed; installFailed when it still is not after.
    void install(ConnectedInvoiceEngine engine, const CLIRunCancellation &cancellation = {});
    // Installs the pinned Codex release over an outdated one (Claude has no minimum version);
    // installFailed when it is still outdated.
    void upgrade(ConnectedInvoiceEngine engine, const CLIRunCancellation &cancellation = {});
    // The pinned release, with npm when there is one.
    void installPinned(ConnectedInvoiceEngine engine, const CLIRunCancellation &cancellation = {});

private:
    void installWithNpm(const InvoiceCLIPackage &package, const CLIRunCancellation &cancellation);
    void installFromRegistry(const InvoiceCLIPackage &package, const CLIRunCancellation &cancellation);
    void unpack(const QByteArray &archive, const QString &folder, const CLIRunCancellation &cancellation);
    void linkExecutable(const InvoiceCLIPackage &package, const QString &unpackedPackage, const QString &work);

    Environment m_environment;
};

} // namespace mivra
