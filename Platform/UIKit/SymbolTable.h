#pragma once

#include <QString>
#include <QStringView>

#include <optional>

namespace mivra {

// The symbol names the screens use ("trash", "checkmark.circle.fill") and the icon file drawn for
// each, relative to the icon resources (":/icons/outline/trash.svg").
namespace SymbolTable {

inline constexpr QStringView resourceRoot = u":/icons/";

// The resource path of a symbol's icon; nothing for a name the table lacks.
std::optional<QString> resourcePath(QStringView symbolName);

// Every symbol name, in the table's order.
QStringList names();

} // namespace SymbolTable
} // namespace mivra
