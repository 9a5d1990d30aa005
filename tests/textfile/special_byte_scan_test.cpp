#include "textfile/special_byte_scan.h"

#include <gtest/gtest.h>

#include <string>

namespace druv {
namespace {

TEST(FindLineSpecial, FindsTheFirstOfTheFourAndNothingPastTheEnd) {
  const std::string kSpecials = std::string("\r\n\0\x1a", 4);
  for (char special : kSpecials) {
    for (size_t at = 0; at < 40; ++at) {
      for (size_t size = 0; size <= 40; ++size) {
        std::string buffer(40 + kLineScanPadding, 'a');
        buffer[at] = special;  // past `size` it lies in the padding and must not count
        EXPECT_EQ(at < size ? at : size, FindLineSpecial(buffer.data(), size))
            << int(special) << " at " << at << " of " << size;
      }
    }
  }
}

TEST(FindLineSpecial, OtherBytesAreText) {
  std::string buffer(256 + kLineScanPadding, '\r');
  for (int byte = 0; byte < 256; ++byte) buffer[byte] = static_cast<char>(byte);
  // 0 comes first; past it, each special is found in turn.
  EXPECT_EQ(0u, FindLineSpecial(buffer.data(), 256));
  EXPECT_EQ(9u, FindLineSpecial(buffer.data() + 1, 255));     // LF
  EXPECT_EQ(2u, FindLineSpecial(buffer.data() + 11, 245));    // CR
  EXPECT_EQ(12u, FindLineSpecial(buffer.data() + 14, 242));   // 26
  EXPECT_EQ(229u, FindLineSpecial(buffer.data() + 27, 229));  // none up to 255
}

}  // namespace
}  // namespace druv
