#pragma once

#include "Home/HomeScreens.h"
#include "TestSupport/FixturePractice.h"

#include <memory>

namespace mivra::test {

// The fixture practice with what the home screens show besides visits (follow-ups due at several
// distances, a claim waiting for review, the doctor's name), and the home screens' models over it.
class HomeScreenPractice
{
public:
    HomeScreenPractice();
    ~HomeScreenPractice();

    FixturePractice practice;
    std::unique_ptr<HomeScreens> screens;
};

} // namespace mivra::test
