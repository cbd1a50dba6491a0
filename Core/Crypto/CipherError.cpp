#include "Crypto/CipherError.h"

namespace mivra {

CipherError::CipherError(Code code, const std::string &what)
    : std::runtime_error(what)
    , m_code(code)
{
}

} // namespace mivra
