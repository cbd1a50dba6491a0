#pragma once

#include "RoadHarness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace mivra::test {

// One way of seeing the window a road runs in: its language, appearance and size.
struct Scheme {
    const char *language;
    Theme::Appearance appearance;
    Road::WindowSize size;
};

// What most roads run in: each language once light and once dark, and each at both window sizes.
inline std::vector<Scheme> everyScheme()
{
    return {{"en", Theme::Light, Road::WindowSize::standard},
            {"es", Theme::Dark, Road::WindowSize::standard},
            {"en", Theme::Dark, Road::WindowSize::minimum},
            {"es", Theme::Light, Road::WindowSize::minimum}};
}

// A case's name after its scheme, as "es_dark_minimum".
inline std::string schemeName(const ::testing::TestParamInfo<Scheme> &info)
{
    return std::string(info.param.language) + (info.param.appearance == Theme::Dark ? "_dark_" : "_light_")
           + (info.param.size == Road::WindowSize::minimum ? "minimum" : "standard");
}

} // namespace mivra::test
