#pragma once

#include <QString>

#include <memory>

namespace mivra {

class Keychain;

// Chooses the keychain backend of this machine and holds the one the application uses.
class KeychainFactory
{
public:
    // The Secret Service when one answers, else the file keychain in the folder "keychain" of
    // dataFolder (with a warning in the log).
    static std::shared_ptr<Keychain> create(const QString &dataFolder);

    // The process's keychain: the one set with setShared, else one made once by create() over
    // the application's data folder.
    static std::shared_ptr<Keychain> shared();

    // Replaces the process's keychain (tests pass an in-memory one); null returns to the default.
    static void setShared(std::shared_ptr<Keychain> keychain);
};

} // namespace mivra
