#pragma once
// Bounds of the numbers the program takes in from files, the database and the
// grids. No glass, sheet or order comes near them; a value beyond them is a
// typing or file fault, and is refused where it enters, before it can overflow
// a count or make a run or a drawing endless.
#include <cstdint>

namespace vetrix {

inline constexpr double kMaxSizeMm = 100000;       // a length, width, trim, grinding: 100 m
inline constexpr std::int64_t kMaxCount = 1000000;  // a quantity, count or row number
// A piece's layout size is its size with its grinding, each within kMaxSizeMm.
inline constexpr double kMaxLayoutSizeMm = 2 * kMaxSizeMm;
inline constexpr double kMaxShapeSizeMm = 20000;    // the extent of a special shape: 20 m
inline constexpr int kMaxShapeEntities = 100000;    // entities of one special shape
inline constexpr int kMaxSplineFitPoints = 500;     // fit points of one free curve
inline constexpr int kMaxFlatPoints = 200000;       // points of one flattened free curve
inline constexpr int kSizeDecimals = 2;             // the order rows hold sizes to 0.01 mm
// The narrowest strip of glass, or gap between two edges, a cutting table can
// cut: the distance at which the cut chain takes two ends as one point. A
// strip or gap of a shape narrower than this is no glass and no cut: corners
// whose sizes use up a side to within it use the side up.
inline constexpr double kNarrowestCutMm = 0.05;

// A size from 0 to kMaxSizeMm (false for NaN).
inline bool SizeInBounds(double v) { return v >= 0 && v <= kMaxSizeMm; }
// A count from 0 to kMaxCount.
inline bool CountInBounds(std::int64_t n) { return n >= 0 && n <= kMaxCount; }

}  // namespace vetrix
