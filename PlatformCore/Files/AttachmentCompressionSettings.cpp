/*
 * Supplies the compression choice as a callable, either read from the user settings or fixed.
 */
#include "Files/AttachmentCompressionSettings.h"

#include <QSettings>

namespace mivra {

AttachmentCompressionSettings AttachmentCompressionSettings::standard()
{
    return {[] {
        const QSettings settings;
        const QVariant value = settings.value(QLatin1String(defaultsKey));
        // An unset key gives an invalid QVariant, whose toBool() is false, so absence is tested
        // first.
        return !value.isValid() || value.toBool();
    }};
}

AttachmentCompressionSettings AttachmentCompressionSettings::enabled()
{
    return {[] { return true; }};
}

AttachmentCompressionSettings AttachmentCompressionSettings::disabled()
{
    return {[] { return false; }};
}

} // namespace mivra
