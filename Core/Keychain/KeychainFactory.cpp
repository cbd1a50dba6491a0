#include "Keychain/KeychainFactory.h"

#include "Keychain/FileKeychain.h"
#include "Keychain/SecretServiceKeychain.h"

#include <QDir>
#include <QLoggingCategory>
#include <QSettings>
#include <QStandardPaths>

#include <mutex>

namespace mivra {

namespace {

Q_LOGGING_CATEGORY(lcKeychainFactory, "com.mivra.core.Keychain")

std::mutex sharedMutex;
std::shared_ptr<Keychain> sharedKeychain;

const QString secretServiceName = QStringLiteral("secret-service");
const QString fileName = QStringLiteral("file");

// Stands in for the recorded Secret Service while it does not answer: every call is refused, so
// nothing is read from or made on another store.
class UnreachableKeychain : public Keychain
{
public:
    KeychainReadResult read(const KeychainQuery &) override { return {KeychainStatus::unavailable, {}}; }
    KeychainStatus write(const KeychainItem &) override { return KeychainStatus::unavailable; }
    KeychainStatus remove(const KeychainQuery &) override { return KeychainStatus::unavailable; }
    QString backendName() const override { return secretServiceName + QStringLiteral(" (unreachable)"); }
};

} // namespace

std::shared_ptr<Keychain> KeychainFactory::create(const QString &dataFolder, QSettings &settings)
{
    // A lambda, not the function's address: g++ 12 at -O2 warns (-Waddress) that the address a
    // std::function tests is never null.
    return create(dataFolder, settings,
                  SecretServiceProbe([](QString *reason) { return SecretServiceKeychain::isReachable(reason); }));
}

std::shared_ptr<Keychain> KeychainFactory::create(const QString &dataFolder, QSettings &settings,
                                                  const SecretServiceProbe &probe)
{
    // Asking would load libsecret, talk over the session bus and, on a desktop that starts a
    // keyring on demand, wake its daemon: at launch that all counts against the short wait for
    // the device's sync identity, for an answer files-kept keys never use.
    if (settings.value(QLatin1String(backendSetting)).toString() == fileName)
        return create(dataFolder, settings, false);
    QString reason;
    const bool answers = probe(&reason);
    return create(dataFolder, settings, answers, reason);
}

std::shared_ptr<Keychain> KeychainFactory::create(const QString &dataFolder, QSettings &settings,
                                                  bool secretServiceAnswers, const QString &reason)
{
    const QString folder = QDir(dataFolder).filePath(QStringLiteral("keychain"));
    const QString recorded = settings.value(QLatin1String(backendSetting)).toString();
    if (recorded == fileName)
        return std::make_shared<FileKeychain>(folder);
    if (recorded == secretServiceName) {
        if (secretServiceAnswers)
            return std::make_shared<SecretServiceKeychain>();
        qCWarning(lcKeychainFactory).noquote()
            << "The Secret Service that holds this application's keys does not answer (" << reason
            << "); encrypted data stays closed until it does";
        return std::make_shared<UnreachableKeychain>();
    }
    if (!recorded.isEmpty())
        qCWarning(lcKeychainFactory).noquote() << "Unknown keychain backend" << recorded << "recorded; choosing again";

    std::shared_ptr<Keychain> chosen;
    if (secretServiceAnswers) {
        chosen = std::make_shared<SecretServiceKeychain>();
    } else {
        qCWarning(lcKeychainFactory).noquote()
            << "No Secret Service answers (" << reason << "); keys are kept in files readable only by this user in"
            << folder;
        chosen = std::make_shared<FileKeychain>(folder);
    }
    settings.setValue(QLatin1String(backendSetting), secretServiceAnswers ? secretServiceName : fileName);
    settings.sync();
    return chosen;
}

std::shared_ptr<Keychain> KeychainFactory::shared()
{
    std::lock_guard lock(sharedMutex);
    if (!sharedKeychain) {
        QSettings settings;
        sharedKeychain = create(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation), settings);
    }
    return sharedKeychain;
}

void KeychainFactory::setShared(std::shared_ptr<Keychain> keychain)
{
    std::lock_guard lock(sharedMutex);
    sharedKeychain = std::move(keychain);
}

} // namespace mivra
