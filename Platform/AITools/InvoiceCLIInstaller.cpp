#include "AITools/InvoiceCLIInstaller.h"

#include "AITools/FoundationInvoiceCLIProcessRunner.h"
#include "InvoiceReading/ConnectedCLIInvoiceExtractionService.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSaveFile>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QSysInfo>
#include <QUuid>

namespace mivra {

namespace {

using Case = InvoiceCLIInstallationError::Case;

// A native tool is a few hundred megabytes at most; anything far larger is not the package.
constexpr qint64 maximumDownloadSize = qint64(1) << 30;

struct PinnedBinary {
    const char *architecture;
    const char *tarballPath;
    const char *integrity;
};

struct PinnedRelease {
    const char *name;
    const char *version;
    std::initializer_list<PinnedBinary> binaries;
};

// The releases this build was checked against, with the registry's published integrity of each
// binary package.
const PinnedRelease &pinnedRelease(ConnectedInvoiceEngine engine)
{
    static const PinnedRelease codex{
        "@openai/codex",
        "0.171.0",
        {{"x86_64", "@openai/codex/-/codex-0.171.0-linux-x64.tgz",
          "sha512-l66NZkQgdk2C3pbcfULDz42yEUB581MVA6I+Y43Wp4OIqEy73HCdmZ0GTjeAHY2ycuH4N00d9VsLrwT1jxshTw=="},
         {"arm64", "@openai/codex/-/codex-0.171.0-linux-arm64.tgz",
          "sha512-9z17t4bbUJ9UCIb49O4PoA+ki+45q3rd8nZ8PeH6sYnlKkBld/Xpo/OS3h3Ti954+foshX4o7k5TCU8N7zzqQA=="}}};
    static const PinnedRelease claude{
        "@anthropic-ai/claude-code",
        "2.1.346",
        {{"x86_64", "@anthropic-ai/claude-code-linux-x64/-/claude-code-linux-x64-2.1.346.tgz",
          "sha512-Q6rFxBhRL4snF1iEsAVkDXGYQbSEDjgkbDmmtCBhFHYt1N3v0k7AB0R6MZFbqkUBvRclX5RD9lDNfYMqrPrM8w=="},
         {"arm64", "@anthropic-ai/claude-code-linux-arm64/-/claude-code-linux-arm64-2.1.346.tgz",
          "sha512-iQs5/P0ZcPgI3pkT8wN3m1eQFGrIO9YotOAGJic7Zsx5YNJzMxi2oBroNsj1SJgcY7f2nyQeDj5T/qaYw+lYcA=="}}};
    return engine == ConnectedInvoiceEngine::codex ? codex : claude;
}

QByteArray integrityOf(const QByteArray &bytes)
{
    return "sha512-" + QCryptographicHash::hash(bytes, QCryptographicHash::Sha512).toBase64();
}

// Blocks on a private event loop: for worker threads only.
QByteArray downloadOverHttps(const QUrl &url)
{
    if (url.scheme() != QLatin1String("https"))
        throw InvoiceCLIInstallationError(Case::downloadFailed);
    QNetworkAccessManager network;
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setTransferTimeout(60000);
    QNetworkReply *reply = network.get(request);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64) {
        if (received > maximumDownloadSize)
            reply->abort();
    });
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    reply->deleteLater();
    if (reply->error() != QNetworkReply::NoError
        || reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() != 200)
        throw InvoiceCLIInstallationError(Case::downloadFailed);
    return reply->readAll();
}

ConnectedInvoiceEngineStatus checkStatus(ConnectedInvoiceEngine engine)
{
    ConnectedCLIInvoiceExtractionService service(engine, std::make_shared<FoundationInvoiceCLIProcessRunner>(),
                                                 [] { return QSet<QString>(); });
    return service.connectionStatus();
}

// The one regular file of the unpacked package named like the command (the largest, should the
// package carry a second one).
std::optional<QString> findExecutable(const QString &folder, const QString &command)
{
    std::optional<QString> found;
    qint64 foundSize = -1;
    QDirIterator entries(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (entries.hasNext()) {
        const QFileInfo entry(entries.next());
        if (entry.isSymLink() || entry.fileName() != command)
            continue;
        if (entry.size() > foundSize) {
            found = entry.filePath();
            foundSize = entry.size();
        }
    }
    return found;
}

} // namespace

InvoiceCLIInstallationError::InvoiceCLIInstallationError(Case errorCase)
    : TracedError(QStringLiteral("InvoiceCLIInstallationError.")
                      + QString::fromLatin1(errorCase == Case::downloadFailed       ? "downloadFailed"
                                            : errorCase == Case::verificationFailed ? "verificationFailed"
                                                                                    : "installFailed"),
                  {})
    , m_case(errorCase)
{
}

QString InvoiceCLIInstallationError::errorDescription() const
{
    switch (m_case) {
    case Case::downloadFailed:
        //: Invoice account setup download error
        return QCoreApplication::translate("Mivra", "Setup couldn't be downloaded. Please try again.");
    case Case::verificationFailed:
        //: Invoice account setup verification error
        return QCoreApplication::translate("Mivra", "Setup couldn't be verified, so nothing was installed.");
    case Case::installFailed:
        //: Invoice account setup installation error
        return QCoreApplication::translate("Mivra", "Setup couldn't be completed. Please try again.");
    }
    Q_UNREACHABLE();
}

