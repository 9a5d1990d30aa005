#include "textfile/special_byte_scan.h"

#include <gtest/gtest.h>

#include <string>

namespace druv {
namespace {

TEST(SpecialByteScan, FindsTheFirstOfTheFourAndNothingPastTheEnd) {
  const std::string kSpecials = std::string("\r\n\0\x1a", 4);
  constexpr size_t kSize = 140;  // blocks of 64 and a part
  for (char special : kSpecials) {
    for (size_t at = 0; at < kSize; ++at) {
      for (size_t size : {at, at + 1, kSize}) {
        std::string buffer(kSize + kLineScanPadding, 'a');
        buffer[at] = special;  // past `size` it lies in the padding and must not count
        for (size_t from : {size_t{0}, at / 2, at}) {
          SpecialByteScan scan;
          EXPECT_EQ(at < size ? at : size, scan.Find(buffer.data(), from, size))
              << int(special) << " at " << at << " of " << size << " from " << from;
        }
      }
    }
  }
}

TEST(SpecialByteScan, OtherBytesAreText) {
  std::string buffer(256 + kLineScanPadding, '\r');
  for (int byte = 0; byte < 256; ++byte) buffer[byte] = static_cast<char>(byte);
  // 0 comes first; past it, each special is found in turn, by one scan going on.
  SpecialByteScan scan;
  EXPECT_EQ(0u, scan.Find(buffer.data(), 0, 256));
  EXPECT_EQ(10u, scan.Find(buffer.data(), 1, 256));        // LF
  EXPECT_EQ(13u, scan.Find(buffer.data(), 11, 256));       // CR
  EXPECT_EQ(26u, scan.Find(buffer.data(), 14, 256));       // 26
  EXPECT_EQ(256u, scan.Find(buffer.data(), 27, 256));      // none up to 255
  EXPECT_EQ(0u, LowControlByteMask(buffer.data() + 100));  // the mask alone: bytes 0-26
  EXPECT_EQ(0x07FF'FFFFu, LowControlByteMask(buffer.data()));
}

// The other control bytes the mask holds are passed over, however many share a block, and
// a find that passed one over still sees the special bytes around it.
TEST(SpecialByteScan, PassesOverOtherControlBytes) {
  std::string buffer(130 + kLineScanPadding, '\t');
  buffer[70] = '\v';
  buffer[129] = '\r';
  SpecialByteScan scan;
  EXPECT_EQ(129u, scan.Find(buffer.data(), 0, 130));
  EXPECT_EQ(129u, scan.Find(buffer.data(), 65, 130));
  EXPECT_EQ(100u, scan.Find(buffer.data(), 1, 100));  // nothing up to the end
  buffer[3] = '\0';
  scan.Reset();
  EXPECT_EQ(3u, scan.Find(buffer.data(), 1, 130));
  EXPECT_EQ(129u, scan.Find(buffer.data(), 4, 130));
}

// Consecutive finds share the block mask: each must still see only what lies ahead, also
// once the scan steps over a block's end or back to an earlier block, and a Reset forgets a
// changed buffer.
TEST(SpecialByteScan, KeepsFindingAlongAndForgetsOnReset) {
  std::string buffer(200 + kLineScanPadding, 'x');
  const size_t kLineEnds[] = {3, 4, 63, 64, 65, 127, 190};
  for (size_t at : kLineEnds) buffer[at] = '\r';
  SpecialByteScan scan;
  size_t from = 0;
  for (size_t at : kLineEnds) {
    EXPECT_EQ(at, scan.Find(buffer.data(), from, 200)) << from;
    from = at + 1;
  }
  EXPECT_EQ(200u, scan.Find(buffer.data(), from, 200));
  EXPECT_EQ(4u, scan.Find(buffer.data(), 4, 200));  // back to an earlier block
  EXPECT_EQ(65u, scan.Find(buffer.data(), 65, 66));
  EXPECT_EQ(150u, scan.Find(buffer.data(), 150, 150));  // nothing to look at
  buffer[5] = '\n';
  scan.Reset();
  EXPECT_EQ(5u, scan.Find(buffer.data(), 5, 200));
}

}  // namespace
}  // namespace druv
