/*
 * Pins zone and locale through the environment; tzset() makes the C library reread TZ.
 */
#include "TestLocale.h"

#include <QByteArray>

#include <ctime>

namespace mivra::test {

void pinTimeZoneAndLocale()
{
    qputenv("TZ", "America/Santo_Domingo");
    tzset();
    qputenv("LANG", "C.UTF-8");
    qputenv("LC_ALL", "C.UTF-8");
}

} // namespace mivra::test
