#pragma once

#include "ClaimForms/InsurerFormTemplate.h"

#include <QImage>

namespace mivra {

// Our own neutral claim-form design for the insurers whose printed forms we do not ship: one
// layout in points on a Letter page, restyled per insurer (header, form code, optional
// hospitalisation block, table rows, mark style). It yields the template and, on request, its
// background raster, so the boxes and the printed lines can never drift apart.
namespace InsurerFormLayout {

constexpr int rasterWidth = 1700;
constexpr int rasterHeight = 2200;

// The per-claim template of the insurer, its background named "<insurer>.perClaim.png".
InsurerFormTemplate perClaimTemplate(Insurer insurer);
// The background picture the template is drawn on.
QImage perClaimBackground(Insurer insurer);
// "<insurer>.perClaim" for the file names.
QString baseName(Insurer insurer);

} // namespace InsurerFormLayout

} // namespace mivra
