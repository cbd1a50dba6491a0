#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace mivra::test {

// Names a parameterised case after one text of its parameter, as "dark_es" for "dark-es": a case's
// name may hold only letters, digits and '_', while the text also names screenshot files.
template <typename Param>
auto caseNamedBy(const char *Param::*label)
{
    return [label](const ::testing::TestParamInfo<Param> &info) {
        std::string name = info.param.*label;
        std::replace(name.begin(), name.end(), '-', '_');
        return name;
    };
}

} // namespace mivra::test
