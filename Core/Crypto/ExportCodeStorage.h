#pragma once

#include <QByteArray>

#include <optional>

namespace mivra {

// Where this device's export code (16 bytes) is kept.
class ExportCodeStorage
{
public:
    virtual ~ExportCodeStorage();

    // The stored bytes, or nothing when none (or nothing of the right size) is stored. Throws when
    // the store cannot be read (locked, not answering): that is never taken for "no code", which
    // would replace a code earlier archives still need.
    virtual std::optional<QByteArray> read() = 0;

    // Stores the bytes in place of the earlier ones. Throws on failure, leaving the earlier
    // bytes stored.
    virtual void write(const QByteArray &bytes) = 0;
};

} // namespace mivra
