#include "AITools/FoundationInvoiceCLIProcessRunner.h"
#include "AITools/InvoiceCLIInstaller.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace mivra {
namespace {

using Case = InvoiceCLIInstallationError::Case;

// A tool folder, a fake `npm` that records its arguments and links the tool as npm would, and a
// registry held in memory (a URL path to the bytes it serves; anything else is a 404).
class InvoiceCLIInstallerTest : public ::testing::Test
{
protected:
    QTemporaryDir root;
    QHash<QString, QByteArray> registry;
    QList<QUrl> downloads;

    QString tools() const { return root.filePath(QStringLiteral("tools")); }
    QString installed(const QString &command) const { return tools() + QStringLiteral("/bin/") + command; }

    QString writeFakeNpm()
    {
        const QString npm = root.filePath(QStringLiteral("npm"));
        QFile script(npm);
        EXPECT_TRUE(script.open(QIODevice::WriteOnly));
        script.write(R"(#!/bin/sh
printf '%s\0' "$@" > ")" + root.filePath(QStringLiteral("npm-args")).toUtf8() + R"("
prefix="$4"
mkdir -p "$prefix/bin" && printf '#!/bin/sh\necho fake\n' > "$prefix/bin/codex" && chmod 755 "$prefix/bin/codex"
)");
        script.close();
        QFile::setPermissions(npm, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        return npm;
    }

    // A package tarball as the registry serves it: "package/" with the binary deep inside.
    QByteArray packageTarball(const QString &command)
    {
        QDir(root.path()).mkpath(QStringLiteral("pack/package/vendor/linux/") + command);
        QFile binary(root.filePath(QStringLiteral("pack/package/vendor/linux/") + command + QLatin1Char('/') + command));
        EXPECT_TRUE(binary.open(QIODevice::WriteOnly));
        binary.write("#!/bin/sh\necho 0.171.0\n");
        binary.close();
        QFile(root.filePath(QStringLiteral("pack/package/package.json"))).open(QIODevice::WriteOnly);
        QProcess tar;
        tar.start(QStringLiteral("/usr/bin/tar"), {QStringLiteral("-czf"), root.filePath(QStringLiteral("p.tgz")),
                                                   QStringLiteral("-C"), root.filePath(QStringLiteral("pack")),
                                                   QStringLiteral("package")});
        EXPECT_TRUE(tar.waitForFinished());
        QFile archive(root.filePath(QStringLiteral("p.tgz")));
        EXPECT_TRUE(archive.open(QIODevice::ReadOnly));
        return archive.readAll();
    }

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
        environment.status = [this](ConnectedInvoiceEngine engine) {
            return QFileInfo::exists(installed(toText(engine))) ? ConnectedInvoiceEngineStatus::notSignedIn
                                                                : ConnectedInvoiceEngineStatus::notInstalled;
        };
        environment.packages = [integrity](ConnectedInvoiceEngine engine) {
            InvoiceCLIPackage package = InvoiceCLIInstaller::pinnedPackage(engine, QStringLiteral("x86_64"));
            package.integrity = integrity;
            return package;
        };
        return InvoiceCLIInstaller(environment);
    }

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
};

TEST_F(InvoiceCLIInstallerTest, NpmInstallsThePinnedVersionIntoTheToolFolder)
{
    installer(writeFakeNpm(), {}).install(ConnectedInvoiceEngine::codex);

    QFile arguments(root.filePath(QStringLiteral("npm-args")));
    ASSERT_TRUE(arguments.open(QIODevice::ReadOnly));
    EXPECT_EQ(arguments.readAll().split('\0').mid(0, 7),
              (QList<QByteArray>{"install", "--global", "--prefix", tools().toUtf8(), "--no-audit", "--no-fund",
                                 "@openai/codex@0.171.0"}));
    EXPECT_TRUE(QFileInfo::exists(installed(QStringLiteral("codex"))));
    EXPECT_TRUE(downloads.isEmpty());
}

TEST_F(InvoiceCLIInstallerTest, AnInstalledToolIsLeftAsItIs)
{
    QDir().mkpath(tools() + QStringLiteral("/bin"));
    QFile(installed(QStringLiteral("claude"))).open(QIODevice::WriteOnly);

    installer(writeFakeNpm(), {}).install(ConnectedInvoiceEngine::claude);

    EXPECT_FALSE(QFileInfo::exists(root.filePath(QStringLiteral("npm-args"))));
}

TEST_F(InvoiceCLIInstallerTest, WithoutNpmTheCheckedBinaryIsTakenFromTheRegistry)
{
    const QByteArray tarball = packageTarball(QStringLiteral("codex"));
    registry.insert(QStringLiteral("/@openai/codex/-/codex-0.171.0-linux-x64.tgz"), tarball);
    const QByteArray integrity =
        "sha512-" + QCryptographicHash::hash(tarball, QCryptographicHash::Sha512).toBase64();

    installer({}, integrity).install(ConnectedInvoiceEngine::codex);

    QProcess tool;
    tool.start(installed(QStringLiteral("codex")), {});
    ASSERT_TRUE(tool.waitForFinished());
    EXPECT_EQ(tool.readAllStandardOutput(), "0.171.0\n");
    EXPECT_EQ(QDir(tools()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("bin")});
}

TEST_F(InvoiceCLIInstallerTest, AnAlteredOrMissingPackageInstallsNothing)
{
    QByteArray tarball = packageTarball(QStringLiteral("codex"));
    const QByteArray integrity =
        "sha512-" + QCryptographicHash::hash(tarball, QCryptographicHash::Sha512).toBase64();
    tarball[tarball.size() / 2] = char(tarball[tarball.size() / 2] ^ 1);
    registry.insert(QStringLiteral("/@openai/codex/-/codex-0.171.0-linux-x64.tgz"), tarball);

    EXPECT_EQ(failureOf([&] { installer({}, integrity).install(ConnectedInvoiceEngine::codex); }),
              Case::verificationFailed);
    EXPECT_FALSE(QFileInfo::exists(tools()));

    EXPECT_EQ(failureOf([&] { installer({}, integrity).install(ConnectedInvoiceEngine::claude); }),
              Case::downloadFailed);
    EXPECT_EQ(downloads.last().path(),
              QStringLiteral("/@anthropic-ai/claude-code-linux-x64/-/claude-code-linux-x64-2.1.346.tgz"));
}

TEST_F(InvoiceCLIInstallerTest, APackageWithoutTheToolFailsTheInstallation)
{
    const QByteArray tarball = packageTarball(QStringLiteral("something-else"));
    registry.insert(QStringLiteral("/@openai/codex/-/codex-0.171.0-linux-x64.tgz"), tarball);
    const QByteArray integrity =
        "sha512-" + QCryptographicHash::hash(tarball, QCryptographicHash::Sha512).toBase64();

    EXPECT_EQ(failureOf([&] { installer({}, integrity).install(ConnectedInvoiceEngine::codex); }), Case::installFailed);
    EXPECT_FALSE(QFileInfo::exists(installed(QStringLiteral("codex"))));
}

} // namespace
} // namespace mivra
