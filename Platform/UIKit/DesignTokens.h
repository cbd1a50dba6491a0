#pragma once

#include <QtGlobal>

// The application's visual constants, one value each, shared by the QML singleton DesignSystem
// and by C++ that draws or lays out. Lengths are device-independent pixels, durations
// milliseconds; colours live in Theme, because they follow the light or dark scheme.
namespace mivra::DesignTokens {

namespace Spacing {
inline constexpr qreal xxs = 2;
inline constexpr qreal xs = 4;
inline constexpr qreal sm = 8;
inline constexpr qreal md = 12;
inline constexpr qreal lg = 16;
inline constexpr qreal xl = 24;
inline constexpr qreal xxl = 32;
} // namespace Spacing

namespace CornerRadius {
inline constexpr qreal sm = 6;
inline constexpr qreal md = 8;
inline constexpr qreal lg = 12;
inline constexpr qreal xl = 16;
// Larger than half of any control's height, so a rounded rectangle with it is a capsule.
inline constexpr qreal pill = 999;
} // namespace CornerRadius

namespace FontSize {
inline constexpr qreal caption = 11;
inline constexpr qreal footnote = 12;
inline constexpr qreal body = 13;
inline constexpr qreal subtitle = 15;
inline constexpr qreal title = 17;
// The larger sizes of single screens: the welcome step's message, the home screen's greeting and
// the welcome step's title.
inline constexpr qreal lead = 20;
inline constexpr qreal headline = 22;
inline constexpr qreal largeTitle = 34;
} // namespace FontSize

namespace Opacity {
inline constexpr qreal faint = 0.05;
inline constexpr qreal light = 0.15;
inline constexpr qreal medium = 0.3;
inline constexpr qreal strong = 0.5;
} // namespace Opacity

namespace Layout {
inline constexpr qreal editorMinHeight = 200;
} // namespace Layout

namespace IconSize {
inline constexpr qreal lg = 48;
inline constexpr qreal xl = 56;
} // namespace IconSize

namespace Scale {
inline constexpr qreal emphasis = 1.5;
} // namespace Scale

namespace Motion {
// Press feedback and hover raise: ease-out.
inline constexpr int quickDuration = 120;
// Takes the place of every animation while reduce motion is on: ease-in-out.
inline constexpr int reducedDuration = 120;
inline constexpr qreal slideDistance = 20;
// A scale transition starts from this factor.
inline constexpr qreal scaleFadeFrom = 0.94;
// The rise-fade transition's vertical travel.
inline constexpr qreal riseDistance = 6;
} // namespace Motion

} // namespace mivra::DesignTokens
