/*
 * Checks two ways of putting a command-line tool into a tool folder: through npm when an npm path
 * is given, and otherwise from a registry tarball whose SHA-512 integrity has to match. The
 * fixture packs real tarballs with tar, serves them from memory through the download callback of
 * the installer's environment, and keeps everything below one temporary directory. A test that
 * takes the registry route calls serve() first, so that the path and the integrity the installer
 * asks for agree with the bytes it gets. One further test compares the pinned values themselves
 * with recorded registry metadata.
 */
#include "AITools/FoundationInvoiceCLIProcessRunner.h"
#include "AITools/InvoiceCLIInstaller.h"
#include "FakeAITools.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace mivra {
namespace {

using Case = InvoiceCLIInstallationError::Case;
using Engine = ConnectedInvoiceEngine;

// One file of a package tarball, below its "package/" folder; a symbolic link when `linkTo` is set.
struct PackedFile {
    QString path;
    QByteArray content;
    bool executable = false;
    // When this is set, packageTarball() makes the link and ignores `content` and `executable`.
    QString linkTo;
};

// The three helpers fill the struct by position, so they depend on the order of its fields.
PackedFile file(const QString &path, const QByteArray &content) { return {path, content, false, {}}; }
PackedFile program(const QString &path, const QByteArray &content) { return {path, content, true, {}}; }
PackedFile symbolicLink(const QString &path, const QString &target) { return {path, {}, false, target}; }

// Codex's binary package keeps its sandbox helper beside the executable and refuses to run
// without it; the fake does the same.
const QByteArray fakeCodex = "#!/bin/sh\n"
                              "here=$(dirname \"$(readlink -f \"$0\")\")\n"
                              "[ -x \"$here/../codex-resources/bwrap\" ] || { echo 'bubblewrap is unavailable' >&2; exit 1; }\n"
                              "echo 'codex-cli 0.171.0'\n";

// The files each binary package holds, where the registry's tarballs hold them.
QList<PackedFile> realLayout(Engine engine)
{
    // The executable and its helper lie in sibling folders. The fake looks for the helper at
    // "../codex-resources/bwrap" from its own real place, so copying bin/codex out alone would
    // make it exit with 1.
    if (engine == Engine::codex) {
        const QString vendor = QStringLiteral("vendor/x86_64-unknown-linux-musl/");
        return {file(QStringLiteral("package.json"), R"({"name":"@openai/codex","version":"0.171.0-linux-x64"})"),
                file(vendor + QStringLiteral("codex-package.json"), R"({"entrypoint":"bin/codex"})"),
                program(vendor + QStringLiteral("bin/codex"), fakeCodex),
                program(vendor + QStringLiteral("bin/codex-code-mode-host"), "#!/bin/sh\n"),
                program(vendor + QStringLiteral("codex-resources/bwrap"), "#!/bin/sh\n"),
                program(vendor + QStringLiteral("codex-path/rg"), "#!/bin/sh\n")};
    }
    return {file(QStringLiteral("package.json"), R"({"name":"@anthropic-ai/claude-code-linux-x64","version":"2.1.346"})"),
            file(QStringLiteral("README.md"), "Native binary"),
            program(QStringLiteral("claude"), "#!/bin/sh\necho '2.1.346 (Claude Code)'\n")};
}

// Gives the integrity in the form npm writes it: the algorithm, a dash, and the Base64 of the raw
// digest, not of its hex text. The 64 bytes of a SHA-512 digest become 88 characters, 95 with the
// prefix.
QByteArray integrityOf(const QByteArray &bytes)
{
    return "sha512-" + QCryptographicHash::hash(bytes, QCryptographicHash::Sha512).toBase64();
}

// A tool folder, a fake `npm` that records its arguments and links the tool as npm would, and a
// registry held in memory (a URL path to the bytes it serves; anything else is a 404).
class InvoiceCLIInstallerTest : public ::testing::Test
{
protected:
    // The tool folder below it is not created here, so a test can tell whether a failed install
    // left one behind.
    QTemporaryDir root;
    // The keys begin with a slash, because they are compared with QUrl::path().
    QHash<QString, QByteArray> registry;
    // Each URL is added before it is looked up, so failed downloads are listed too.
    QList<QUrl> downloads;

