/*
 * Runs one set of tests against the memory, file and Secret Service keychains, then checks how the
 * factory picks among them and what is special to single backends. The Secret Service tests use a
 * bus and keyring started by this process on first demand, and skip if those can't run. That
 * environment is shared by all tests here: starting it redirects the process to the private bus,
 * and locking its collection ends its use. File and settings tests each work in a temporary folder
 * of their own.
 */
#include "Keychain/FileKeychain.h"
#include "Keychain/InMemoryKeychain.h"
#include "Keychain/KeychainFactory.h"
#include "Keychain/SecretServiceKeychain.h"
#include "Waiting.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QUuid>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include <sys/stat.h>

using namespace mivra;

namespace {

// The mask drops the file type bits and keeps the permissions. If stat fails, the zeroed struct
// gives mode 0, so the caller's comparison fails as well.
mode_t modeOf(const QString &path)
{
    struct stat info {};
    EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0) << path.toStdString();
    return info.st_mode & 07777;
}

// A session bus of its own with its own GNOME Keyring, started on first use, so the Secret Service
// backend is exercised without ever reaching the user's keyring. Unavailable where the daemons
// are not installed.
class PrivateSecretService : public ::testing::Environment
{
public:
    // Google Test owns and deletes the object; this pointer only lets tests reach it.
    static PrivateSecretService *instance;

    // Returns whether the service can be used. The first call does the work, and later calls
    // repeat its outcome until the collection is locked, after which the answer is false.
    bool start()
    {
        if (m_started)
            return m_running && !m_locked;
        // Set before the first step that can fail, so a failed start isn't tried again and its
        // waiting time is spent once.
        m_started = true;
        // Starting a private bus and keyring is a state like any other: a busy machine may take long.
        const int budget = int(test::stateBudget.count());
        const QString busDaemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        const QString keyringDaemon = QStandardPaths::findExecutable(QStringLiteral("gnome-keyring-daemon"));
        if (busDaemon.isEmpty() || keyringDaemon.isEmpty())
            return false;
        m_home = std::make_unique<QTemporaryDir>();
        m_bus = std::make_unique<QProcess>();
        m_keyring = std::make_unique<QProcess>();
        if (!m_home->isValid())
            return false;

        // Services the bus starts on demand inherit these folders too.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The keyring keeps its files under these folders, so pointing them at the temporary
        // folder leaves the user's own data alone.
        environment.insert(QStringLiteral("HOME"), m_home->path());
        environment.insert(QStringLiteral("XDG_DATA_HOME"), m_home->filePath(QStringLiteral("data")));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home->filePath(QStringLiteral("config")));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_home->path());
        m_bus->setProcessEnvironment(environment);
        // Without forking, the daemon stays the direct child of this QProcess, so TearDown can
        // kill it. Printing the address on standard output also serves as the sign that the bus is
        // ready.
        m_bus->start(busDaemon, {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--nopidfile"),
                                QStringLiteral("--print-address=1"),
                                QStringLiteral("--address=unix:path=") + m_home->filePath(QStringLiteral("bus"))});
        if (!m_bus->waitForReadyRead(budget))
            return false;
        const QByteArray address = m_bus->readLine().trimmed();
        // The keychain under test connects from this process, so the process itself needs the
        // private address too. The setting stays for all tests that follow.
        qputenv("DBUS_SESSION_BUS_ADDRESS", address);
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QString::fromUtf8(address));

        m_keyring->setProcessEnvironment(environment);
        // Running in the foreground again keeps the daemon a child that can be killed.
        m_keyring->start(keyringDaemon,
                        {QStringLiteral("--foreground"), QStringLiteral("--unlock"), QStringLiteral("--components=secrets")});
        if (!m_keyring->waitForStarted(budget))
            return false;
        // The daemon reads the new keyring's password from standard input up to its end.
        m_keyring->write("mivra-test-password");
        m_keyring->waitForBytesWritten(5000);
        m_keyring->closeWriteChannel();
        const QDeadlineTimer deadline(test::stateBudget);
        while (!deadline.hasExpired()) {
            // A started process doesn't yet answer on the bus, so the service is asked every 100
            // ms until it does or the budget runs out.
            if (SecretServiceKeychain::isReachable())
                return m_running = true;
            QThread::msleep(100);
        }
        // m_running stays false, so later calls give up at once; the processes already started are
        // left to TearDown.
        return false;
    }

    // Locks the login collection. Nothing can unlock it again without a prompt, so later tests in
    // this process find the service unavailable and skip.
    bool lockCollection()
    {
        // Set before the request is sent, so even a failed attempt keeps later tests away from a
        // keyring in doubt.
        m_locked = true;
        QProcess send;
        // The keyring's environment holds the private bus address, which is what --session
        // resolves to.
        send.setProcessEnvironment(m_keyring->processEnvironment());
        send.start(QStringLiteral("dbus-send"),
                   {QStringLiteral("--session"), QStringLiteral("--print-reply"),
                    QStringLiteral("--dest=org.freedesktop.secrets"), QStringLiteral("/org/freedesktop/secrets"),
                    QStringLiteral("org.freedesktop.Secret.Service.Lock"),
                    QStringLiteral("array:objpath:/org/freedesktop/secrets/collection/login")});
        // With --print-reply, dbus-send waits for the answer and exits with an error code if the
        // call fails.
        return test::waitForExit(send) && send.exitCode() == 0;
    }

    // Runs once after all tests. The pointers are null if start was never called or gave up early.
    // The keyring is stopped before the bus it is connected to, and the folder goes last because
    // both processes have files in it.
    void TearDown() override
    {
        for (QProcess *process : {m_keyring.get(), m_bus.get()}) {
            if (process && process->state() != QProcess::NotRunning) {
                process->kill();
                test::waitForExit(*process);
            }
        }
        m_keyring.reset();
        m_bus.reset();
        m_home.reset();
    }

