#pragma once

#include <QString>
#include <QStringView>

namespace mivra::ListMarker {

// The text the list buttons insert: a line break, then the bullet sign and a space.
QString bullet();

// A line break, the next number and ". ": one more than the number that starts the current line
// (the text after the last line feed of textBefore) when that number is followed by ". ", else 1.
// A number of digits other than ASCII, one too large for 64 bits, or the largest 64-bit number
// itself starts again at 1. A carriage return before a line feed keeps the line whole.
QString numbered(QStringView textBefore);

} // namespace mivra::ListMarker