InvoiceCLIInstaller::Environment InvoiceCLIInstaller::defaultEnvironment()
{
    return {FoundationInvoiceCLIProcessRunner::defaultToolFolder(),
            std::make_shared<FoundationInvoiceCLIProcessRunner>(),
            QStandardPaths::findExecutable(QStringLiteral("npm")),
            QUrl(QStringLiteral("https://registry.npmjs.org/")),
            &downloadOverHttps,
            &checkStatus,
            [](ConnectedInvoiceEngine engine) { return pinnedPackage(engine, QSysInfo::currentCpuArchitecture()); }};
}

InvoiceCLIPackage InvoiceCLIInstaller::pinnedPackage(ConnectedInvoiceEngine engine, const QString &architecture)
{
    const PinnedRelease &release = pinnedRelease(engine);
    InvoiceCLIPackage package{QString::fromLatin1(release.name), QString::fromLatin1(release.version),
                              toText(engine), {}, {}};
    for (const PinnedBinary &binary : release.binaries) {
        if (architecture == QLatin1String(binary.architecture)) {
            package.tarballPath = QString::fromLatin1(binary.tarballPath);
            package.integrity = binary.integrity;
        }
    }
    return package;
}

InvoiceCLIInstaller::InvoiceCLIInstaller(Environment environment)
    : m_environment(std::move(environment))
{
}

void InvoiceCLIInstaller::install(ConnectedInvoiceEngine engine, const CLIRunCancellation &cancellation)
{
    if (m_environment.status(engine) != ConnectedInvoiceEngineStatus::notInstalled)
        return; // an outdated tool is upgrade()'s business
    installPinned(engine, cancellation);
    if (m_environment.status(engine) == ConnectedInvoiceEngineStatus::notInstalled)
        throw InvoiceCLIInstallationError(Case::installFailed);
}

void InvoiceCLIInstaller::upgrade(ConnectedInvoiceEngine engine, const CLIRunCancellation &cancellation)
{
    if (engine == ConnectedInvoiceEngine::claude)
        return; // no minimum version is asked of Claude
    installPinned(engine, cancellation);
    if (m_environment.status(engine) == ConnectedInvoiceEngineStatus::upgradeAvailable)
        throw InvoiceCLIInstallationError(Case::installFailed);
}

void InvoiceCLIInstaller::installPinned(ConnectedInvoiceEngine engine, const CLIRunCancellation &cancellation)
{
    const InvoiceCLIPackage package = m_environment.packages(engine);
    if (!m_environment.npmExecutable.isEmpty())
        installWithNpm(package, cancellation);
    else
        installFromRegistry(package, cancellation);
}

void InvoiceCLIInstaller::installWithNpm(const InvoiceCLIPackage &package, const CLIRunCancellation &cancellation)
{
    if (!QDir().mkpath(m_environment.toolFolder))
        throw InvoiceCLIInstallationError(Case::installFailed);
    // The exact version from the registry the doctor's npm trusts; npm checks each package's
    // integrity itself.
    m_environment.runner->run({m_environment.npmExecutable,
                               {QStringLiteral("install"), QStringLiteral("--global"), QStringLiteral("--prefix"),
                                m_environment.toolFolder, QStringLiteral("--no-audit"), QStringLiteral("--no-fund"),
                                package.name + QLatin1Char('@') + package.version},
                               std::nullopt,
                               npmTimeout,
                               cancellation});
}

void InvoiceCLIInstaller::installFromRegistry(const InvoiceCLIPackage &package, const CLIRunCancellation &cancellation)
{
    if (package.tarballPath.isEmpty())
        throw InvoiceCLIInstallationError(Case::installFailed); // no binary pinned for this processor
    const QByteArray archive = m_environment.download(m_environment.registry.resolved(QUrl(package.tarballPath)));
    if (integrityOf(archive) != package.integrity)
        throw InvoiceCLIInstallationError(Case::verificationFailed); // nothing written yet

    const QDir tools(m_environment.toolFolder);
    if (!tools.mkpath(QStringLiteral("bin")))
        throw InvoiceCLIInstallationError(Case::installFailed);
    const QString work = tools.filePath(QStringLiteral(".install-") + QUuid::createUuid().toString(QUuid::WithoutBraces));
    const auto cleanUp = qScopeGuard([work] { QDir(work).removeRecursively(); });
    if (!QDir().mkpath(work))
        throw InvoiceCLIInstallationError(Case::installFailed);
    const QString archivePath = QDir(work).filePath(QStringLiteral("package.tgz"));
    QSaveFile file(archivePath);
    if (!file.open(QIODevice::WriteOnly) || file.write(archive) != archive.size() || !file.commit())
        throw InvoiceCLIInstallationError(Case::installFailed);
    const QString unpacked = QDir(work).filePath(QStringLiteral("package"));
    QDir().mkpath(unpacked);
    m_environment.runner->run({QStringLiteral("/usr/bin/tar"),
                               {QStringLiteral("-xzf"), archivePath, QStringLiteral("-C"), unpacked,
                                QStringLiteral("--no-same-owner"), QStringLiteral("--no-same-permissions")},
                               std::nullopt,
                               unpackTimeout,
                               cancellation});

    const std::optional<QString> executable = findExecutable(unpacked, package.command);
    if (!executable)
        throw InvoiceCLIInstallationError(Case::installFailed);
    const QString target = tools.filePath(QStringLiteral("bin/") + package.command);
    QFile::remove(target);
    if (!QFile::copy(*executable, target)
        || !QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner))
        throw InvoiceCLIInstallationError(Case::installFailed);
}

} // namespace mivra
