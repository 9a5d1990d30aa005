#pragma once

#include <array>
#include <string_view>

namespace druv {

// How the sort phase begins and ends the recipes it writes to COMPCHEF, MRS-MAST, OTHER,
// STEVENS and VITTLES: at a line that begins with one of these. A converter takes a
// block's first and last lines by the same texts, so each recipe sorted is one record.

/// A kind's start line and end lines; "" stands for no second end line.
struct BlockMarkers {
  std::string_view start;
  std::array<std::string_view, 2> ends;
};

inline constexpr BlockMarkers kCompuChefBlock = {"    **********", {"    *** Recipe ", ""}};
inline constexpr BlockMarkers kMrsBlock = {"MRS: MASTER ", {"--- ", " --- "}};
inline constexpr BlockMarkers kOtherBlock = {"---Start", {"---End", ""}};
inline constexpr BlockMarkers kStevensBlock = {"%%%%%%%%%%%%", {"--- ", ""}};
inline constexpr BlockMarkers kVittlesBlock = {"=====< RECIPE ", {"--- ", ""}};

/// True when `line` begins with one of the block's end lines.
constexpr bool EndsBlock(const BlockMarkers& block, std::string_view line) {
  for (std::string_view end : block.ends) {
    if (!end.empty() && line.starts_with(end)) return true;
  }
  return false;
}

}  // namespace druv