private:
    // Tells that start was attempted, not that it worked; m_running holds the result.
    bool m_started = false;
    bool m_running = false;
    bool m_locked = false;
    std::unique_ptr<QTemporaryDir> m_home;
    std::unique_ptr<QProcess> m_bus;
    std::unique_ptr<QProcess> m_keyring;
};

// Registering happens during static initialisation, before the tests run. It starts no process,
// because the class doesn't override SetUp and leaves the work to start.
PrivateSecretService *PrivateSecretService::instance =
    static_cast<PrivateSecretService *>(::testing::AddGlobalTestEnvironment(new PrivateSecretService));

// One keychain implementation for the shared tests. make returns null if the backend can't be used
// on this machine, which skips the test.
struct Backend {
    const char *name;
    std::function<std::shared_ptr<Keychain>(const QString &folder)> make;
};

// Google Test finds this by argument-dependent lookup and prints the name instead of the raw bytes
// of the struct.
void PrintTo(const Backend &backend, std::ostream *out)
{
    *out << backend.name;
}

// Gives each test a new keychain of the backend under test, along with a service name and folder
// of its own.
class KeychainContractTest : public ::testing::TestWithParam<Backend>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // The subfolder doesn't exist yet, so the file backend has to create it.
        m_keychain = GetParam().make(m_dir.filePath(QStringLiteral("keychain")));
        if (!m_keychain)
            GTEST_SKIP() << "backend not reachable here";
        // A service of its own, so a real Secret Service never sees an item of the user's.
        m_service = QStringLiteral("com.mivra.tests.") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    }
    void TearDown() override
    {
        // TearDown runs even after a skip in SetUp, when there is no keychain. The result is
        // ignored because a test may have removed its item already.
        if (m_keychain)
            m_keychain->remove({m_service, QStringLiteral("account"), KeychainSyncMatch::any});
    }

    // Declared before the keychain so that it is destroyed after it, and the folder outlasts its
    // user.
    QTemporaryDir m_dir;
    std::shared_ptr<Keychain> m_keychain;
    QString m_service;
};

