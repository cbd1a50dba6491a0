#pragma once

#include "Domain/TracedError.h"

#include <QStringList>

#include <exception>

namespace mivra {

class ExportCodeStorage;

// This device's export code (the key material of encrypted archives), shown as 12 words.
namespace ExportCodeService {

// Safe description "CodeError.unavailable"; what() is "ExportCodeService: unavailable".
class CodeError : public TracedError
{
public:
    enum class Code { unavailable };

    explicit CodeError(Code code);
    Code code() const noexcept { return m_code; }
    bool operator==(const CodeError &other) const noexcept { return m_code == other.m_code; }

private:
    Code m_code;
};

// The words of the stored code; when nothing (or nothing valid) is stored, a new code as from
// regenerate(). Throws the storage's read error (CodeError::unavailable for the keychain storage)
// and what regenerate() throws.
QStringList currentCode(ExportCodeStorage &storage);

// Makes, stores and returns a new code; the words are returned only once they are stored.
// Throws the storage's write error (CodeError::unavailable for the keychain storage).
QStringList regenerate(ExportCodeStorage &storage);

} // namespace ExportCodeService
} // namespace mivra
