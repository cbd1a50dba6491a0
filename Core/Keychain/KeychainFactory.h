#pragma once

#include <QString>

#include <functional>
#include <memory>

class QSettings;

namespace mivra {

class Keychain;

// Chooses the keychain backend of this machine and holds the one the application uses.
class KeychainFactory
{
public:
    // The setting naming the backend that holds the keys: "secret-service" or "file".
    static constexpr char backendSetting[] = "keychainBackend";

    // The backend recorded in `settings`. Nothing recorded yet: the Secret Service when one
    // answers, else the file keychain in the folder "keychain" of dataFolder (with a warning in
    // the log), and the choice is recorded. Keys are never made on another backend than the
    // recorded one: a recorded Secret Service that does not answer gives a keychain that answers
    // `unavailable` to every call (so the data key reads as keyUnavailable) until a later start
    // finds it again.
    static std::shared_ptr<Keychain> create(const QString &dataFolder, QSettings &settings);
    // Whether the Secret Service answers (else why not, in `reason`).
    using SecretServiceProbe = std::function<bool(QString *reason)>;
    // The same, asking `probe` only when the choice depends on it: keys kept in files never
    // wake a Secret Service.
    static std::shared_ptr<Keychain> create(const QString &dataFolder, QSettings &settings,
                                            const SecretServiceProbe &probe);
    // The same, told whether the Secret Service answers instead of asking it.
    static std::shared_ptr<Keychain> create(const QString &dataFolder, QSettings &settings,
                                            bool secretServiceAnswers, const QString &reason = {});

    // The process's keychain: the one set with setShared, else one made once by create() over
    // the application's data folder and settings.
    static std::shared_ptr<Keychain> shared();

    // Replaces the process's keychain (tests pass an in-memory one); null returns to the default.
    static void setShared(std::shared_ptr<Keychain> keychain);
};

} // namespace mivra
