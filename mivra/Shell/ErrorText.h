#pragma once

#include <QString>

#include <exception>

namespace mivra {

// What an alert shows for a failed database call: the error's localized description and, after
// an empty line, its recovery suggestion when it has one.
QString databaseErrorText(const std::exception_ptr &error);

} // namespace mivra