// Follows one item through its life: absent, written, replaced, removed and absent again. Reading
// or removing an absent item answers itemNotFound.
TEST_P(KeychainContractTest, WritesReplacesAndRemovesItems)
{
    const KeychainQuery query{m_service, QStringLiteral("account"), KeychainSyncMatch::any};
    EXPECT_EQ(m_keychain->read(query).status, KeychainStatus::itemNotFound);
    EXPECT_EQ(m_keychain->remove(query), KeychainStatus::itemNotFound);

    // The length is given because the data starts with a zero byte, at which a C string would end.
    // The byte 0xff is not valid UTF-8, so a backend that stored the data as plain text would
    // damage it.
    const QByteArray binary("\x00\x01\xff key", 7);
    ASSERT_EQ(m_keychain->write({m_service, QStringLiteral("account"), binary, false}), KeychainStatus::success);
    KeychainReadResult read = m_keychain->read(query);
    ASSERT_EQ(read.status, KeychainStatus::success);
    EXPECT_EQ(read.data, binary);

    // Writing to the same service and account replaces the item and needs no removal first.
    ASSERT_EQ(m_keychain->write({m_service, QStringLiteral("account"), "second", false}), KeychainStatus::success);
    EXPECT_EQ(m_keychain->read(query).data, "second");
    EXPECT_EQ(m_keychain->read({m_service, QStringLiteral("other"), KeychainSyncMatch::any}).status,
              KeychainStatus::itemNotFound);

    EXPECT_EQ(m_keychain->remove(query), KeychainStatus::success);
    EXPECT_EQ(m_keychain->read(query).status, KeychainStatus::itemNotFound);
}

// One service and account can hold two items, told apart by the sync flag. Writing one must leave
// the other as it was.
TEST_P(KeychainContractTest, SynchronisedAndDeviceOnlyItemsAreDistinct)
{
    const QString account = QStringLiteral("account");
    ASSERT_EQ(m_keychain->write({m_service, account, "device", false}), KeychainStatus::success);
    EXPECT_EQ(m_keychain->read({m_service, account, KeychainSyncMatch::synchronizable}).status,
              KeychainStatus::itemNotFound);
    // Matching any falls back to the device item as long as no synchronised one exists.
    EXPECT_EQ(m_keychain->read({m_service, account, KeychainSyncMatch::any}).data, "device");

    ASSERT_EQ(m_keychain->write({m_service, account, "synced", true}), KeychainStatus::success);
    EXPECT_EQ(m_keychain->read({m_service, account, KeychainSyncMatch::deviceOnly}).data, "device");
    EXPECT_EQ(m_keychain->read({m_service, account, KeychainSyncMatch::synchronizable}).data, "synced");
    // With both present, any prefers the synchronised item.
    EXPECT_EQ(m_keychain->read({m_service, account, KeychainSyncMatch::any}).data, "synced");

    // Removing the synchronised item brings the device item back into view for any.
    EXPECT_EQ(m_keychain->remove({m_service, account, KeychainSyncMatch::synchronizable}), KeychainStatus::success);
    EXPECT_EQ(m_keychain->read({m_service, account, KeychainSyncMatch::any}).data, "device");
}

