/*
 * Derives a visit's two computed texts from its list item on every call.
 */
#include "Shortcuts/VisitEntity.h"

#include "Infrastructure/DateFormatting.h"

namespace mivra {

QString VisitEntity::visitTypeName() const
{
    return toText(item.visitType);
}

QString VisitEntity::displaySubtitle() const
{
    return DateFormatting::mediumDate(item.date);
}

} // namespace mivra
