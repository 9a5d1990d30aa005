#include "textfile/line_block.h"

#include <gtest/gtest.h>

#include <string>

namespace druv {
namespace {

TEST(LineBlock, KeepsLinesAsTheyGoToTheFile) {
  LineBlock block;
  block.Push("first");
  block.Push("");
  block.Push("third, to be replaced");
  block.ReplaceLast(" ");
  block.Push("end\n\rkept");  // bytes the reader kept inside a line stay as they are
  EXPECT_EQ(4u, block.size());
  EXPECT_EQ("first\r\n\r\n \r\nend\n\rkept\r\n", block.bytes());
  block.Clear();
  EXPECT_EQ(0u, block.size());
  block.Push("again");
  EXPECT_EQ("again\r\n", block.bytes());
}

// Lines and rewrites past the first storage: every byte kept, in order, whatever the growth.
TEST(LineBlock, GrowsWithoutLosingALine) {
  LineBlock block;
  std::string expected;
  for (int i = 0; i < 300; ++i) {
    const std::string line(static_cast<size_t>(i * 7 % 90), static_cast<char>('a' + i % 26));
    block.Push(line);
    expected += line + "\r\n";
    if (i % 50 == 49) {  // a rewrite may be longer than the line it replaces
      const std::string longer(200, '#');
      block.ReplaceLast(longer);
      expected.resize(expected.size() - line.size() - 2);
      expected += longer + "\r\n";
    }
  }
  block.Push(std::string(100000, 'L'));  // one line larger than any growth step
  expected += std::string(100000, 'L') + "\r\n";
  EXPECT_EQ(301u, block.size());
  EXPECT_EQ(expected, block.bytes());
}

}  // namespace
}  // namespace druv
