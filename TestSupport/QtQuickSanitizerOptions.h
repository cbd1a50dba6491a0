#pragma once

namespace mivra::test {

// AddressSanitizer's options for processes that show Qt Quick windows: the screen tests and the
// application that the start-up tests launch. Qt Quick's software renderer keeps the textures it
// made from images (and so the images) in its render context and never frees them; their leaks
// are suppressed by frames of Qt's own, which only the slow unwinder reaches (Qt's libraries keep
// no frame pointers). That unwinder runs at every allocation and every free, and its cost grows
// with the stack's depth: twelve frames still reach the suppressed frames and name the code at
// fault in a report, at about two thirds of the CPU that ASan's default thirty frames took.
inline constexpr char qtQuickSanitizerOptions[] = "fast_unwind_on_malloc=0:malloc_context_size=12";

} // namespace mivra::test
