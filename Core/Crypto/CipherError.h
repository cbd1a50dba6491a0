#pragma once

#include "Domain/TracedError.h"

#include <string>

namespace mivra {

// A failure of the cipher library (AES-GCM, HKDF, random source): what failed, and why. Its safe
// description is "CipherError.<code>"; what() names the call and the library's reason.
class CipherError : public TracedError
{
public:
    enum class Code {
        // A key, nonce or sealed box of a size the cipher cannot take.
        incorrectParameterSize,
        // A wrong key or altered bytes: the tag did not verify. No plaintext is returned.
        authenticationFailure,
        // Any other failure inside the library.
        libraryFailure,
    };

    CipherError(Code code, const std::string &what);

    Code code() const noexcept { return m_code; }

private:
    Code m_code;
};

} // namespace mivra
