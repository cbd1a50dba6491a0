#pragma once

#include <QDateTime>

#include <concepts>

namespace mivra {

// Items that lists group by the calendar day of their `date` (visits and visit rows).
template <typename T>
concept DateGroupable = requires(const T &item) {
    { item.date } -> std::convertible_to<QDateTime>;
};

} // namespace mivra
