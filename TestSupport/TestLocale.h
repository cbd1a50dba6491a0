#pragma once

namespace mivra::test {

// The time zone and locale every test process runs in, whatever the machine's: the practice's
// zone, and C.UTF-8 for text. For the test main and for the build's tools whose output tests read.
void pinTimeZoneAndLocale();

} // namespace mivra::test
