#pragma once

#include "Domain/TracedError.h"

#include <QString>

namespace mivra {

// Why a file could not become an attachment.
class AttachmentServiceError : public TracedError
{
public:
    enum class Code { visitNotFound };

    explicit AttachmentServiceError(Code code);

    Code code() const { return m_code; }
    // "Visit not found while attaching a file", translated.
    QString localizedDescription() const;

    bool operator==(const AttachmentServiceError &other) const { return m_code == other.m_code; }

private:
    Code m_code;
};

} // namespace mivra
