#pragma once

#include <QString>
#include <QUrl>

class QSettings;

namespace mivra {

class Keychain;

// Where the practice's server is and who we are on it. The password is kept in the keychain,
// never in the settings file.
struct SyncServerSettings {
    QUrl address;                          // e.g. https://couch.example.org:6984
    QString database = QStringLiteral("mivra-practice");
    QString user;

    bool operator==(const SyncServerSettings &) const = default;

    // Configured enough to try: an address with a scheme and host, a database and a user.
    bool isComplete() const;

    // Plain http is allowed only to this computer; every other address must use https.
    static bool isTransportAllowed(const QUrl &address);

    static SyncServerSettings load(QSettings &settings);
    void save(QSettings &settings) const;

    // The password of `user` at `address`, from the keychain; empty when none is stored.
    QString readPassword(Keychain &keychain) const;
    // Stores the password; false when the keychain refused.
    bool writePassword(Keychain &keychain, const QString &password) const;

    static constexpr const char *keychainService = "com.mivra.app.syncServer";
};

} // namespace mivra