INSTANTIATE_TEST_SUITE_P(
    Backends, KeychainContractTest,
    ::testing::Values(
        Backend{"memory", [](const QString &) { return std::make_shared<InMemoryKeychain>(); }},
        Backend{"file", [](const QString &folder) { return std::make_shared<FileKeychain>(folder); }},
        Backend{"secretService",
                [](const QString &) -> std::shared_ptr<Keychain> {
                    // Runs inside SetUp, not when the list is built, so the daemons start only if
                    // a test needs them.
                    if (!PrivateSecretService::instance->start())
                        return nullptr;
                    return std::make_shared<SecretServiceKeychain>();
                }}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(KeychainFactoryTest, ChoosesSecretServiceWhenItAnswersElseFiles)
{
    QTemporaryDir dir;
    QSettings settings(dir.filePath("settings.ini"), QSettings::IniFormat);
    // Which half runs depends on the machine: with the private service available its backend is
    // expected, otherwise the file backend is tested.
    if (PrivateSecretService::instance->start()) {
        EXPECT_EQ(KeychainFactory::create(dir.path(), settings)->backendName(), "secret-service");
        return;
    }
    // No session bus at all: nothing answers.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + QFile::encodeName(dir.filePath("no-bus")));
    const std::shared_ptr<Keychain> keychain = KeychainFactory::create(dir.path(), settings);
    ASSERT_EQ(keychain->backendName(), "file");
    // static_cast does no check at run time, so the ASSERT on the backend name has to come before
    // it.
    EXPECT_EQ(static_cast<FileKeychain &>(*keychain).folder(), dir.filePath("keychain"));
}

// A start of the program: what the settings already record, whether the service answers, and the
// backend name expected from that.
struct BackendChoice {
    const char *name;
    const char *recorded; // "" for a first start
    bool secretServiceAnswers;
    const char *expectedBackend;
};

void PrintTo(const BackendChoice &choice, std::ostream *out)
{
    *out << choice.name;
}

class KeychainBackendChoiceTest : public ::testing::TestWithParam<BackendChoice>
{
};

// The backend that holds the keys is chosen once and kept, whoever answers at a later start.
TEST_P(KeychainBackendChoiceTest, KeepsTheRecordedBackend)
{
    const BackendChoice &choice = GetParam();
    QTemporaryDir dir;
    QSettings settings(dir.filePath("settings.ini"), QSettings::IniFormat);
    const QString key = QLatin1String(KeychainFactory::backendSetting);
    if (*choice.recorded)
        settings.setValue(key, QString::fromLatin1(choice.recorded));

    // Passing a bool fixes the answer in advance, so the test needs no running service.
    const std::shared_ptr<Keychain> keychain = KeychainFactory::create(dir.path(), settings, choice.secretServiceAnswers);
    EXPECT_EQ(keychain->backendName(), QLatin1String(choice.expectedBackend));
    // An existing record must stay as it was; on a first start the backend just chosen must have
    // been recorded.
    const QString expectedRecord = *choice.recorded ? QString::fromLatin1(choice.recorded)
                                                    : QString::fromLatin1(choice.expectedBackend);
    // QSettings objects on the same file in one process see each other's values, so the record is
    // visible here without a sync.
    EXPECT_EQ(QSettings(dir.filePath("settings.ini"), QSettings::IniFormat).value(key).toString(), expectedRecord);
}

// In the last row the name says the service is unreachable while the record stays
// "secret-service". A later start that does reach it therefore opens the same backend, as in the
// row before.
INSTANTIATE_TEST_SUITE_P(
    Starts, KeychainBackendChoiceTest,
    ::testing::Values(BackendChoice{"firstStartWithSecretService", "", true, "secret-service"},
                      BackendChoice{"firstStartWithoutSecretService", "", false, "file"},
                      BackendChoice{"filesKeptWhenSecretServiceAppears", "file", true, "file"},
                      BackendChoice{"secretServiceKept", "secret-service", true, "secret-service"},
                      BackendChoice{"secretServiceMissingNeverFallsBackToFiles", "secret-service", false,
                                    "secret-service (unreachable)"}),
    [](const auto &info) { return std::string(info.param.name); });

// Keys kept in files are opened without asking the Secret Service (which loads libsecret and may
// wake a keyring daemon); the other choices need its answer.
TEST_P(KeychainBackendChoiceTest, AsksTheSecretServiceOnlyWhenTheChoiceNeedsIt)
{
    const BackendChoice &choice = GetParam();
    QTemporaryDir dir;
    QSettings settings(dir.filePath("settings.ini"), QSettings::IniFormat);
    if (*choice.recorded)
        settings.setValue(QLatin1String(KeychainFactory::backendSetting), QString::fromLatin1(choice.recorded));
    int asked = 0;
    // This overload takes a function in place of the fixed answer, so the factory's questions can
    // be counted.
    const std::shared_ptr<Keychain> keychain = KeychainFactory::create(dir.path(), settings, [&](QString *) {
        ++asked;
        return choice.secretServiceAnswers;
    });
    EXPECT_EQ(keychain->backendName(), QLatin1String(choice.expectedBackend));
    // A record of "file" must cause no question; a first start or a record of "secret-service"
    // must cause exactly one.
    EXPECT_EQ(asked, qstrcmp(choice.recorded, "file") == 0 ? 0 : 1);
}

TEST(KeychainFactoryTest, UnreachableRecordedSecretServiceRefusesEveryCall)
{
    QTemporaryDir dir;
    QSettings settings(dir.filePath("settings.ini"), QSettings::IniFormat);
    settings.setValue(QLatin1String(KeychainFactory::backendSetting), QStringLiteral("secret-service"));
    const std::shared_ptr<Keychain> keychain = KeychainFactory::create(dir.path(), settings, false);

    const QString service = QStringLiteral("com.mivra.tests.unreachable");
    // The answer is unavailable, not itemNotFound, so a caller can't conclude that no key exists
    // and create another.
    EXPECT_EQ(keychain->read({service, "key", KeychainSyncMatch::any}).status, KeychainStatus::unavailable);
    EXPECT_EQ(keychain->write({service, "key", "made elsewhere", true}), KeychainStatus::unavailable);
    EXPECT_EQ(keychain->remove({service, "key", KeychainSyncMatch::any}), KeychainStatus::unavailable);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("keychain"))) << "nothing is kept in files instead";
}

