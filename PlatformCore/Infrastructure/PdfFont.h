#pragma once

#include <QFont>
#include <QString>

namespace mivra {

// The sans-serif face of every PDF the practice prints (claim forms, claim reports, procedure
// documents): Nimbus Sans from fonts-urw-base35, which has Helvetica's metrics, registered from
// its files so the output never depends on the desktop's font configuration.
namespace PdfFont {

// The registered family ("Nimbus Sans"); "Helvetica" when its files are missing, which
// fontconfig then maps to the closest face. Registers once; safe from any thread.
QString family();

// The face at a size in points (on a 72 dpi device, points are device units).
QFont font(qreal pointSize, QFont::Weight weight = QFont::Normal);

} // namespace PdfFont
} // namespace mivra
