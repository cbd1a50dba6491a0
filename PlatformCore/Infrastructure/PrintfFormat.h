#pragma once

#include <QString>

#include <variant>
#include <vector>

namespace mivra {

// Fills the printf-style placeholders that catalogue texts use, without a locale: "%@" takes a
// text, "%lld" a signed 64-bit integer in plain decimal digits, "%1$@" / "%2$lld" take arguments
// by position (so a translation may reorder them) and "%%" is a percent sign. Anything else after
// a "%" stays as written.
class PrintfFormat
{
public:
    using Argument = std::variant<QString, qint64>;

    // A placeholder whose argument is missing or of the other kind is left out of the result.
    static QString fill(const QString &format, const std::vector<Argument> &arguments);
};

} // namespace mivra
