#pragma once

#include "Crypto/AttachmentCrypto.h"
#include "Domain/TracedError.h"
#include "Infrastructure/LocalizedError.h"

#include <QString>

namespace mivra {

// The largest file a record can carry. An attachment's or an invoice's file travels to the
// doctor's other computers sealed, inside the record's row, and SQLite holds at most 1,000,000,000
// bytes in one value: a larger file would be kept here and then fail at every sync. It is refused
// when it is added instead, before anything is stored.
namespace RecordFileLimit {

// Sealed, with room left for the row's other columns.
inline constexpr qint64 largestSealedBytes = 1'000'000'000 - (qint64(1) << 20);
// As the doctor picks it, before sealing.
inline constexpr qint64 largestFileBytes = largestSealedBytes - AttachmentCrypto::overhead;

// The file is larger than largestFileBytes; its texts say so, with both sizes, for the doctor.
class TooLarge : public TracedError, public LocalizedError
{
public:
    explicit TooLarge(qint64 size);
    qint64 size() const { return m_size; }
    QString errorDescription() const override;
    QString recoverySuggestion() const override;

private:
    qint64 m_size;
};

// Throws TooLarge when the file at `path` is larger than largestFileBytes; a file that cannot be
// looked at is left to the step that reads it.
void check(const QString &path);

} // namespace RecordFileLimit
} // namespace mivra