TEST(SecretServiceKeychainTest, LockedCollectionAnswersWithoutPrompting)
{
    if (!PrivateSecretService::instance->start())
        GTEST_SKIP() << "no private Secret Service here";
    SecretServiceKeychain keychain;
    const QString service = QStringLiteral("com.mivra.tests.locked");
    // Written while still unlocked, so that the later read, overwrite and removal concern an item
    // that exists.
    ASSERT_EQ(keychain.write({service, "key", "before", true}), KeychainStatus::success);
    ASSERT_TRUE(PrivateSecretService::instance->lockCollection());

    // Each call answers without a prompt, which would wait for a user who is not there.
    EXPECT_EQ(keychain.read({service, "key", KeychainSyncMatch::any}).status, KeychainStatus::interactionNotAllowed);
    EXPECT_EQ(keychain.write({service, "key", "after", true}), KeychainStatus::interactionNotAllowed);
    // Creating an item is checked apart from overwriting one, since no existing item is involved.
    EXPECT_EQ(keychain.write({service, "other", "new", true}), KeychainStatus::interactionNotAllowed);
    EXPECT_EQ(keychain.remove({service, "key", KeychainSyncMatch::any}), KeychainStatus::interactionNotAllowed);
}

TEST(FileKeychainTest, KeepsItemsPrivateAndAcrossInstances)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("keychain"));
    // A folder left with loose permissions is tightened on the next write.
    ASSERT_TRUE(QDir().mkpath(folder));
    // Sets the loose mode outright, because what mkpath leaves depends on the umask of the
    // machine.
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0755), 0);

    // Used as a path, this name would climb out of the keychain folder. The checks below expect
    // one file inside the folder and no other entry beside it.
    const QString hostile = QStringLiteral("../../escape");
    ASSERT_EQ(FileKeychain(folder).write({hostile, hostile, "secret", true}), KeychainStatus::success);

    EXPECT_EQ(modeOf(folder), 0700u);
    // Hidden files are listed too, so a temporary file left over from writing would raise the
    // count above one.
    const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden);
    ASSERT_EQ(files.size(), 1);
    EXPECT_EQ(modeOf(files.front().filePath()), 0600u);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"keychain"});

    // A second instance shares no memory with the writer, so the value must come from disk.
    EXPECT_EQ(FileKeychain(folder).read({hostile, hostile, KeychainSyncMatch::any}).data, "secret");
}

TEST(FileKeychainTest, UnreadableItemIsUnavailableNotAbsent)
{
    // Reporting a damaged item as absent would let a caller store a new key over it.
    QTemporaryDir dir;
    FileKeychain keychain(dir.filePath(QStringLiteral("keychain")));
    ASSERT_EQ(keychain.write({"svc", "acct", "value", false}), KeychainStatus::success);
    // The folder is new and the write succeeded, so its one file is the item to damage.
    const QString path = QDir(keychain.folder()).entryInfoList(QDir::Files).front().filePath();
    QFile file(path);
    // Truncating leaves none of the valid content behind the new text.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("not json");
    file.close();

    EXPECT_EQ(keychain.read({"svc", "acct", KeychainSyncMatch::any}).status, KeychainStatus::unavailable);
}

} // namespace
