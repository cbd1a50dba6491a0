/*
 * Installs a pinned release of an AI tool into the application's tool folder, either through npm
 * or straight from the registry. install() and upgrade() check the tool's status around
 * installPinned(), so success means the tool is really found, not just that the commands ran.
 * Without npm, the archive is downloaded, compared with its pinned hash, unpacked in a private
 * work folder, moved into "packages" and made reachable by a link. The order matters: nothing is
 * written before the hash matches, and earlier releases go only after the link points to the new
 * one. The calls block, so they belong on a worker thread.
 */
#include "AITools/InvoiceCLIInstaller.h"

#include "AITools/FoundationInvoiceCLIProcessRunner.h"
#include "InvoiceReading/ConnectedCLIInvoiceExtractionService.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSaveFile>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QSysInfo>
#include <QUuid>

#include <cstdio>
#include <unistd.h>

namespace mivra {

namespace {

using Case = InvoiceCLIInstallationError::Case;

// A native tool is a few hundred megabytes at most; anything far larger is not the package.
constexpr qint64 maximumDownloadSize = qint64(1) << 30;

// One processor's build. The architecture is spelled as QSysInfo::currentCpuArchitecture() gives
// it, so "arm64" here although the path inside the archive says "aarch64". The tarball path is
// relative to the registry's address. All four values describe the same archive and must be
// changed together with the release's version.
struct PinnedBinary {
    const char *architecture;
    const char *tarballPath;
    const char *integrity;
    const char *executable;
};

// The array behind the initializer_list lives as long as the release only because the release is a
// static object initialised directly with braces. Copying a release copies just a view of that
// array, which is why pinnedRelease() returns a reference.
struct PinnedRelease {
    const char *name;
    const char *version;
    std::initializer_list<PinnedBinary> binaries;
};

// The releases this build was checked against, with the registry's published integrity of each
// binary package and where the executable lies inside it.
const PinnedRelease &pinnedRelease(ConnectedInvoiceEngine engine)
{
    static const PinnedRelease codex{
        "@openai/codex",
        "0.171.0",
        {{"x86_64", "@openai/codex/-/codex-0.171.0-linux-x64.tgz",
          "sha512-l66NZkQgdk2C3pbcfULDz42yEUB581MVA6I+Y43Wp4OIqEy73HCdmZ0GTjeAHY2ycuH4N00d9VsLrwT1jxshTw==",
          "package/vendor/x86_64-unknown-linux-musl/bin/codex"},
         {"arm64", "@openai/codex/-/codex-0.171.0-linux-arm64.tgz",
          "sha512-9z17t4bbUJ9UCIb49O4PoA+ki+45q3rd8nZ8PeH6sYnlKkBld/Xpo/OS3h3Ti954+foshX4o7k5TCU8N7zzqQA==",
          "package/vendor/aarch64-unknown-linux-musl/bin/codex"}}};
    static const PinnedRelease claude{
        "@anthropic-ai/claude-code",
        "2.1.346",
        {{"x86_64", "@anthropic-ai/claude-code-linux-x64/-/claude-code-linux-x64-2.1.346.tgz",
          "sha512-Q6rFxBhRL4snF1iEsAVkDXGYQbSEDjgkbDmmtCBhFHYt1N3v0k7AB0R6MZFbqkUBvRclX5RD9lDNfYMqrPrM8w==",
          "package/claude"},
         {"arm64", "@anthropic-ai/claude-code-linux-arm64/-/claude-code-linux-arm64-2.1.346.tgz",
          "sha512-iQs5/P0ZcPgI3pkT8wN3m1eQFGrIO9YotOAGJic7Zsx5YNJzMxi2oBroNsj1SJgcY7f2nyQeDj5T/qaYw+lYcA==",
          "package/claude"}}};
    return engine == ConnectedInvoiceEngine::codex ? codex : claude;
}

// Gives the hash in the form of the pinned strings, so the two can be compared as plain bytes:
// SHA-512 yields 64 bytes, which become 88 base64 characters after the "sha512-" prefix.
QByteArray integrityOf(const QByteArray &bytes)
{
    return "sha512-" + QCryptographicHash::hash(bytes, QCryptographicHash::Sha512).toBase64();
}

// Blocks on a private event loop: for worker threads only.
QByteArray downloadOverHttps(const QUrl &url)
{
    // The redirect policy below only keeps a redirect from going from https to http, so the first
    // address has to be checked here.
    if (url.scheme() != QLatin1String("https"))
        throw InvoiceCLIInstallationError(Case::downloadFailed);
    QNetworkAccessManager network;
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    // Sixty seconds without any data moving, not a limit on the whole download, so a large archive
    // on a slow line can still finish.
    request.setTransferTimeout(60000);
    QNetworkReply *reply = network.get(request);
    QEventLoop loop;
    // The size is checked while data arrives, so an endless answer does not fill the memory first.
    // abort() makes the reply finish with an error, which ends the loop and leads to
    // downloadFailed below.
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64) {
        if (received > maximumDownloadSize)
            reply->abort();
    });
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    // Only schedules the deletion, so the reply can still be read below. It is also a child of the
    // network manager, which frees it at the latest when the function is left, by return or by
    // exception.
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

[[noreturn]] void failInstallation()
{
    throw InvoiceCLIInstallationError(Case::installFailed);
}

} // namespace

