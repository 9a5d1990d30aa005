#include "sorter/start_prefilter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>

namespace druv {
namespace {

// A table no real one is like: many heads beginning with "-", heads shorter than the bytes
// compared, markers away from column 1 over a narrow and a wide range, a row of the
// "MMMMM-----" form. The quick look must take it as it takes the real one.
constexpr StartMarker kCrowded[] = {
    {"", "-a", 1, 1, RecipeStart::kOther},          {"", "-b", 1, 1, RecipeStart::kOther},
    {"", "-c-c-c", 1, 1, RecipeStart::kOther},      {"", "-dd", 1, 1, RecipeStart::kOther},
    {"", "-eeee", 1, 1, RecipeStart::kOther},       {"----", "Z", 6, 9, RecipeStart::kOther},
    {"", "-", 1, 1, RecipeStart::kMealMasterMmmmm}, {"", "#", 1, 1, RecipeStart::kOther},
    {"", "Near", 3, 6, RecipeStart::kOther},        {"", "Far", 5, kAnyColumn, RecipeStart::kOther},
};
using CrowdedPrefilter = BasicStartPrefilter<kCrowded>;

// What the table says, tested the plain way.
bool Holds(const StartMarker& marker, std::string_view line) {
  if (!line.starts_with(marker.prefix)) return false;
  for (size_t at = static_cast<size_t>(marker.first_col) - 1;
       at < line.size() && at <= static_cast<size_t>(marker.last_col) - 1; ++at) {
    if (line.substr(at).starts_with(marker.text)) return true;
  }
  return false;
}

TEST(StartPrefilter, TakesAnyTableOfMarkers) {
  const std::string_view kPieces[] = {"-", "a",    "b",   "c",  "d", "e", "#",    " ",
                                      "Z", "Near", "Far", "Fa", "N", "x", "----", "-c-c"};
  uint32_t seed = 2026;
  auto next = [&seed] { return (seed = seed * 1103515245 + 12345) >> 16; };
  for (bool mmmmm : {false, true}) {
    const CrowdedPrefilter prefilter(mmmmm);
    for (int i = 0; i < 20000; ++i) {
      std::string line;
      for (size_t p = next() % 7; p > 0; --p) line += kPieces[next() % std::size(kPieces)];
      // A view cut out of a longer text: what stands behind its end must not count.
      line += "-aNearFar";
      const std::string_view view = std::string_view(line).substr(0, next() % line.size());
      const bool holds = std::ranges::any_of(kCrowded, [&](const StartMarker& marker) {
        return prefilter::IsTested(marker, mmmmm) && Holds(marker, view);
      });
      if (holds) {
        ASSERT_TRUE(prefilter.MayStart(view)) << view << " mmmmm " << mmmmm;
      }
    }
  }
  // And it still rules lines out.
  const CrowdedPrefilter plain(false);
  for (std::string_view line : {"", "-", "-x", "-ccc", "--- Z", "hello world"}) {
    EXPECT_FALSE(plain.MayStart(line)) << line;
  }
  EXPECT_TRUE(plain.MayStart("#"));
  EXPECT_TRUE(CrowdedPrefilter(true).MayStart("-x"));
}

}  // namespace
}  // namespace druv
