#include "Keychain/KeychainFactory.h"

#include "Keychain/FileKeychain.h"
#include "Keychain/SecretServiceKeychain.h"

#include <QDir>
#include <QLoggingCategory>
#include <QStandardPaths>

#include <mutex>

namespace mivra {

namespace {

Q_LOGGING_CATEGORY(lcKeychainFactory, "com.mivra.core.Keychain")

std::mutex sharedMutex;
std::shared_ptr<Keychain> sharedKeychain;

} // namespace

std::shared_ptr<Keychain> KeychainFactory::create(const QString &dataFolder)
{
    QString reason;
    if (SecretServiceKeychain::isReachable(&reason))
        return std::make_shared<SecretServiceKeychain>();
    const QString folder = QDir(dataFolder).filePath(QStringLiteral("keychain"));
    qCWarning(lcKeychainFactory).noquote()
        << "No Secret Service answers (" << reason << "); keys are kept in files readable only by this user in"
        << folder;
    return std::make_shared<FileKeychain>(folder);
}

std::shared_ptr<Keychain> KeychainFactory::shared()
{
    std::lock_guard lock(sharedMutex);
    if (!sharedKeychain)
        sharedKeychain = create(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
    return sharedKeychain;
}

void KeychainFactory::setShared(std::shared_ptr<Keychain> keychain)
{
    std::lock_guard lock(sharedMutex);
    sharedKeychain = std::move(keychain);
}

} // namespace mivra