// The base class gets the case name, such as "InvoiceCLIInstallationError.downloadFailed"; the
// translated text for the doctor comes from errorDescription().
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
    // The tool folder is the one the default runner searches first, so the status check finds what
    // was installed. findExecutable() gives an empty text when there is no npm, and
    // installPinned() then takes the registry route.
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
                              toText(engine), {}, {}, {}};
    // An architecture without a pinned build leaves the tarball path, the integrity and the
    // executable empty. The npm route still works then, as it needs only name and version, while
    // installFromRegistry() refuses the package.
    for (const PinnedBinary &binary : release.binaries) {
        if (architecture == QLatin1String(binary.architecture)) {
            package.tarballPath = QString::fromLatin1(binary.tarballPath);
            package.integrity = binary.integrity;
            package.executableInPackage = QString::fromLatin1(binary.executable);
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
    // Any other status means a tool is present, so repeating the setup for a tool that is merely
    // signed out downloads nothing and goes on to the sign-in.
    if (m_environment.status(engine) != ConnectedInvoiceEngineStatus::notInstalled)
        return; // an outdated tool is upgrade()'s business
    installPinned(engine, cancellation);
    // A tool that is now found but not signed in counts as installed; signing in is the caller's
    // next step.
    if (m_environment.status(engine) == ConnectedInvoiceEngineStatus::notInstalled)
        throw InvoiceCLIInstallationError(Case::installFailed);
}

void InvoiceCLIInstaller::upgrade(ConnectedInvoiceEngine engine, const CLIRunCancellation &cancellation)
{
    if (engine == ConnectedInvoiceEngine::claude)
        return; // no minimum version is asked of Claude
    installPinned(engine, cancellation);
    // The new files may be in place while the status check still meets an outdated tool, so the
    // status decides whether the upgrade succeeded.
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
    // mkpath() also succeeds when the folder already exists. npm then puts the tool's command into
    // the "bin" folder below this prefix, the first entry of the runner's search path.
    if (!QDir().mkpath(m_environment.toolFolder))
        throw InvoiceCLIInstallationError(Case::installFailed);
    // The exact version from the registry the doctor's npm trusts; npm checks each package's
    // integrity itself. npm 12 runs no install script unless told to, and Claude's puts its
    // native binary in place: only the pinned package's own script is allowed (older npm
    // ignores the setting and runs it anyway).
    m_environment.runner->run({m_environment.npmExecutable,
                               {QStringLiteral("install"), QStringLiteral("--global"), QStringLiteral("--prefix"),
                                m_environment.toolFolder, QStringLiteral("--no-audit"), QStringLiteral("--no-fund"),
                                QStringLiteral("--allow-scripts=") + package.name,
                                package.name + QLatin1Char('@') + package.version},
                               std::nullopt,
                               npmTimeout,
                               cancellation});
}

void InvoiceCLIInstaller::installFromRegistry(const InvoiceCLIPackage &package, const CLIRunCancellation &cancellation)
{
    if (package.tarballPath.isEmpty() || package.executableInPackage.isEmpty())
        failInstallation(); // no binary pinned for this processor
    const QByteArray archive = m_environment.download(m_environment.registry.resolved(QUrl(package.tarballPath)));
    if (integrityOf(archive) != package.integrity)
        throw InvoiceCLIInstallationError(Case::verificationFailed); // nothing written yet

    const QDir tools(m_environment.toolFolder);
    if (!tools.mkpath(QStringLiteral("packages")))
        failInstallation();
    // The work folder lies inside the tool folder so that the later renames stay within one file
    // system, where they move a whole folder at once instead of copying it. The random name keeps
    // two installs from sharing it.
    const QString work = tools.filePath(QStringLiteral(".install-") + QUuid::createUuid().toString(QUuid::WithoutBraces));
    // Set up before the folder is created, so every way out removes it, including exceptions from
    // the runner. It also takes away the downloaded archive and a replaced older copy.
    const auto cleanUp = qScopeGuard([work] { QDir(work).removeRecursively(); });
    if (!QDir().mkpath(work))
        failInstallation();
    const QString unpacked = QDir(work).filePath(QStringLiteral("unpacked"));
    unpack(archive, unpacked, cancellation);
    linkExecutable(package, unpacked, work);
}

void InvoiceCLIInstaller::unpack(const QByteArray &archive, const QString &folder, const CLIRunCancellation &cancellation)
{
    // Beside the target folder, "unpacked.tgz" next to "unpacked", so it is not mixed with the
    // contents yet still goes with the work folder.
    const QString archivePath = folder + QStringLiteral(".tgz");
    QSaveFile file(archivePath);
    // The steps run from left to right and stop at the first failure. The commit must come before
    // tar reads the archive, as QSaveFile puts the file under its final name only then, and the
    // folder must exist because "-C" does not create it.
    if (!file.open(QIODevice::WriteOnly) || file.write(archive) != archive.size() || !file.commit() || !QDir().mkpath(folder))
        failInstallation();
    // The two last options keep tar from restoring the owners and exact modes stored in the
    // archive; the files belong to the current user and follow the umask. A failure here leaves as
    // the runner's own exception.
    m_environment.runner->run({QStringLiteral("/usr/bin/tar"),
                               {QStringLiteral("-xzf"), archivePath, QStringLiteral("-C"), folder,
                                QStringLiteral("--no-same-owner"), QStringLiteral("--no-same-permissions")},
                               std::nullopt,
                               unpackTimeout,
                               cancellation});
}

void InvoiceCLIInstaller::linkExecutable(const InvoiceCLIPackage &package, const QString &unpacked, const QString &work)
{
    // "package/vendor/.../bin/codex": the package's top folder, and the executable within it.
    const QString top = package.executableInPackage.section(QLatin1Char('/'), 0, 0);
    // For "package/claude" the top is "package" and this is "claude". A path without a slash
    // leaves it empty and is refused below.
    const QString inside = package.executableInPackage.section(QLatin1Char('/'), 1);
    const QString unpackedTop = QDir(unpacked).filePath(top);
    // isFile() follows links, so isSymLink() is asked separately, and the canonical path reveals a
    // linked folder higher up. The slash added to the compared prefix keeps a sibling such as
    // "package-other" from passing as "package".
    const QFileInfo executable(QDir(unpackedTop).filePath(inside));
    // Only a regular file really inside the package; a link could point anywhere.
    if (inside.isEmpty() || !executable.isFile() || executable.isSymLink()
        || !executable.canonicalFilePath().startsWith(QFileInfo(unpackedTop).canonicalFilePath() + QLatin1Char('/'))
        || !QFile::setPermissions(executable.filePath(),
                                  executable.permissions() | QFileDevice::ReadOwner | QFileDevice::ExeOwner))
        failInstallation();

    const QDir tools(m_environment.toolFolder);
    const QString release = package.command + QLatin1Char('-') + package.version;
    const QString destination = tools.filePath(QStringLiteral("packages/") + release);
    // A copy already there (a repaired install) goes with the work folder; a tool running from
    // it keeps its open files.
    if (QFileInfo::exists(destination) && !QDir().rename(destination, QDir(work).filePath(QStringLiteral("replaced"))))
        failInstallation();
    // Moves the whole top folder, not only the executable, so files the tool expects beside it
    // come along. The destination has to be free by now, which the step above sees to.
    if (!QDir().rename(unpackedTop, destination))
        failInstallation();

    // Outside npm's bin folder, which npm will not write over; replaced in one step.
    const QString link = tools.filePath(package.command);
    // symlink() fails when the name is taken, so the link is made under a temporary name and then
    // renamed over the old one.
    const QString newLink = QDir(work).filePath(QStringLiteral("link"));
    // The target is relative to the tool folder, where the link ends up, for example
    // "packages/codex-0.171.0/vendor/...". It leads nowhere while the link is still in the work
    // folder, and keeps working if the tool folder is moved as a whole.
    const QByteArray target = QFile::encodeName(QStringLiteral("packages/") + release + QLatin1Char('/') + inside);
    if (::symlink(target.constData(), QFile::encodeName(newLink).constData()) != 0
        || ::rename(QFile::encodeName(newLink).constData(), QFile::encodeName(link).constData()) != 0)
        failInstallation();

    // Earlier releases of the same tool.
    const QStringList earlier = QDir(tools.filePath(QStringLiteral("packages")))
                                    .entryList({package.command + QStringLiteral("-*")}, QDir::Dirs | QDir::NoDotAndDotDot);
    // Reached only once the link leads to the new release, so a failure before this point leaves
    // the earlier ones in place. The pattern also matches the release just installed, which is
    // skipped. A folder that cannot be removed does not fail the install.
    for (const QString &folder : earlier) {
        if (folder != release)
            QDir(tools.filePath(QStringLiteral("packages/") + folder)).removeRecursively();
    }
}

} // namespace mivra
