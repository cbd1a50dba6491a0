#pragma once

#include "Tables/SynchronizedTable.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <optional>
#include <stdexcept>
#include <vector>

namespace mivra {

// The canonical JSON of a synchronised row, as the sync engine seals it (the forms are listed in
// SyncRecordStore.h). Reading it back checks every member against its column's kind, so a record
// from another device or a hostile server becomes a row only when it is well formed.
namespace SyncRecordCodec {

// A record that cannot become a row. The reason names what was wrong (and the column), never a
// value, so it may be logged and reported as it is.
class MalformedRecord : public std::runtime_error
{
public:
    explicit MalformedRecord(const QString &reason);
    QString reason() const { return QString::fromUtf8(what()); }
};

// A file payload column's reference: the digest and length of the bytes that travel apart.
struct PayloadReference {
    int column = 0;
    QByteArray sha256; // lower-case hex
    qint64 size = 0;
};

// A JSON number that is a whole number a double holds exactly (within +-2^53); nothing for any
// other value, so a number from outside is never cast out of range.
std::optional<qint64> wholeNumber(const QJsonValue &value);

// The lower-case hex SHA-256 of bytes.
QByteArray sha256Hex(const QByteArray &bytes);

// A row value as canonical JSON; file payload columns become their references.
QJsonObject toJson(const SynchronizedRow &row);

struct Decoded {
    SynchronizedRow row; // file payload columns are left absent: their bytes come apart
    std::vector<PayloadReference> payloads;
};

// Exactly one member per column, each of its column's kind, required columns present. Throws
// MalformedRecord.
Decoded fromJson(const SynchronizedTable &table, const QJsonObject &columns);

// Canonical JSON text (sorted members, compact) for storing and digests.
QByteArray canonicalText(const QJsonObject &columns);

} // namespace SyncRecordCodec
} // namespace mivra