    QString tools() const { return root.filePath(QStringLiteral("tools")); }
    // The two routes end in different places: npm writes below "bin", while the registry route
    // puts its link directly into the tool folder.
    QString npmInstalled(const QString &command) const { return tools() + QStringLiteral("/bin/") + command; }
    QString registryInstalled(const QString &command) const { return tools() + QLatin1Char('/') + command; }

    QString writeFakeNpm()
    {
        // The script takes its fourth argument as the prefix, which holds as long as the installer
        // passes "install --global --prefix <folder>" in that order. It creates bin/codex whatever
        // package is asked for. The file npm-args exists once the script has run, so its absence
        // shows that npm was not started.
        const QString npm = root.filePath(QStringLiteral("npm"));
        QFile script(npm);
        EXPECT_TRUE(script.open(QIODevice::WriteOnly));
        script.write(R"(#!/bin/sh
printf '%s\0' "$@" > ")" + root.filePath(QStringLiteral("npm-args")).toUtf8() + R"("
prefix="$4"
mkdir -p "$prefix/bin" && printf '#!/bin/sh\necho fake\n' > "$prefix/bin/codex" && chmod 755 "$prefix/bin/codex"
)");
        // Closing writes out the buffered text before anything can run the script.
        script.close();
        QFile::setPermissions(npm, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        return npm;
    }

    // A package tarball as the registry serves it: everything below "package/".
    QByteArray packageTarball(const QList<PackedFile> &files)
    {
        const QString pack = root.filePath(QStringLiteral("pack"));
        // tar takes the whole folder, so files left from an earlier tarball would be packed again.
        QDir(pack).removeRecursively();
        for (const PackedFile &packed : files) {
            const QString path = pack + QStringLiteral("/package/") + packed.path;
            QDir().mkpath(QFileInfo(path).absolutePath());
            // A link entry ends here: opening the path for writing would follow the link and write
            // to its target, such as /bin/sh.
            if (!packed.linkTo.isEmpty()) {
                EXPECT_TRUE(QFile::link(packed.linkTo, path));
                continue;
            }
            QFile out(path);
            EXPECT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(packed.content);
            out.close();
            if (packed.executable)
                out.setPermissions(out.permissions() | QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther);
        }
        QProcess tar;
        // With -C the names in the archive begin with "package/" and not with the path of the
        // temporary folder.
        tar.start(QStringLiteral("/usr/bin/tar"), {QStringLiteral("-czf"), root.filePath(QStringLiteral("p.tgz")),
                                                   QStringLiteral("-C"), pack, QStringLiteral("package")});
        EXPECT_TRUE(tar.waitForFinished());
        QFile archive(root.filePath(QStringLiteral("p.tgz")));
        EXPECT_TRUE(archive.open(QIODevice::ReadOnly));
        return archive.readAll();
    }

    // Serves the tarball where the pinned release says it lies; returns its integrity.
    QByteArray serve(Engine engine, const QByteArray &tarball)
    {
        // The processor has to be the one the `packages` callback below uses, or the installer
        // would ask for a path that is not served.
        const InvoiceCLIPackage package = InvoiceCLIInstaller::pinnedPackage(engine, QStringLiteral("x86_64"));
        registry.insert(QLatin1Char('/') + package.tarballPath, tarball);
        return integrityOf(tarball);
    }

    // An empty `npm` selects the registry route. `integrity` replaces the pinned one, which
    // belongs to the real package and cannot match a tarball built here. The callbacks hold
    // `this`, so the installer must not outlive the fixture.
    InvoiceCLIInstaller installer(const QString &npm, const QByteArray &integrity)
    {
        InvoiceCLIInstaller::Environment environment;
        environment.toolFolder = tools();
        environment.runner = std::make_shared<FoundationInvoiceCLIProcessRunner>(tools());
        environment.npmExecutable = npm;
        environment.registry = QUrl(QStringLiteral("https://registry.test/"));
        environment.download = [this](const QUrl &url) {
            downloads.append(url);
            if (!registry.contains(url.path()))
                throw InvoiceCLIInstallationError(Case::downloadFailed);
            return registry.value(url.path());
        };
        // Looks at the disk on each call, so the answer changes as soon as either route has put
        // the command in place. No account is involved: "not signed in" here just means installed.
        // exists() follows links, so a link with a missing target counts as not installed.
        environment.status = [this](Engine engine) {
            const QString command = toText(engine);
            return QFileInfo::exists(npmInstalled(command)) || QFileInfo::exists(registryInstalled(command))
                ? ConnectedInvoiceEngineStatus::notSignedIn
                : ConnectedInvoiceEngineStatus::notInstalled;
        };
        environment.packages = [integrity](Engine engine) {
            InvoiceCLIPackage package = InvoiceCLIInstaller::pinnedPackage(engine, QStringLiteral("x86_64"));
            package.integrity = integrity;
            return package;
        };
        return InvoiceCLIInstaller(environment);
    }

    // Returns the case of the error `step` throws; other exceptions pass through to the test
    // framework. Without an error the returned installFailed is just a filler: ADD_FAILURE has
    // already failed the test, even where the caller expects that very case.
    static Case failureOf(const std::function<void()> &step)
    {
        try {
            step();
        } catch (const InvoiceCLIInstallationError &error) {
            return error.errorCase();
        }
        ADD_FAILURE() << "no installation error";
        return Case::installFailed;
    }

    // Hidden entries are included, so that leftovers with a leading dot are noticed as well.
    QStringList toolFolderEntries() const
    {
        return QDir(tools()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }
};

TEST_F(InvoiceCLIInstallerTest, NpmInstallsThePinnedVersionIntoTheToolFolder)
{
    // The integrity can stay empty, because on this route the installer downloads no tarball
    // itself.
    installer(writeFakeNpm(), {}).install(Engine::codex);

    // The script ends each argument with a NUL, so a path with spaces stays in one piece. Eight
    // arguments split into nine pieces, the last one empty; mid(0, 8) drops it, along with
    // whatever might follow the eighth.
    QFile arguments(root.filePath(QStringLiteral("npm-args")));
    ASSERT_TRUE(arguments.open(QIODevice::ReadOnly));
    // npm 12 runs the package's own install script (which puts Claude's binary in place) only
    // when allowed.
    EXPECT_EQ(arguments.readAll().split('\0').mid(0, 8),
              (QList<QByteArray>{"install", "--global", "--prefix", tools().toUtf8(), "--no-audit", "--no-fund",
                                 "--allow-scripts=@openai/codex", "@openai/codex@0.171.0"}));
    EXPECT_TRUE(QFileInfo::exists(npmInstalled(QStringLiteral("codex"))));
    EXPECT_TRUE(downloads.isEmpty());
}

TEST_F(InvoiceCLIInstallerTest, AnInstalledToolIsLeftAsItIs)
{
    QDir().mkpath(tools() + QStringLiteral("/bin"));
    // An empty file is enough, since the status callback asks just whether the path exists.
    QFile(npmInstalled(QStringLiteral("claude"))).open(QIODevice::WriteOnly);

    installer(writeFakeNpm(), {}).install(Engine::claude);

    EXPECT_FALSE(QFileInfo::exists(root.filePath(QStringLiteral("npm-args"))));
}

// The pinned tarballs and integrities are the ones the registry publishes for the pinned
// releases' Linux platform packages (npm's own choice for each processor).
TEST_F(InvoiceCLIInstallerTest, PinnedBinariesAreTheRegistrysPlatformPackages)
{
    // The metadata is a recording keyed by "name@version", so the test needs no network.
    const QJsonObject metadata = QJsonDocument::fromJson(recording(QStringLiteral("registry-metadata.json"))).object();
    const QUrl registryRoot(QStringLiteral("https://registry.npmjs.org/"));
    for (const Engine engine : {Engine::claude, Engine::codex}) {
        for (const auto &[architecture, npmArchitecture] :
             {std::pair{QStringLiteral("x86_64"), QStringLiteral("x64")}, std::pair{QStringLiteral("arm64"), QStringLiteral("arm64")}}) {
            SCOPED_TRACE(QString(toText(engine) + QLatin1Char(' ') + architecture).toStdString());
            const InvoiceCLIPackage package = InvoiceCLIInstaller::pinnedPackage(engine, architecture);
            const QJsonObject release = metadata.value(package.name + QLatin1Char('@') + package.version).toObject();
            ASSERT_FALSE(release.isEmpty());
            // "npm:@openai/codex@0.171.0-linux-x64" names another version of the same package;
            // "2.1.346" a version of the platform package itself.
            const QString platformName = package.name + QStringLiteral("-linux-") + npmArchitecture;
            const QString dependency = release.value(QLatin1String("optionalDependencies")).toObject().value(platformName).toString();
            const QString platformSpec = dependency.startsWith(QLatin1String("npm:"))
                ? dependency.mid(4)
                : platformName + QLatin1Char('@') + dependency;
            const QJsonObject dist = metadata.value(platformSpec).toObject().value(QLatin1String("dist")).toObject();
            // A missing key yields an empty object and no error, so this check keeps the
            // comparisons below from running on nothing.
            ASSERT_FALSE(dist.isEmpty()) << platformSpec.toStdString();
            EXPECT_EQ(registryRoot.resolved(QUrl(package.tarballPath)).toString(), dist.value(QLatin1String("tarball")).toString());
            EXPECT_EQ(package.integrity, dist.value(QLatin1String("integrity")).toString().toLatin1());
            EXPECT_TRUE(package.executableInPackage.startsWith(QLatin1String("package/")));
        }
    }
    // A processor without a package gives an empty path, not an exception.
    EXPECT_TRUE(InvoiceCLIInstaller::pinnedPackage(Engine::codex, QStringLiteral("riscv64")).tarballPath.isEmpty());
}

class RegistryLayoutTest : public InvoiceCLIInstallerTest, public ::testing::WithParamInterface<Engine> {};

TEST_P(RegistryLayoutTest, WithoutNpmTheCheckedPackageIsKeptWholeAndLinked)
{
    const Engine engine = GetParam();
    const QString command = toText(engine);
    const InvoiceCLIPackage pinned = InvoiceCLIInstaller::pinnedPackage(engine, QStringLiteral("x86_64"));
    const QString release = command + QLatin1Char('-') + pinned.version;
    // An earlier release unpacked before goes once the new one is linked.
    QDir().mkpath(tools() + QStringLiteral("/packages/") + command + QStringLiteral("-0.0.1"));

    installer({}, serve(engine, packageTarball(realLayout(engine)))).install(engine);

    QProcess tool;
    // Starting the tool through the link shows that the package was kept whole: Codex's fake
    // resolves the link to its release folder and exits with 1 if the helper is not there.
    tool.start(registryInstalled(command), {QStringLiteral("--version")});
    ASSERT_TRUE(tool.waitForFinished());
    EXPECT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
    EXPECT_TRUE(tool.readAllStandardOutput().startsWith(engine == Engine::codex ? "codex-cli 0.171.0" : "2.1.346"));
    // mid(7) cuts "package" and keeps the slash: "package/claude" becomes "/claude", so the link
    // is expected to point at packages/claude-2.1.346/claude.
    EXPECT_EQ(QFileInfo(registryInstalled(command)).symLinkTarget(),
              QFileInfo(tools() + QStringLiteral("/packages/") + release + pinned.executableInPackage.mid(7)).absoluteFilePath());
    // npm's bin folder stays npm's: npm will not write over a file it did not put there.
    EXPECT_EQ(toolFolderEntries(), (QStringList{command, QStringLiteral("packages")}));
    // One entry means that the old 0.0.1 folder is gone and that unpacking left nothing beside the
    // release.
    EXPECT_EQ(QDir(tools() + QStringLiteral("/packages")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{release});

    // Installing again replaces the copy in one step.
    installer({}, integrityOf(registry.value(QLatin1Char('/') + pinned.tarballPath))).installPinned(engine);
    // The second run calls installPinned(), because install() leaves a tool alone that it finds in
    // place.
    EXPECT_TRUE(QFileInfo(registryInstalled(command)).isExecutable());
    EXPECT_EQ(toolFolderEntries(), (QStringList{command, QStringLiteral("packages")}));
}

INSTANTIATE_TEST_SUITE_P(Engines, RegistryLayoutTest, ::testing::Values(Engine::claude, Engine::codex),
                         [](const ::testing::TestParamInfo<Engine> &info) { return toText(info.param).toStdString(); });

TEST_F(InvoiceCLIInstallerTest, AnAlteredOrMissingPackageInstallsNothing)
{
    QByteArray tarball = packageTarball(realLayout(Engine::codex));
    const QByteArray integrity = integrityOf(tarball);
    // Flipping one bit keeps the length, so the digest has to reveal the change. The integrity was
    // taken before this, from the unaltered bytes.
    tarball[tarball.size() / 2] = char(tarball[tarball.size() / 2] ^ 1);
    // The returned integrity is dropped on purpose: it would match the altered bytes.
    serve(Engine::codex, tarball);

    EXPECT_EQ(failureOf([&] { installer({}, integrity).install(Engine::codex); }), Case::verificationFailed);
    EXPECT_FALSE(QFileInfo::exists(tools()));

    // Claude's tarball was not served, so the download callback throws before there is anything to
    // check.
    EXPECT_EQ(failureOf([&] { installer({}, integrity).install(Engine::claude); }), Case::downloadFailed);
    EXPECT_EQ(downloads.last().path(),
              QStringLiteral("/@anthropic-ai/claude-code-linux-x64/-/claude-code-linux-x64-2.1.346.tgz"));
}

struct BrokenPackageCase {
    // Becomes the suffix of the test's name, for which GoogleTest allows letters, digits and
    // underscores.
    const char *name;
    QList<PackedFile> files;
};

class BrokenPackageTest : public InvoiceCLIInstallerTest, public ::testing::WithParamInterface<BrokenPackageCase> {};

// Only a regular file at the pinned place is linked: not one elsewhere in the package, and not a
// link that could lead anywhere on the disk.
TEST_P(BrokenPackageTest, FailsWithoutLinkingAnything)
{
    const QByteArray tarball = packageTarball(GetParam().files);

    // The integrity matches here, so the package passes that check and the failure has to come
    // from its contents.
    EXPECT_EQ(failureOf([&] { installer({}, serve(Engine::claude, tarball)).install(Engine::claude); }), Case::installFailed);
    EXPECT_FALSE(QFileInfo(registryInstalled(QStringLiteral("claude"))).exists());
    // exists() follows links and would miss one whose target is gone, so the link itself is asked
    // for too.
    EXPECT_FALSE(QFileInfo(registryInstalled(QStringLiteral("claude"))).isSymLink());
    EXPECT_EQ(QDir(tools() + QStringLiteral("/packages")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

// In the second case the link leads to /bin/sh, which exists and can be run, so asking just for an
// executable at the pinned path would let it through.
INSTANTIATE_TEST_SUITE_P(
    Packages, BrokenPackageTest,
    ::testing::Values(BrokenPackageCase{"ExecutableElsewhere",
                                        {file(QStringLiteral("package.json"), "{}"),
                                         program(QStringLiteral("bin/claude"), "#!/bin/sh\n")}},
                      BrokenPackageCase{"ExecutableIsALink",
                                        {file(QStringLiteral("package.json"), "{}"),
                                         symbolicLink(QStringLiteral("claude"), QStringLiteral("/bin/sh"))}}),
    [](const ::testing::TestParamInfo<BrokenPackageCase> &info) { return std::string(info.param.name); });

} // namespace
} // namespace mivra
