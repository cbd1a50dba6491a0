#include "Keychain/Keychain.h"

namespace mivra {

Keychain::~Keychain() = default;

} // namespace mivra
