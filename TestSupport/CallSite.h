#pragma once

namespace mivra::test {

// The file and line a helper was called from, so that its messages name the test's line rather than
// its own: take it as a parameter defaulting to CallSite::here(). (std::source_location needs a
// compiler built-in that clang 14 lacks for the standard library here; these two it has.)
struct CallSite {
    const char *file;
    unsigned line;

    static constexpr CallSite here(const char *file = __builtin_FILE(), unsigned line = __builtin_LINE())
    {
        return {file, line};
    }
};

} // namespace mivra::test
