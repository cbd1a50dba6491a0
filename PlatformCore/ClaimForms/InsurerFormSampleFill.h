#pragma once

#include "ClaimForms/InsurerFormRenderer.h"

#include <QList>

namespace mivra {

// Fixed, plausible Dominican values for almost every claim field and two line items, to judge a
// form template filled (first-run example claims, template previews). Never saved anywhere.
namespace InsurerFormSampleFill {

const InsurerFormRenderer::Values &values();
const QList<InsurerFormRenderer::Values> &lineItems();

} // namespace InsurerFormSampleFill

} // namespace mivra
