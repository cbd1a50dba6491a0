#pragma once

#include <QDateTime>

#include <concepts>

namespace mivra {

// Row records that carry a writable updatedAt, which a save that touches the row sets to now.
template <typename Record>
concept TimestampedRecord = requires(Record record) {
    { record.updatedAt } -> std::convertible_to<QDateTime>;
    record.updatedAt = QDateTime();
};

} // namespace mivra
