/*
 * Builds the cipher error so that its code becomes a fixed, readable name in the description,
 * while the caller's detailed text is passed to the base class separately.
 */
#include "Crypto/CipherError.h"

namespace mivra {

namespace {

QString codeName(CipherError::Code code)
{
    switch (code) {
    case CipherError::Code::incorrectParameterSize:
        return QStringLiteral("incorrectParameterSize");
    case CipherError::Code::authenticationFailure:
        return QStringLiteral("authenticationFailure");
    case CipherError::Code::libraryFailure:
        return QStringLiteral("libraryFailure");
    }
    // Reached only by a value outside the enumerators.
    return QStringLiteral("unknown");
}

} // namespace

CipherError::CipherError(Code code, const std::string &what)
    : TracedError(QStringLiteral("CipherError.") + codeName(code), {}, QByteArray::fromStdString(what))
    , m_code(code)
{
}

} // namespace mivra
