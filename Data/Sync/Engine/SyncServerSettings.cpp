/*
 * Loads and saves the server settings and decides whether they are complete and their transport
 * acceptable. Address, database and user go through QSettings, while the password goes to the
 * keychain under an account name built from user and address. Changing either of those therefore
 * points to another password entry.
 */
#include "Sync/Engine/SyncServerSettings.h"

#include "Keychain/Keychain.h"

#include <QHostAddress>
#include <QSettings>

namespace mivra {

namespace {

const QString addressKey = QStringLiteral("sync/serverAddress");
const QString databaseKey = QStringLiteral("sync/serverDatabase");
const QString userKey = QStringLiteral("sync/serverUser");

QString account(const SyncServerSettings &settings)
{
    // Reading and writing must build the same name, so address paths ending in /db and /db/ are
    // made alike.
    return settings.user + QLatin1Char('@') + settings.address.toString(QUrl::RemoveUserInfo | QUrl::StripTrailingSlash);
}

} // namespace

bool SyncServerSettings::isComplete() const
{
    return address.isValid() && !address.host().isEmpty() && !database.isEmpty() && !user.isEmpty();
}

bool SyncServerSettings::isTransportAllowed(const QUrl &address)
{
    const QString scheme = address.scheme().toLower();
    if (scheme == QLatin1String("https"))
        return true;
    if (scheme != QLatin1String("http"))
        return false;
    const QString host = address.host();
    return host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0 || QHostAddress(host).isLoopback();
}

SyncServerSettings SyncServerSettings::load(QSettings &settings)
{
    SyncServerSettings result;
    result.address = QUrl(settings.value(addressKey).toString());
    // A missing key keeps the default name; a stored empty one stays empty and fails isComplete().
    result.database = settings.value(databaseKey, result.database).toString();
    result.user = settings.value(userKey).toString();
    return result;
}

void SyncServerSettings::save(QSettings &settings) const
{
    // Credentials typed into the address are cut out, so they do not reach the settings file.
    settings.setValue(addressKey, address.toString(QUrl::RemoveUserInfo));
    settings.setValue(databaseKey, database);
    settings.setValue(userKey, user);
}

QString SyncServerSettings::readPassword(Keychain &keychain) const
{
    const KeychainReadResult result =
        keychain.read({QString::fromLatin1(keychainService), account(*this), KeychainSyncMatch::deviceOnly});
    // A missing entry and a failed read both come back as an empty string.
    return result.status == KeychainStatus::success ? QString::fromUtf8(result.data) : QString();
}

bool SyncServerSettings::writePassword(Keychain &keychain, const QString &password) const
{
    return keychain.write({QString::fromLatin1(keychainService), account(*this), password.toUtf8(), false})
           == KeychainStatus::success;
}

} // namespace mivra
